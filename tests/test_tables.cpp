// The table files: round trips through the disk, cutting texts, damaged files, squeezes,
// and the journal that undoes a write a kill cut between two pages. (Killed writers:
// test_table_kills.cpp.)
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/text.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/hostile_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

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
// damaged, refused with one line naming the table and its companion (whether the pointer or
// the companion is at fault cannot be told), and both files stay as they are. Only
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
    EXPECT_NE(err.find(QString(p + ": a long text points past the end of " + memoPathFor(p)).toStdString()),
              std::string::npos)
        << err;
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

// The stderr of one call.
template <class F>
std::string stderrOf(F&& f) {
  ::testing::internal::CaptureStderr();
  f();
  return ::testing::internal::GetCapturedStderr();
}

long lineCount(const std::string& s) { return long(std::count(s.begin(), s.end(), '\n')); }

// Three texts of 19 two-byte characters that differ in every byte, so a write of one over
// another changes 38 bytes on both sides of the page boundary, which falls after the 20th.
const QString kOld(19, u'旧'), kNew(19, u'新'), kOther(19, u'另');

// A table whose crossing cell holds kOld, on the disk, closed, and no journal.
class JournalTest : public TablesTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(createTable(table_, crossingFields()));
    auto t = openTable(table_);
    ASSERT_TRUE(t->appendRow());
    ASSERT_TRUE(t->setCell(1, 1, QStringLiteral("页内")));
    ASSERT_TRUE(t->setCell(1, 3, kOld));
    t.reset();
    forgetFile(table_);
    ASSERT_FALSE(files::exists(journal_)) << "a closed table leaves no journal";
  }

  // The journal of a write of `text` over the crossing cell, as it stood before the table
  // was closed.
  QByteArray journalOf(const QString& text) {
    auto t = openTable(table_);
    EXPECT_TRUE(t->setCell(1, 3, text));
    const QByteArray journal = readBytes(journal_);
    EXPECT_FALSE(journal.isEmpty());
    t.reset();
    forgetFile(table_);
    return journal;
  }

  static QByteArray withCell(const QByteArray& table, const QByteArray& cell) {
    return table.left(kCrossingAt) + cell + table.mid(kCrossingAt + 40);
  }

  // Puts the bytes into the files that are there (the same inodes) and opens the table afresh;
  // returns what was said on stderr.
  std::string openWith(const QByteArray& table, const QByteArray& journal, TablePtr* opened) {
    forgetFile(table_);
    writeBytes(table_, table);
    writeBytes(journal_, journal);
    return stderrOf([&] { *opened = openTable(table_); });
  }

  // Runs the writes in a child process that ends without closing anything, which leaves the
  // files as a kill after the last write would. Whether every write went in.
  bool killedAfter(const std::function<bool(Table&)>& writes) {
    forgetFile(table_);  // the child must not share an open journal
    const pid_t child = ::fork();
    if (child == 0) {
      const auto t = openTable(table_);
      ::_exit(t && writes(*t) ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  const QString table_ = path(QStringLiteral("跨页.edb"));
  const QString journal_ = path(QStringLiteral(".跨页.edb.journal"));
  const QByteArray oldBytes_ = padded40(kOld), newBytes_ = padded40(kNew), otherBytes_ = padded40(kOther);
};

// A kill between the two pages of a write leaves half the new bytes; the journal written
// before them puts the old ones back when the table is next opened, with one line, whatever
// moment the kill chose, and goes away.
TEST_F(JournalTest, AWriteCutBetweenTwoPagesIsUndoneWhenTheTableIsNextOpened) {
  {
    auto t = openTable(table_);
    ASSERT_TRUE(t->setCell(1, 1, QStringLiteral("页内二")));
    ASSERT_TRUE(t->setCell(1, 1, QStringLiteral("页内")));
    EXPECT_FALSE(files::exists(journal_)) << "a write inside one page needs no journal";
    ASSERT_TRUE(t->setCell(1, 3, kNew));
    EXPECT_TRUE(files::exists(journal_));
    ASSERT_TRUE(t->setCell(1, 3, kOld));
    forgetFile(table_);
  }
  EXPECT_FALSE(files::exists(journal_)) << "a closed table leaves no journal";

  const QByteArray journal = journalOf(kNew);
  const QByteArray table = readBytes(table_);
  struct Case {
    const char* what;
    QByteArray onDisk;
    qsizetype journalLength;
    QString expected;
    bool undone;
  } cases[] = {
      {"cut between the pages", newBytes_.left(20) + oldBytes_.mid(20), journal.size(), kOld, true},
      {"the second page first", oldBytes_.left(20) + newBytes_.mid(20), journal.size(), kOld, true},
      {"killed before the write", oldBytes_, journal.size(), kOld, false},
      {"killed after the write", newBytes_, journal.size(), kNew, false},
      {"killed while journalling", oldBytes_, journal.size() / 2, kOld, false},
      {"killed as the journal was made", oldBytes_, 0, kOld, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TablePtr t;
    const std::string err = openWith(withCell(table, c.onDisk), journal.left(c.journalLength), &t);
    if (c.undone) {
      EXPECT_EQ(lineCount(err), 1) << err;
      EXPECT_NE(err.find("跨页.edb: a write cut short was undone"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cell(1, 3), c.expected);
    EXPECT_EQ(t->cell(1, 1), QStringLiteral("页内"));
    EXPECT_FALSE(files::exists(journal_));
    EXPECT_EQ(reopen(table_)->cell(1, 3), c.expected) << "put back on the disk";
    forgetFile(table_);
  }
}

// The opener judges a record by the bytes at its offsets and by the table's size, so a write
// over journalled bytes (even one inside a page), an append, and a sync each leave a journal
// that has nothing to undo: killed right after, the next opener says nothing and finds every
// write in place.
TEST_F(JournalTest, AfterAWriteOverJournalledBytesAnAppendOrASyncTheJournalHasNothingToUndo) {
  const QString edited = u'改' + kNew.mid(1);  // only the cell's first two bytes change
  struct Case {
    const char* what;
    std::function<bool(Table&)> writes;
    QString expected;
    int rows;
  } cases[] = {
      {"a write inside one page over journalled bytes",
       [&](Table& t) { return t.setCell(1, 3, kNew) && t.setCell(1, 3, edited); }, edited, 1},
      {"a journalled write over journalled bytes",
       [&](Table& t) { return t.setCell(1, 3, kNew) && t.setCell(1, 3, kOther); }, kOther, 1},
      {"an append after a journalled write",
       [&](Table& t) { return t.setCell(1, 3, kNew) && t.appendRow({QStringLiteral("第二行")}); }, kNew, 2},
      {"a write over the last span's bytes after a sync",
       [&](Table& t) {
         if (!t.setCell(1, 3, kNew)) return false;
         t.sync();
         return t.setCell(1, 3, edited);
       },
       edited, 1},
      {"a journalled write after a sync",
       [&](Table& t) {
         if (!t.setCell(1, 3, kNew)) return false;
         t.sync();
         return t.setCell(1, 3, kOther);
       },
       kOther, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ASSERT_TRUE(killedAfter(c.writes));
    TablePtr t;
    EXPECT_EQ(stderrOf([&] { t = openTable(table_); }), "");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cell(1, 3), c.expected);
    EXPECT_EQ(t->rowCount(), c.rows);
    EXPECT_FALSE(files::exists(journal_));
    t.reset();
    ASSERT_TRUE(files::removeFile(table_));
    forgetFile(table_);
  }
}

// A journal is put to use only when its record checks out, it names this very file (device,
// inode, size) and every byte at its offsets is its old or its new one. Anything else speaks
// of other bytes: undoing it would be a guess, which could roll a newer text back. It is
// dropped with one line naming the table, and the table stays as it is.
TEST_F(JournalTest, AJournalThatDoesNotFitTheTableIsDroppedAndNothingIsRolledBack) {
  const QByteArray toNew = journalOf(kNew);      // 旧 → 新
  const QByteArray toOther = journalOf(kOther);  // 新 → 另: the same range, the same length
  ASSERT_EQ(toNew.size(), toOther.size());
  const QByteArray table = readBytes(table_);
  const QByteArray torn = newBytes_.left(20) + oldBytes_.mid(20);  // what the 旧 → 新 record would undo
  QByteArray longer = withCell(table, torn) + QByteArray(4096, '\0');
  putU32(longer, 16, 2);

  struct Case {
    const char* what;
    QByteArray tableBytes, journal;
    bool replaced;  // a new file under the name rather than new bytes in the old one
    const char* fault;
  } cases[] = {
      // An older copy written over the table in place, one row longer.
      {"another size", longer, toNew, false, "a journal written for another file was dropped"},
      // The same file and size, but the cell holds a text the record does not know.
      {"bytes neither old nor new", withCell(table, otherBytes_.left(20) + oldBytes_.mid(20)), toNew, false,
       "a journal that does not match the table's bytes was dropped"},
      {"a newer text", withCell(table, otherBytes_), toNew, false,
       "a journal that does not match the table's bytes was dropped"},
      // The journal is written in place: a record of the right length rewritten from its
      // middle on by the next one. Its old bytes are part 旧, part 新, and its new bytes 另.
      // The cell's first page holds 另 and its second 新, every byte one of the two, so only
      // the checksum tells that this record was never written whole.
      {"a torn record", withCell(table, otherBytes_.left(20) + newBytes_.mid(20)),
       toNew.left(toNew.size() / 2) + toOther.mid(toOther.size() / 2), false,
       "a journal record never written whole was dropped"},
      // The table was replaced since the journal was written (a copy, a restore, a new
      // table that got a deleted one's inode). Last: the others write into the old inode.
      {"another inode", withCell(table, torn), toNew, true, "a journal written for another file was dropped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TablePtr t;
    std::string err;
    if (c.replaced) {
      forgetFile(table_);
      ASSERT_TRUE(files::writeFile(table_, c.tableBytes));
      writeBytes(journal_, c.journal);
      err = stderrOf([&] { t = openTable(table_); });
    } else {
      err = openWith(c.tableBytes, c.journal, &t);
    }
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find(std::string("跨页.edb: ") + c.fault), std::string::npos) << err;
    ASSERT_TRUE(t);
    EXPECT_EQ(readBytes(table_), c.tableBytes);
    EXPECT_FALSE(files::exists(journal_));
    forgetFile(table_);
  }
}

// Something other than a journal in the journal's place, found by the opener: a link, a FIFO
// (which must not block it) or a device. It is no journal any table wrote; its name is
// removed (never what it points to) with one line, and the table opens.
TEST_F(JournalTest, ALinkOrFifoInTheJournalsPlaceIsRemovedByTheOpenerAndItsTargetKept) {
  const QString target = path("victim.txt");
  writeBytes(target, "precious");
  const QByteArray name = QFile::encodeName(journal_);
  struct Case {
    const char* what;
    std::function<int()> plant;
  } cases[] = {
      {"link", [&] { return ::symlink(QFile::encodeName(target).constData(), name.constData()); }},
      {"FIFO", [&] { return ::mkfifo(name.constData(), 0600); }},
      {"device", [&] { return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forgetFile(table_);
    if (c.plant() != 0) {
      ASSERT_STREQ(c.what, "device") << "only making a device may be refused (not root)";
      continue;
    }
    TablePtr t;
    const std::string err = stderrOf([&] { t = openTable(table_); });
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find("跨页.edb: a link, a FIFO or a device in its journal's place was removed"), std::string::npos)
        << err;
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cell(1, 3), kOld);
    struct stat st;
    EXPECT_NE(::lstat(name.constData(), &st), 0);
    EXPECT_EQ(readBytes(target), "precious");
  }
}

// Something planted in the journal's place between two journalled writes of an open table,
// the earlier journal removed by whoever planted it: the journal is only ever made as a file
// of its own, never through a link and never blocking on a FIFO, so the write is refused
// with one line, the table keeps its text, and whatever stands there (and what it points to)
// is left as it is.
TEST_F(JournalTest, AJournalledWriteIsRefusedWhenALinkFifoOrDeviceStandsInTheJournalsPlace) {
  const QString target = path("victim.txt");
  const QByteArray precious = "precious: the first bytes of a file that is no journal";
  const QByteArray name = QFile::encodeName(journal_), targetName = QFile::encodeName(target);
  int reader = -1;
  struct Case {
    const char* what;
    std::function<int()> plant;
  } cases[] = {
      {"link", [&] { return ::symlink(targetName.constData(), name.constData()); }},
      {"link to nothing", [&] { return ::symlink(QFile::encodeName(path("made.txt")).constData(), name.constData()); }},
      {"hard link", [&] { return ::link(targetName.constData(), name.constData()); }},
      {"FIFO", [&] { return ::mkfifo(name.constData(), 0600); }},
      {"FIFO with a reader",
       [&] {
         if (::mkfifo(name.constData(), 0600) != 0) return -1;
         reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
         return reader < 0 ? -1 : 0;
       }},
      {"device", [&] { return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)); }},
  };
  auto t = openTable(table_);
  ASSERT_TRUE(t->setCell(1, 3, kNew));  // the first journalled write
  t->sync();
  const QByteArray table = readBytes(table_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(target, precious);
    ::unlink(name.constData());
    if (c.plant() != 0) {
      ASSERT_STREQ(c.what, "device") << "only making a device may be refused (not root)";
      continue;
    }
    const std::string err = stderrOf([&] { EXPECT_FALSE(t->setCell(1, 3, kOther)); });
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find("跨页.edb: the write was refused"), std::string::npos) << err;
    EXPECT_EQ(t->cell(1, 3), kNew);
    EXPECT_EQ(readBytes(table_), table);
    EXPECT_EQ(readBytes(target), precious);
    EXPECT_FALSE(files::exists(path("made.txt")));
    struct stat st;
    EXPECT_EQ(::lstat(name.constData(), &st), 0) << "left as it is";
    if (reader >= 0) ::close(reader);
    reader = -1;
  }
  // With the place free again, writes go on.
  ::unlink(name.constData());
  ASSERT_TRUE(t->setCell(1, 3, kOther));
  t.reset();
  EXPECT_EQ(reopen(table_)->cell(1, 3), kOther);
}

// The journal holds the table's bytes: its mode is the table's, whatever the umask, and
// follows it when it changes while the table is open.
TEST_F(JournalTest, TheJournalsModeFollowsItsTables) {
  const mode_t oldMask = ::umask(022);
  auto t = openTable(table_);
  const QString texts[] = {kNew, kOld};
  int i = 0;
  for (const mode_t mode : {0600, 0660, 0644, 0640}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(QFile::encodeName(table_).constData(), mode), 0);
    ASSERT_TRUE(t->setCell(1, 3, texts[i++ % 2]));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(journal_).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    t->sync();
  }
  t.reset();
  forgetFile(table_);
  ASSERT_EQ(::chmod(QFile::encodeName(table_).constData(), 0660), 0);
  t = openTable(table_);
  ASSERT_TRUE(t->setCell(1, 3, kOther));
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(journal_).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u) << "a journal made afresh";
  ::umask(oldMask);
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
      {"memo pointer past the end", "a long text points past the end of",
       [](QByteArray& t, QByteArray&) { putU32(t, kDataStart + 78, 0xFFFFFFFF); }},
      {"memo length past the end", "a long text points past the end of",
       [](QByteArray&, QByteArray& m) { putU32(m, 512, 1u << 30); }},
      {"memo pointer before the first block", "a long text points before the first block of",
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

// What is no regular file, or whose first bytes show it is no table, is refused at once with
// one line: a FIFO never blocks the opener, a device is never read from, and a huge file is
// never read past its header.
TEST_F(TablesTest, AFileThatIsNoRegularFileOrShowsItIsNoTableIsRefusedUnread) {
  const qint64 huge = qint64(2) << 30;  // sparse: it takes no room
  auto sparse = [huge](const QString& p, const QByteArray& head) {
    writeBytes(p, head);
    return ::truncate(QFile::encodeName(p).constData(), off_t(huge));
  };
  auto makePriceList = [this](const QString& p) {
    EXPECT_TRUE(createTable(p, priceFields()));
    forgetFile(p);
    return QFile::remove(memoPathFor(p)) ? 0 : -1;
  };
  // The hostile kind at the table's own path, or at its companion's beside a whole table.
  const auto in = [](test::Hostile kind) {
    return [kind](const QString& p) { return test::makeHostile(kind, p) ? 0 : -1; };
  };
  const auto besideAPriceList = [&](test::Hostile kind) {
    return [&, kind](const QString& p) { return makePriceList(p) || !test::makeHostile(kind, memoPathFor(p)); };
  };
  QByteArray claimsTooMuch = tableImage(priceFields(), 45000);
  putU32(claimsTooMuch, 16, 0x7FFFFFFF);
  struct Case {
    const char* what;
    std::function<int(const QString&)> make;
    const char* fault;
  } cases[] = {
      {"FIFO", in(test::Hostile::Fifo), "not a regular file"},
      {"link to /dev/zero", in(test::Hostile::DevZeroLink), "not a regular file"},
      {"folder", in(test::Hostile::Folder), "not a regular file"},
      {"huge file that is no table", [&](const QString& p) { return sparse(p, "PK\3\4 an archive, say"); },
       "wrong magic"},
      {"huge file claiming more records than it holds", [&](const QString& p) { return sparse(p, claimsTooMuch); },
       "truncated record area"},
      {"companion a FIFO", besideAPriceList(test::Hostile::Fifo), "companion file is not a regular file"},
      {"companion a folder", besideAPriceList(test::Hostile::Folder), "companion file is not a regular file"},
      {"companion a link to /dev/zero", besideAPriceList(test::Hostile::DevZeroLink),
       "companion file is not a regular file"},
      {"huge companion that is no companion",
       [&](const QString& p) { return makePriceList(p) || sparse(memoPathFor(p), "not a companion"); },
       "corrupt companion file"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString p = path(QStringLiteral("hostile%1.edb").arg(++n));
    ASSERT_EQ(c.make(p), 0);
    TablePtr t;
    const std::string err = stderrOf([&] { t = openTable(p); });
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find(QStringLiteral("hostile%1.").arg(n).toStdString()), std::string::npos) << err;
    EXPECT_NE(err.find(c.fault), std::string::npos) << err;
  }
}

// A flipped bit in a long text's pointer: the line starts with the table, where the pointer
// lives, and names the companion it points past, both as the user knows them.
TEST_F(TablesTest, ADamagedLongTextPointerNamesTheTableAndItsCompanion) {
  const QString before = files::runDirectory();
  files::setRunDirectory(dir_.path());
  ASSERT_TRUE(files::makeDirectory(path("系统数据库")));
  const QString p = path("系统数据库/中级.edb");
  auto t = createPriceList(p);
  ASSERT_TRUE(t->appendRow({QStringLiteral("墙面乳胶漆"), QStringLiteral("平米"), QStringLiteral("35"),
                            QStringLiteral("两遍面漆")}));
  t.reset();
  forgetFile(p);
  QByteArray bytes = readBytes(p);
  bytes[kDataStart + 78 + 1] = char(bytes[kDataStart + 78 + 1] ^ 0x10);  // block 1 → 4097
  writeBytes(p, bytes);
  const std::string err = stderrOf([&] { EXPECT_EQ(openTable(p), nullptr); });
  EXPECT_EQ(err, "tarvano: 系统数据库/中级.edb: a long text points past the end of 系统数据库/中级.EDT\n");
  files::setRunDirectory(before);
}

}  // namespace
}  // namespace tarvano::tables
