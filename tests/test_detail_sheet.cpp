// The detail sheet "print1.html", byte for byte. The expected pages are put together here
// from the page's own pieces; each case says where the page breaks fall.
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/text.h"
#include "sheets/detail_sheet.h"
#include "tests/support/page_layout.h"
#include "tests/support/run_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tarvano {
namespace {

using test::join;
using test::kBreak;
using test::rowsFromTo;

// The pieces of the page, numbered as the format numbers them.
const QString kPiece[26] = {
    {},
    QStringLiteral("<html>"),
    QStringLiteral("<body>"),
    QStringLiteral("<center><img src=print.jpg></center><br>"),
    QStringLiteral("<p><center><font size=3 ><b>工程明细单</b><font></center><br>"),
    QStringLiteral("<font size=3>客户姓名:"),
    QStringLiteral("  &nbsp &nbsp 联系方法: "),
    QStringLiteral(" <br>"),
    QStringLiteral("工程地址:"),
    QStringLiteral("&nbsp &nbsp &nbsp &nbsp &nbsp工程等级:"),
    QStringLiteral("<br>"),
    QStringLiteral("开工日期: "),
    QStringLiteral(" &nbsp &nbsp 竣工日期:"),
    QStringLiteral("&nbsp &nbsp &nbsp &nbsp &nbsp合计金额: "),
    QStringLiteral("(元)<br><br></font>"),
    QStringLiteral("<table border=1 width=640 style=\"border-collapse:collapse\">"),
    QStringLiteral("<tr><td  width=45%><font size=3 ><center><b>项目名称</b></center></font></td><td "
                   "width=55%><font size=3 ><center><b>明细</b></center><font></td>"),
    QStringLiteral("<tr><td><font size=3 ><center>"),
    QStringLiteral("</center></font></td><td><font size=3 >"),
    QStringLiteral("；"),
    QStringLiteral("</font></td>"),
    QStringLiteral("</table><br>"),
    QStringLiteral("<div style=\"PAGE-BREAK-AFTER: always\"></div>"),
    QStringLiteral("</table>"),
    QStringLiteral("</body>"),
    QStringLiteral("</html>"),
};

TEST(DetailSheetPieces, HaveTheirByteLengths) {
  const int bytes[26] = {0, 6, 6, 40, 61, 22, 24, 5, 9, 38, 4, 10, 22, 39, 19, 59, 144, 30, 39, 2, 12, 12, 44, 8, 7, 7};
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(text::toGbk(kPiece[i]).size(), bytes[i]) << "piece " << i;
}

// A quote row as the detail sheet sees it: the name and the part cells by k of "partk".
struct Row {
  QString name;
  std::map<int, QString> parts;
};

const QString kPartNames[17] = {QStringLiteral("客厅"), QStringLiteral("主卧"), QStringLiteral("次卧"),
                                QStringLiteral("厨房"), QStringLiteral("卫生间"), QStringLiteral("阳台"),
                                QStringLiteral("餐厅"), QStringLiteral("书房"), QStringLiteral("走廊"),
                                QStringLiteral("玄关"), QStringLiteral("储藏室"), QStringLiteral("儿童房"),
                                QStringLiteral("衣帽间"), QStringLiteral("洗衣房"), QStringLiteral("露台"),
                                QStringLiteral("阁楼"), QStringLiteral("地下室")};

// The page for the customer.
std::string expectedPage(const SheetCustomer& c, const QString& total, const std::vector<Row>& rows,
                         const std::vector<int>& layout) {
  const QString filler = QStringLiteral("&nbsp").repeated(std::max<qsizetype>(0, 41 - text::toGbk(c.address).size()));
  QString page = kPiece[1] + kPiece[2] + kPiece[3] + kPiece[4] + kPiece[5] + c.name + kPiece[6] + c.phone + kPiece[7] +
                 kPiece[8] + c.address + filler + kPiece[9] + c.grade + kPiece[10] + kPiece[11] + c.startDate +
                 kPiece[12] + c.endDate + kPiece[13] + total + kPiece[14] + kPiece[15] + kPiece[16];
  for (const int r : layout) {
    if (r == kBreak) {
      page += kPiece[21] + kPiece[22] + kPiece[3] + kPiece[15] + kPiece[16];
      continue;
    }
    const Row& row = rows[size_t(r - 1)];
    page += kPiece[17] + row.name + kPiece[18];
    for (const auto& [k, quantity] : row.parts)
      if (k <= 17 && !quantity.isEmpty()) page += c.partNames[size_t(k - 1)] + quantity + kPiece[19];
    page += kPiece[20];
  }
  return QString(page + kPiece[23] + kPiece[24] + kPiece[25]).toStdString();
}

std::vector<Row> plainRows(int n) {
  std::vector<Row> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({u"项目" + QString::number(i), {{1, QStringLiteral("2")}}});
  return rows;
}

// Part texts of exactly `bytes` bytes over parts 1 … 17 (a cell holds at most 21 bytes),
// plus long texts in parts 18 … 21, which never count.
std::map<int, QString> partsOfBytes(int bytes) {
  std::map<int, QString> parts;
  for (int k = 1; bytes > 0; ++k) {
    const int n = std::min(bytes, 21);
    parts[k] = QString(n, u'9');
    bytes -= n;
  }
  for (int k = 18; k <= 21; ++k) parts[k] = QString(21, u'8');
  return parts;
}

std::vector<Row> rowsOfBytes(int n, int bytes) {
  std::vector<Row> rows = plainRows(n);
  for (Row& r : rows) r.parts = partsOfBytes(bytes);
  return rows;
}

class DetailSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    customer_ = {QStringLiteral("李四"), QStringLiteral("010-88886666"), QStringLiteral("和平里3区"), QStringLiteral("高级"),
                 QStringLiteral("2024-06-01"), QStringLiteral("2024-08-15"), {}};
    for (int k = 1; k <= 17; ++k) customer_.partNames[size_t(k - 1)] = kPartNames[k - 1];
    ASSERT_TRUE(CreateQuoteTable(QStringLiteral("李四")));
    binding_.setFile(QuoteTablePath(QStringLiteral("李四")));
  }

  void addRows(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
      ASSERT_TRUE(binding_.appendRow({}));
      const int n = binding_.rowCount();
      ASSERT_TRUE(binding_.setCell(n, quote_column::kName, r.name));
      for (const auto& [k, text] : r.parts) ASSERT_TRUE(binding_.setCell(n, quote_column::part(k), text));
    }
  }

  std::string writtenPage() const { return test::pageText(run_.file(QStringLiteral("/print1.html"))); }

  test::RunDir run_;
  TableBinding binding_;
  SheetCustomer customer_;
};

