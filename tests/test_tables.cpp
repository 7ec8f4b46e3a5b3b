// The table files: round trips through the disk, cutting texts, damaged files, squeezes,
// and the journal that undoes a write a kill cut between two pages. (Killed writers:
// test_table_kills.cpp.)
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/text.h"
#include "tests/support/file_size_limit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace tarvano::tables {
namespace {

QByteArray readBytes(const QString& path) { return files::readFile(path).value_or(QByteArray()); }

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

void putU32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// A small price list: the five columns the program uses.
std::vector<Field> priceFields() {
  return {{"PName", kText, 50}, {"Unit", kText, 4}, {"Price", kText, 20}, {"Arts", kMemo, 0}, {"Class", kText, 20}};
}
constexpr qint64 kDataStart = 116 + 5 * 72;
constexpr qint64 kRecordLength = 4 + 50 + 4 + 20 + 4 + 20;

class TablesTest : public ::testing::Test {
 protected:
  QString path(const QString& name = QStringLiteral("价目.edb")) const { return dir_.path() + u'/' + name; }

  // Opens what is on the disk now, not the store's copy.
  TablePtr reopen(const QString& p) {
    forgetFile(p);
    return openTable(p);
  }

  TablePtr createPriceList(const QString& p) {
    EXPECT_TRUE(createTable(p, priceFields()));
    return openTable(p);
  }

  QTemporaryDir dir_;
};

TEST_F(TablesTest, NewTableIsEmptyWithItsColumns) {
  const auto t = createPriceList(path());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->rowCount(), 0);
  ASSERT_EQ(t->columnCount(), 5);
  EXPECT_EQ(t->field(4).type, kMemo);
  EXPECT_EQ(t->field(2).width, 4);
  EXPECT_EQ(t->columnOf("Class"), 5);
  EXPECT_EQ(t->columnOf("nothing"), 0);
  EXPECT_EQ(readBytes(path()).size(), kDataStart);
  EXPECT_EQ(readBytes(memoPathFor(path())).size(), 512);
  EXPECT_EQ(memoPathFor(path()), path("价目.EDT"));
}

TEST_F(TablesTest, RowsSurviveAReopenFromDisk) {
  auto t = createPriceList(path());
  const QString longArts = QString(400, u'料') + QStringLiteral(" end");  // spans two memo blocks
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(t->appendRow());
  ASSERT_TRUE(t->setCell(1, 1, QStringLiteral("墙面乳胶漆")));
  ASSERT_TRUE(t->setCell(1, 2, QStringLiteral("平米")));
  ASSERT_TRUE(t->setCell(1, 4, longArts));
  ASSERT_TRUE(t->setCell(2, 1, QStringLiteral("to be deleted")));
  ASSERT_TRUE(t->setCell(3, 4, QStringLiteral("first")));
  ASSERT_TRUE(t->setCell(3, 4, QStringLiteral("second")));
  ASSERT_TRUE(t->setCell(4, 3, QStringLiteral("12.5")));
  ASSERT_TRUE(t->setCell(4, 4, QStringLiteral("gone")));
  ASSERT_TRUE(t->setCell(4, 4, QString()));
  ASSERT_TRUE(t->deleteRow(2));
  t->sync();

  t = reopen(path());
  ASSERT_TRUE(t);
  ASSERT_EQ(t->rowCount(), 3);
  EXPECT_EQ(t->cell(1, 1), QStringLiteral("墙面乳胶漆"));
  EXPECT_EQ(t->cell(1, 2), QStringLiteral("平米"));
  EXPECT_EQ(t->cell(1, 4), longArts);
  EXPECT_EQ(t->cell(2, 4), QStringLiteral("second"));
  EXPECT_EQ(t->cell(3, 3), QStringLiteral("12.5"));
  EXPECT_EQ(t->cell(3, 4), QString());
  EXPECT_EQ(t->cell(3, 5), QString());
  // Outside the table: nothing to read, nothing written.
  EXPECT_EQ(t->cell(0, 1), QString());
  EXPECT_EQ(t->cell(4, 1), QString());
  EXPECT_EQ(t->cell(1, 6), QString());
  EXPECT_FALSE(t->setCell(4, 1, "x"));
  EXPECT_FALSE(t->setCell(1, 0, "x"));
  EXPECT_FALSE(t->deleteRow(0));
  EXPECT_FALSE(t->deleteRow(4));
  EXPECT_EQ(t->field(9).name, QString());
}

