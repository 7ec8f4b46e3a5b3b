// A customer's new quote table: the two fixed images, byte for byte, and what the table
// layer makes of them.
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"
#include "platform/text.h"
#include "tests/support/run_dir.h"

#include <QDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace tarvano {
namespace {

// Reads a little-endian 32-bit value starting at byte offset `at`; the image's header and column
// descriptors store their numbers this way.
quint32 u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

bool allZero(const QByteArray& b, qsizetype from, qsizetype n) {
  return b.mid(from, n) == QByteArray(n, '\0');
}

// Both images start alike: magic, version, the fixed creation time.
void expectHeader(const QByteArray& image, const char* magic) {
  EXPECT_EQ(image.left(4), magic);
  EXPECT_EQ(image.mid(4, 4), QByteArray::fromHex("00000100"));
  EXPECT_EQ(image.mid(8, 8), QByteArray::fromHex("9275AEFC2A2BE340"));
}

TEST(QuoteTemplates, TheTableImageIsTheFixedLayout) {
  const QByteArray& t = QuoteTableTemplate();
  ASSERT_EQ(t.size(), 2060);
  expectHeader(t, "WEDB");
  EXPECT_EQ(u32(t, 16), 0u);
  EXPECT_EQ(u32(t, 20), 4u);
  EXPECT_EQ(u32(t, 24), 593u);
  EXPECT_TRUE(allZero(t, 28, 84));
  // 27 columns at 72 bytes each, from offset 116, end at 116 + 27 * 72 = 2060, which is exactly
  // the image size checked above.
  EXPECT_EQ(u32(t, 112), 27u);

  struct Column {
    QString name;
    quint32 type, offset, width;
  };
  std::vector<Column> columns = {
      {"项目名称", 10, 4, 50}, {"项目类别", 10, 54, 50}, {"计量单位", 10, 104, 4},
      {"单价", 10, 108, 20},   {"合计", 10, 128, 20},    {"说明", 12, 148, 0},
  };
  // Each part column is 21 bytes wide, so part1 sits at 152 and part21 at 152 + 420 = 572, ending
  // at 593, the value read at offset 24. 说明 has width 0 but still takes 4 bytes, from 148 to 152.
  for (quint32 k = 1; k <= 21; ++k) columns.push_back({QStringLiteral("part%1").arg(k), 10, 152 + 21 * (k - 1), 21});
  for (size_t i = 0; i < columns.size(); ++i) {
    SCOPED_TRACE(columns[i].name.toStdString());
    // Descriptor i starts at 116 + 72 * i. The last one (i = 26) starts at 1988.
    const qsizetype d = 116 + qsizetype(i) * 72;
    QByteArray name = text::toGbk(columns[i].name);
    // Names are GBK bytes padded with zeros to 20 bytes. For example, 项目名称 is 8 bytes followed by
    // 12 zeros.
    name.append(QByteArray(20 - name.size(), '\0'));
    EXPECT_EQ(t.mid(d, 20), name);
    EXPECT_EQ(u32(t, d + 20), columns[i].type);
    EXPECT_EQ(u32(t, d + 24), columns[i].offset);
    EXPECT_EQ(u32(t, d + 28), columns[i].width);
    EXPECT_TRUE(allZero(t, d + 32, 40));
  }
}

TEST(QuoteTemplates, TheCompanionImageIsItsHeaderOnly) {
  const QByteArray& m = MemoFileTemplate();
  ASSERT_EQ(m.size(), 512);
  expectHeader(m, "WEDT");
  EXPECT_EQ(u32(m, 16), 1u);
  EXPECT_TRUE(allZero(m, 20, 492));
}

class QuoteTableTest : public ::testing::Test {
 protected:
  test::RunDir run_;
};

TEST_F(QuoteTableTest, ANewQuoteTableIsTheTwoImagesAndOpensEmpty) {
  EXPECT_EQ(QuoteTablePath(QStringLiteral("张三")), run_.file(QStringLiteral("/客户/张三.edb")));
  ASSERT_TRUE(CreateQuoteTable(QStringLiteral("张三")));
  EXPECT_EQ(files::readFile(run_.file("/客户/张三.edb")), QuoteTableTemplate());
  EXPECT_EQ(files::readFile(run_.file("/客户/张三.EDT")), MemoFileTemplate());

  TableBinding binding;
  binding.setFile(QuoteTablePath(QStringLiteral("张三")));
  ASSERT_TRUE(binding.isOpen());
  EXPECT_EQ(binding.rowCount(), 0);
  EXPECT_EQ(binding.columnCount(), 27);
  // Column numbers start at 1, matching the descriptor order checked above.
  EXPECT_EQ(binding.columnName(1), "项目名称");
  EXPECT_EQ(binding.columnName(6), "说明");
  EXPECT_EQ(binding.columnName(27), "part21");
  EXPECT_EQ(tables::openTable(QuoteTablePath(QStringLiteral("张三")))->field(6).type, tables::kMemo);

  // Rows go in like in any table, the long description included.
  const QString arts = QString(700, u'料');
  ASSERT_TRUE(binding.appendRow({}));
  ASSERT_TRUE(binding.setCell(1, quote_column::kName, QStringLiteral("铺地砖")));
  // The unit column is 4 bytes wide. 平米米 is 6 GBK bytes, so it is cut to 平米, as the read-back
  // below expects.
  ASSERT_TRUE(binding.setCell(1, quote_column::kUnit, QStringLiteral("平米米")));
  // 700 characters go into the memo column, which has width 0 in the row. The table therefore
  // grows by one 593-byte row only.
  ASSERT_TRUE(binding.setCell(1, quote_column::kDescription, arts));
  ASSERT_TRUE(binding.setCell(1, quote_column::part(21), QStringLiteral("12.5")));
  // Closing the binding, forgetting the file and opening it again means every value below is read
  // back through a fresh open.
  binding.setFile(QString());
  tables::forgetFile(QuoteTablePath(QStringLiteral("张三")));
  binding.setFile(QuoteTablePath(QStringLiteral("张三")));
  ASSERT_EQ(binding.rowCount(), 1);
  EXPECT_EQ(binding.cell(1, quote_column::kName), QStringLiteral("铺地砖"));
  EXPECT_EQ(binding.cell(1, quote_column::kUnit), QStringLiteral("平米"));
  EXPECT_EQ(binding.cell(1, quote_column::kDescription), arts);
  EXPECT_EQ(binding.cell(1, quote_column::part(21)), QStringLiteral("12.5"));
  EXPECT_EQ(files::readFile(run_.file("/客户/张三.edb"))->size(), 2060 + 593);

  // Created again over a table with rows: empty again, every byte as new.
  ASSERT_TRUE(CreateQuoteTable(QStringLiteral("张三")));
  binding.setFile(QuoteTablePath(QStringLiteral("张三")));
  EXPECT_EQ(binding.rowCount(), 0);
  EXPECT_EQ(files::readFile(run_.file("/客户/张三.EDT")), MemoFileTemplate());
}

TEST_F(QuoteTableTest, WithoutTheCustomerFolderNothingIsWritten) {
  // With the customer folder gone, creation fails and must not make the folder.
  ASSERT_TRUE(QDir(run_.file("/客户")).removeRecursively());
  EXPECT_FALSE(CreateQuoteTable(QStringLiteral("李四")));
  EXPECT_FALSE(files::exists(run_.file("/客户")));
  TableBinding binding;
  ::testing::internal::CaptureStderr();
  binding.setFile(QuoteTablePath(QStringLiteral("李四")));
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(binding.isOpen());
  EXPECT_EQ(binding.rowCount(), 0);
}

}  // namespace
}  // namespace tarvano