TEST_F(DetailSheetTest, EmptyTableGivesHeaderAndAnEmptyTable) {
  customer_ = {};
  WriteDetailSheet(binding_, customer_, QString());
  // Spelled out once in full: no customer, so 41 fillers and every text empty.
  QString expected;
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8}) expected += kPiece[i];
  expected += QStringLiteral("&nbsp").repeated(41);
  for (int i : {9, 10, 11, 12, 13, 14, 15, 16, 23, 24, 25}) expected += kPiece[i];
  const auto bytes = files::readFile(run_.file(QStringLiteral("/print1.html")));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, text::toGbk(expected));
}

struct LayoutCase {
  const char* name;
  std::vector<Row> rows;
  std::vector<int> layout;
};

// Test names carry the case's name, not its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class DetailSheetLayout : public DetailSheetTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DetailSheetLayout, BreaksPagesWhereTheLinesRunOut) {
  const LayoutCase& c = GetParam();
  addRows(c.rows);
  WriteDetailSheet(binding_, customer_, QStringLiteral("12345.67"));
  EXPECT_EQ(writtenPage(), expectedPage(customer_, QStringLiteral("12345.67"), c.rows, c.layout));
}

// A page is full once more than 30 lines are on it; a row takes one line plus one for every
// full 44 bytes of its texts in parts 1 … 17.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetailSheetLayout,
    ::testing::Values(
        LayoutCase{"ThirtyRowsStayOnOnePage", plainRows(30), rowsFromTo(1, 30)},
        LayoutCase{"BreakOnTheLastRowLeavesAnEmptyTrailingPage", plainRows(31), join({rowsFromTo(1, 31), {kBreak}})},
        LayoutCase{"ThirtyTwoRows", plainRows(32), join({rowsFromTo(1, 31), {kBreak, 32}})},
        LayoutCase{"SixtyTwoRows", plainRows(62),
                   join({rowsFromTo(1, 31), {kBreak}, rowsFromTo(32, 62), {kBreak}})},
        LayoutCase{"FortyThreeBytesTakeOneLine", rowsOfBytes(32, 43), join({rowsFromTo(1, 31), {kBreak, 32}})},
        LayoutCase{"FortyFourBytesTakeTwoLines", rowsOfBytes(17, 44), join({rowsFromTo(1, 16), {kBreak, 17}})},
        LayoutCase{"EightyEightBytesTakeThreeLines", rowsOfBytes(12, 88), join({rowsFromTo(1, 11), {kBreak, 12}})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DetailSheetTest, EntriesFollowPartOrderAndCellsAsStored) {
  std::vector<Row> rows = {
      // Typed in any order; printed in part order, fractions and zeros as stored.
      {QStringLiteral("地砖"), {{13, QStringLiteral("4")}, {1, QStringLiteral("12.50")}, {17, QStringLiteral("007")}}},
      // "0" and blanks are quantities; empty cells leave no trace, not even a separator.
      {QStringLiteral("乳胶漆"), {{2, QStringLiteral("0")}, {3, QStringLiteral(" ")}, {4, QString()}}},
      {QStringLiteral("无部位"), {}},
      // Only parts 1 … 17 reach the sheet.
      {QStringLiteral("吊顶"), {{17, QStringLiteral("1")}, {18, QStringLiteral("2")}, {21, QStringLiteral("3")}}},
      // A row without a name still has its row; markup goes in unchanged.
      {QString(), {{5, QStringLiteral("<b>&amp;")}}},
      {QStringLiteral("<i>门&窗</i>"), {{6, QStringLiteral("1&2")}}},
  };
  customer_.name = QStringLiteral("<b>王</b>&");
  customer_.address = QStringLiteral("一二三四五六七八九十");  // 20 bytes: 21 fillers
  addRows(rows);
  WriteDetailSheet(binding_, customer_, QStringLiteral("0"));
  EXPECT_EQ(writtenPage(), expectedPage(customer_, QStringLiteral("0"), rows, rowsFromTo(1, 6)));
}

TEST_F(DetailSheetTest, EmptyPartNameLeavesTheQuantityAndSeparator) {
  customer_.partNames[1] = QString();
  addRows({{QStringLiteral("踢脚线"), {{1, QStringLiteral("3")}, {2, QStringLiteral("5")}}}});
  WriteDetailSheet(binding_, customer_, QStringLiteral("0"));
  const std::string row =
      QString(kPiece[17] + u"踢脚线" + kPiece[18] + kPartNames[0] + u"3；5；" + kPiece[20]).toStdString();
  EXPECT_NE(writtenPage().find(row), std::string::npos);
}

// Every row is made current in turn, so the binding ends on the last one.
TEST_F(DetailSheetTest, EndsOnTheLastRow) {
  addRows(plainRows(5));
  ASSERT_TRUE(binding_.goTo(2));
  WriteDetailSheet(binding_, customer_, QStringLiteral("0"));
  EXPECT_EQ(binding_.currentRow(), 5);
}

}  // namespace
}  // namespace tarvano