TEST_F(TablesTest, LongTextsAreCutAtACharacterBoundaryInsideTheirField) {
  auto t = createPriceList(path());
  ASSERT_TRUE(t->appendRow());
  ASSERT_TRUE(t->setCell(1, 3, QStringLiteral("99")));
  struct Case {
    QString given, kept;
  } cases[] = {
      {QStringLiteral("平米米"), QStringLiteral("平米")},
      {QStringLiteral("a平米"), QStringLiteral("a平")},  // the second character would be cut in half
      {QStringLiteral("abcdef"), QStringLiteral("abcd")},
      {QStringLiteral("m"), QStringLiteral("m")},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(t->setCell(1, 2, c.given));
    EXPECT_EQ(t->cell(1, 2), c.kept) << c.given.toStdString();
    EXPECT_EQ(reopen(path())->cell(1, 2), c.kept) << c.given.toStdString();
    t = openTable(path());
  }
  EXPECT_EQ(t->cell(1, 3), QStringLiteral("99"));  // the next field is untouched
  const QByteArray bytes = readBytes(path());
  EXPECT_EQ(bytes.mid(kDataStart + 54, 4), QByteArray("m\0\0\0", 4));
}

TEST_F(TablesTest, SeveralHoldersShareOneTableAndReplacedFilesAreReadAfresh) {
  auto a = createPriceList(path());
  auto b = openTable(path());
  EXPECT_EQ(a, b);
  ASSERT_TRUE(a->appendRow());
  ASSERT_TRUE(a->setCell(1, 1, QStringLiteral("门套")));
  EXPECT_EQ(b->cell(1, 1), QStringLiteral("门套"));

  // Replaced through the file layer: the next opener reads the new file.
  ASSERT_TRUE(createTable(path(), priceFields()));
  auto c = openTable(path());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->rowCount(), 0);

  // Changed by someone else in place since it was last opened: noticed by its size and time.
  ASSERT_TRUE(c->appendRow());
  ASSERT_EQ(openTable(path()), c);
  QByteArray bytes = readBytes(path());
  putU32(bytes, 16, 2);
  bytes.append(QByteArray(kRecordLength, '\0'));
  {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(bytes);
  }
  EXPECT_EQ(openTable(path())->rowCount(), 2);
}

TEST_F(TablesTest, PathsWithEitherSeparatorNameOneTable) {
  auto a = createPriceList(path());
  QString back = path();
  back.replace(u'/', u'\\');
  EXPECT_EQ(openTable(back), a);
}

TEST_F(TablesTest, AnInterruptedAppendIsIgnoredAndOverwritten) {
  auto t = createPriceList(path());
  ASSERT_TRUE(t->appendRow());
  ASSERT_TRUE(t->setCell(1, 1, "kept"));
  // An append killed after its record but before the count: junk past the counted records.
  QByteArray bytes = readBytes(path());
  bytes.append(QByteArray(kRecordLength - 7, '\x55'));
  writeBytes(path(), bytes);
  t = reopen(path());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->rowCount(), 1);
  ASSERT_TRUE(t->appendRow());
  EXPECT_EQ(t->cell(2, 1), QString());
  t = reopen(path());
  ASSERT_EQ(t->rowCount(), 2);
  EXPECT_EQ(t->cell(1, 1), "kept");
  EXPECT_EQ(t->cell(2, 1), QString());
}

TEST_F(TablesTest, MemoAppendsPastTheFileEndEvenWithAStaleHeader) {
  auto t = createPriceList(path());
  ASSERT_TRUE(t->appendRow());
  ASSERT_TRUE(t->appendRow());
  ASSERT_TRUE(t->setCell(1, 4, QStringLiteral("第一行的说明")));
  // A kill may leave the companion's next-free-block behind the blocks in use.
  QByteArray memo = readBytes(memoPathFor(path()));
  putU32(memo, 16, 1);
  writeBytes(memoPathFor(path()), memo);
  t = openTable(path());
  ASSERT_TRUE(t->setCell(2, 4, QStringLiteral("第二行")));
  t = reopen(path());
  EXPECT_EQ(t->cell(1, 4), QStringLiteral("第一行的说明"));
  EXPECT_EQ(t->cell(2, 4), QStringLiteral("第二行"));
}

TEST_F(TablesTest, DeletedRecordsAreSqueezedOutOnceTheyOutnumberTheLiveOnes) {
  auto t = createPriceList(path());
  for (int i = 1; i <= 40; ++i) {
    ASSERT_TRUE(t->appendRow());
    ASSERT_TRUE(t->setCell(i, 1, QString::number(i)));
    ASSERT_TRUE(t->setCell(i, 4, QStringLiteral("说明%1").arg(i)));
  }
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(t->deleteRow(1));  // rows 31 … 40 stay
  EXPECT_LT(readBytes(path()).size(), kDataStart + 40 * kRecordLength);
  // The same table goes on being written after the file under it was replaced.
  ASSERT_TRUE(t->setCell(1, 5, "after"));
  EXPECT_EQ(openTable(path()), t);
  t = reopen(path());
  ASSERT_EQ(t->rowCount(), 10);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(t->cell(i, 1), QString::number(30 + i));
    EXPECT_EQ(t->cell(i, 4), QStringLiteral("说明%1").arg(30 + i));
  }
  EXPECT_EQ(t->cell(1, 5), "after");
}

// A companion cut anywhere past its header loses texts that live rows point to: the table is
// damaged, refused with one line naming the companion, and both files stay as they are. Only
// the half-written tail of an interrupted append may go without a word.
TEST_F(TablesTest, ACompanionCutShortIsNoTableUnlessOnlyAnInterruptedAppendIsGone) {
  const QString good = path("good.edb");
  auto t = createPriceList(good);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(t->appendRow());
  ASSERT_TRUE(t->setCell(1, 4, QStringLiteral("一块")));     // block 1
  ASSERT_TRUE(t->setCell(2, 4, QString(400, u'料')));        // blocks 2 and 3
  ASSERT_TRUE(t->setCell(3, 4, QStringLiteral("最后一块")));  // block 4
  t.reset();
  forgetFile(good);
  const QByteArray table = readBytes(good);
  const QByteArray memo = readBytes(memoPathFor(good)) + QByteArray(300, '\x55');  // a killed append's tail
  ASSERT_EQ(memo.size(), 5 * 512 + 300);

  // Values: block 1 holds 4 + 4 bytes, blocks 2–3 hold 4 + 800, block 4 holds 4 + 8.
  struct Case {
    qsizetype length;
    bool opens;
  } cases[] = {
      {512, false},             // header only
      {513, false},             // inside the first value's length
      {519, false},             // one byte short of the first value's text
      {1024 + 700, false},      // inside the two-block value
      {1536, false},            // at a block boundary inside it
      {2048, false},            // the last value's block gone
      {2048 + 4, false},        // its length but not its text
      {2048 + 11, false},       // one byte short of its text
      {2048 + 12, true},        // every value whole; only padding and the tail are gone
      {2560, true},             // only the interrupted append's tail is gone
      {2560 + 300, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const QString p = path(QStringLiteral("cut%1.edb").arg(++n));
    writeBytes(p, table);
    writeBytes(memoPathFor(p), memo.left(c.length));
    ::testing::internal::CaptureStderr();
    const auto opened = openTable(p);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (c.opens) {
      ASSERT_TRUE(opened);
      EXPECT_EQ(opened->cell(3, 4), QStringLiteral("最后一块"));
      EXPECT_EQ(err, "");
      continue;
    }
    EXPECT_EQ(opened, nullptr);
    EXPECT_NE(err.find(QStringLiteral("cut%1.EDT: cut short").arg(n).toStdString()), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(readBytes(p), table);
    EXPECT_EQ(readBytes(memoPathFor(p)), memo.left(c.length));
  }
}

// Every changed text leaves its old blocks behind. Once the dead blocks outnumber the live
// ones the companion is compacted, by long-text writes alone and along with a squeeze, and
// every row keeps its text, in the store and on the disk.
TEST_F(TablesTest, TheCompanionIsCompactedOnceItsDeadBlocksOutnumberTheLiveOnes) {
  auto t = createPriceList(path());
  for (int i = 1; i <= 20; ++i) ASSERT_TRUE(t->appendRow());
  for (int round = 0; round < 30; ++round)
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(t->setCell(i, 4, QStringLiteral("说明%1，第%2遍").arg(i).arg(round)));
  // 600 values of one block each were written; compaction starts at 64 dead blocks.
  EXPECT_LE(readBytes(memoPathFor(path())).size(), (1 + 20 + 64) * 512);
  t = reopen(path());
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(t->cell(i, 4), QStringLiteral("说明%1，第29遍").arg(i));

  for (int i = 0; i < 16; ++i) ASSERT_TRUE(t->deleteRow(1));  // rows 17 … 20 stay; a squeeze
  EXPECT_EQ(readBytes(memoPathFor(path())).size(), (1 + 4) * 512);
  ASSERT_TRUE(t->setCell(2, 4, QStringLiteral("压缩之后")));
  ASSERT_TRUE(t->setCell(3, 4, QString()));
  EXPECT_EQ(openTable(path()), t);
  t = reopen(path());
  ASSERT_EQ(t->rowCount(), 4);
  EXPECT_EQ(t->cell(1, 4), QStringLiteral("说明17，第29遍"));
  EXPECT_EQ(t->cell(2, 4), QStringLiteral("压缩之后"));
  EXPECT_EQ(t->cell(3, 4), QString());
  EXPECT_EQ(t->cell(4, 4), QStringLiteral("说明20，第29遍"));
  const QByteArray memo = readBytes(memoPathFor(path()));
  EXPECT_EQ(memo.left(8), QByteArray("WEDT\0\0\1\0", 8));
  EXPECT_GT(qFromLittleEndian<quint32>(memo.constData() + 20), 0u) << "block numbers are not reused";
}

// Records of 4 KiB: 116 + 4 × 72 = 404 bytes of header put a page boundary at record offset
// 3692, in the middle of "Crossing".
std::vector<Field> crossingFields() {
  return {{"Inside", kText, 40}, {"Pad", kText, 3628}, {"Crossing", kText, 40}, {"Tail", kText, 384}};
}
constexpr qint64 kCrossingAt = 404 + 3672;

QByteArray padded40(const QString& s) {
  QByteArray b = text::toGbk(s);
  b.resize(40, '\0');
  return b;
}

// A kill between the two pages of a write leaves half the new bytes; the journal written
// before them puts the old ones back when the table is next opened, whatever moment the kill
// chose, and goes away.
TEST_F(TablesTest, AWriteCutBetweenTwoPagesIsUndoneWhenTheTableIsNextOpened) {
  const QString p = path(QStringLiteral("跨页.edb"));
  const QString journalPath = path(QStringLiteral(".跨页.edb.journal"));
  const QString oldText(19, u'旧'), newText(19, u'新');
  ASSERT_TRUE(createTable(p, crossingFields()));
  auto t = openTable(p);
  ASSERT_TRUE(t->appendRow());
  ASSERT_TRUE(t->setCell(1, 3, oldText));
  t->sync();
  ASSERT_TRUE(t->setCell(1, 1, QStringLiteral("页内")));
  EXPECT_FALSE(files::exists(journalPath)) << "a write inside one page needs no journal";
  ASSERT_TRUE(t->setCell(1, 3, newText));
  const QByteArray journal = readBytes(journalPath);
  ASSERT_FALSE(journal.isEmpty());
  t.reset();
  forgetFile(p);
  EXPECT_FALSE(files::exists(journalPath)) << "a closed table leaves no journal";

  const QByteArray oldBytes = padded40(oldText), newBytes = padded40(newText);
  const QByteArray torn = newBytes.left(20) + oldBytes.mid(20);
  const QByteArray table = readBytes(p);
  struct Case {
    const char* what;
    QByteArray onDisk;
    qsizetype journalLength;
    QString expected;
  } cases[] = {
      {"cut between the pages", torn, journal.size(), oldText},
      {"killed before the write", oldBytes, journal.size(), oldText},
      {"killed after the write", newBytes, journal.size(), newText},
      {"killed while journalling", oldBytes, journal.size() / 2, oldText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(p, table.left(kCrossingAt) + c.onDisk + table.mid(kCrossingAt + 40));  // in place, same file
    writeBytes(journalPath, journal.left(c.journalLength));
    ::testing::internal::CaptureStderr();
    t = openTable(p);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cell(1, 3), c.expected);
    EXPECT_EQ(t->cell(1, 1), QStringLiteral("页内"));
    EXPECT_FALSE(files::exists(journalPath));
    t = reopen(p);
    EXPECT_EQ(t->cell(1, 3), c.expected) << "put back on the disk";
    t.reset();
    forgetFile(p);
  }

  // A later write over the same bytes replaces the record even when what it changes lies in
  // one page, so the opener never takes that complete write for a torn one.
  t = openTable(p);
  ASSERT_TRUE(t->setCell(1, 3, newText));
  const QString edited = u'改' + newText.mid(1);  // only the cell's first two bytes change
  ASSERT_TRUE(t->setCell(1, 3, edited));
  const QByteArray lastRecord = readBytes(journalPath);
  t.reset();
  forgetFile(p);
  writeBytes(journalPath, lastRecord);
  EXPECT_EQ(openTable(p)->cell(1, 3), edited);
  forgetFile(p);

  // A journal left beside a table that was replaced since speaks of another file.
  writeBytes(journalPath, journal);
  ASSERT_TRUE(files::writeFile(p, QByteArray(table.left(kCrossingAt) + torn + table.mid(kCrossingAt + 40))));
  EXPECT_EQ(openTable(p)->cell(1, 3), text::fromGbk(torn.left(38)));
  EXPECT_FALSE(files::exists(journalPath));
}

// A full disk, as far as the files can tell: what needs room fails and changes nothing; a
// write in place still goes in.
TEST_F(TablesTest, OnAFullDiskWritesThatNeedRoomFailAndLeaveWhatWasThere) {
  auto t = createPriceList(path());
  ASSERT_TRUE(t->appendRow());
  ASSERT_TRUE(t->setCell(1, 1, QStringLiteral("旧名")));
  ASSERT_TRUE(t->setCell(1, 4, QStringLiteral("旧说明")));
  {
    const test::FileSizeLimit full(kDataStart + kRecordLength);
    EXPECT_FALSE(t->setCell(1, 4, QStringLiteral("新说明")));
    EXPECT_FALSE(t->appendRow());
    EXPECT_TRUE(t->setCell(1, 1, QStringLiteral("新名")));
  }
  EXPECT_EQ(t->rowCount(), 1);
  EXPECT_EQ(t->cell(1, 4), QStringLiteral("旧说明"));
  t = reopen(path());
  ASSERT_TRUE(t);
  ASSERT_EQ(t->rowCount(), 1);
  EXPECT_EQ(t->cell(1, 1), QStringLiteral("新名"));
  EXPECT_EQ(t->cell(1, 4), QStringLiteral("旧说明"));
  ASSERT_TRUE(t->appendRow());  // room again: the half-written blocks are written over
  ASSERT_TRUE(t->setCell(2, 4, QStringLiteral("新说明")));
  t = reopen(path());
  EXPECT_EQ(t->cell(1, 4), QStringLiteral("旧说明"));
  EXPECT_EQ(t->cell(2, 4), QStringLiteral("新说明"));
}

// Each damage makes the file "no table": nothing opens, one line names the file and the
// fault, and the file is left exactly as it was.
TEST_F(TablesTest, DamagedFilesAreNoTable) {
  struct Case {
    const char* name;
    const char* fault;
    std::function<void(QByteArray& table, QByteArray& memo)> damage;
    bool removeMemo = false;
  };
  const Case cases[] = {
      {"empty", "truncated header", [](QByteArray& t, QByteArray&) { t.clear(); }},
      {"short header", "truncated header", [](QByteArray& t, QByteArray&) { t.truncate(60); }},
      {"magic", "wrong magic", [](QByteArray& t, QByteArray&) { t[0] = 'X'; }},
      {"version", "version", [](QByteArray& t, QByteArray&) { t[6] = 2; }},
      {"prefix", "record prefix", [](QByteArray& t, QByteArray&) { putU32(t, 20, 8); }},
      {"record length 0", "record length", [](QByteArray& t, QByteArray&) { putU32(t, 24, 0); }},
      {"record length huge", "record length", [](QByteArray& t, QByteArray&) { putU32(t, 24, 0xFFFFFFF0); }},
      {"no fields", "field count", [](QByteArray& t, QByteArray&) { putU32(t, 112, 0); }},
      {"field count huge", "field count", [](QByteArray& t, QByteArray&) { putU32(t, 112, 0x7FFFFFFF); }},
      {"descriptors cut", "truncated field descriptors", [](QByteArray& t, QByteArray&) { t.truncate(116 + 3 * 72); }},
      {"type", "field type", [](QByteArray& t, QByteArray&) { putU32(t, 116 + 20, 11); }},
      {"memo with width", "field width", [](QByteArray& t, QByteArray&) { putU32(t, 116 + 3 * 72 + 28, 4); }},
      {"text without width", "field width", [](QByteArray& t, QByteArray&) { putU32(t, 116 + 28, 0); }},
      {"offset past record", "field offset", [](QByteArray& t, QByteArray&) { putU32(t, 116 + 4 * 72 + 24, 90); }},
      {"offset in prefix", "field offset", [](QByteArray& t, QByteArray&) { putU32(t, 116 + 24, 2); }},
      {"offset wraps", "field offset", [](QByteArray& t, QByteArray&) { putU32(t, 116 + 24, 0xFFFFFFFE); }},
      {"overlap", "overlapping", [](QByteArray& t, QByteArray&) { putU32(t, 116 + 72 + 24, 40); }},
      {"records cut", "truncated record area", [](QByteArray& t, QByteArray&) { t.chop(1); }},
      {"count huge", "truncated record area", [](QByteArray& t, QByteArray&) { putU32(t, 16, 0xFFFFFFFF); }},
      {"record flag", "record flag", [](QByteArray& t, QByteArray&) { putU32(t, kDataStart, 7); }},
      {"companion missing", "missing companion", [](QByteArray&, QByteArray&) {}, true},
      {"companion cut", "truncated companion", [](QByteArray&, QByteArray& m) { m.truncate(100); }},
      {"companion magic", "corrupt companion", [](QByteArray&, QByteArray& m) { m[3] = 'B'; }},
      {"companion dropped blocks huge", "corrupt companion", [](QByteArray&, QByteArray& m) { putU32(m, 20, 0xFFFFFFFE); }},
      {"memo pointer past the end", "runs past its end",
       [](QByteArray& t, QByteArray&) { putU32(t, kDataStart + 78, 0xFFFFFFFF); }},
      {"memo length past the end", "runs past its end", [](QByteArray&, QByteArray& m) { putU32(m, 512, 1u << 30); }},
      {"memo pointer before the first block", "before the companion's first block",
       [](QByteArray&, QByteArray& m) { putU32(m, 20, 1); }},
  };
  const QString good = path("good.edb");
  auto t = createPriceList(good);
  ASSERT_TRUE(t->appendRow());
  ASSERT_TRUE(t->setCell(1, 4, "memo"));
  const QByteArray table = readBytes(good);
  const QByteArray memo = readBytes(memoPathFor(good));

  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString p = path(QStringLiteral("bad%1.edb").arg(++n));
    QByteArray badTable = table, badMemo = memo;
    c.damage(badTable, badMemo);
    writeBytes(p, badTable);
    if (!c.removeMemo) writeBytes(memoPathFor(p), badMemo);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(openTable(p), nullptr);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(QStringLiteral("bad%1.").arg(n).toStdString()), std::string::npos) << err;
    EXPECT_NE(err.find(c.fault), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(readBytes(p), badTable);
    if (!c.removeMemo) {
      EXPECT_EQ(readBytes(memoPathFor(p)), badMemo);
    }
  }

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(openTable(path("nothing.edb")), nullptr);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("nothing.edb: missing"), std::string::npos);
  // A table without memo columns needs no companion.
  ASSERT_TRUE(createTable(path("plain.edb"), {{"DataName", kText, 20}}));
  ASSERT_TRUE(QFile::remove(memoPathFor(path("plain.edb"))));
  EXPECT_TRUE(reopen(path("plain.edb")));
}

}  // namespace
}  // namespace tarvano::tables
