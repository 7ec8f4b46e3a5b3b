// The table files: round trips through the disk, cutting texts, damaged files, and a
// process killed in the middle of its writes.
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/text.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>

#include <fcntl.h>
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

TEST_F(TablesTest, MemoPointersOutsideTheCompanionReadEmpty) {
  auto t = createPriceList(path());
  ASSERT_TRUE(t->appendRow());
  ASSERT_TRUE(t->appendRow());
  ASSERT_TRUE(t->setCell(1, 4, "arts"));
  ASSERT_TRUE(t->setCell(2, 1, "name"));
  QByteArray bytes = readBytes(path());
  putU32(bytes, kDataStart + 78, 0xFFFFFFFF);                  // row 1: far past the end
  putU32(bytes, kDataStart + kRecordLength + 78, 1);           // row 2: the block the first memo uses...
  QByteArray memo = readBytes(memoPathFor(path()));
  putU32(memo, 512, 1u << 30);                                 // ...whose length now runs past the end
  writeBytes(path(), bytes);
  writeBytes(memoPathFor(path()), memo);
  t = reopen(path());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->cell(1, 4), QString());
  EXPECT_EQ(t->cell(2, 4), QString());
  EXPECT_EQ(t->cell(2, 1), "name");

  // A pointer to the block just past the end must not come to name the next value written.
  const qint64 nextBlock = readBytes(memoPathFor(path())).size() / 512;
  putU32(bytes, kDataStart + 78, quint32(nextBlock));
  writeBytes(path(), bytes);
  t = reopen(path());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->cell(1, 4), QString());
  ASSERT_TRUE(t->setCell(2, 4, QStringLiteral("第二行的说明")));
  t = reopen(path());
  EXPECT_EQ(t->cell(1, 4), QString());
  EXPECT_EQ(t->cell(2, 4), QStringLiteral("第二行的说明"));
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

// The child streams writes and reports each one done through a pipe; it is killed at a
// random moment. The table must open and hold every reported write: it equals the result of
// the reported operations, or of those and the one under way.
struct Op {
  enum Kind { kAppend, kSet, kDelete } kind;
  int row = 0, column = 0;
  QString text;
};

Op nextOp(std::mt19937& rng, int rows) {
  static const QString texts[] = {QString(), QStringLiteral("平米"), QStringLiteral("水电改造"),
                                  QString(300, u'漆'), QStringLiteral("123.45")};
  const int pick = int(rng() % 100);
  if (rows == 0 || pick < 25) return {Op::kAppend, 0, 0, {}};
  const int row = 1 + int(rng() % unsigned(rows));
  // Deletes catch up with appends past 40 rows, so deleted records pile up and the file
  // gets squeezed now and then.
  if (pick < (rows > 40 ? 60 : 35) && rows > 3) return {Op::kDelete, row, 0, {}};
  const int column = 1 + int(rng() % 5);
  QString text = texts[rng() % 5];
  if (!text.isEmpty()) text += QString::number(rng() % 1000);
  return {Op::kSet, row, column, text};
}

using Model = std::vector<std::vector<QString>>;

void applyOp(Model& m, const Op& op) {
  const auto& fields = priceFields();
  switch (op.kind) {
    case Op::kAppend: m.emplace_back(5); break;
    case Op::kDelete: m.erase(m.begin() + (op.row - 1)); break;
    case Op::kSet: {
      const Field& f = fields[size_t(op.column - 1)];
      m[size_t(op.row - 1)][size_t(op.column - 1)] =
          f.type == kMemo ? op.text : text::fromGbk(text::cutGbk(text::toGbk(op.text), f.width));
      break;
    }
  }
}

Model contents(const TablePtr& t) {
  Model m;
  for (int r = 1; r <= t->rowCount(); ++r) {
    m.emplace_back();
    for (int c = 1; c <= t->columnCount(); ++c) m.back().push_back(t->cell(r, c));
  }
  return m;
}

[[noreturn]] void runChild(const QString& path, unsigned seed, int reportFd) {
  auto t = openTable(path);
  if (!t) ::_exit(2);
  std::mt19937 rng(seed);
  for (;;) {
    const Op op = nextOp(rng, t->rowCount());
    const bool ok = op.kind == Op::kAppend ? t->appendRow()
                    : op.kind == Op::kDelete ? t->deleteRow(op.row)
                                             : t->setCell(op.row, op.column, op.text);
    if (!ok || ::write(reportFd, "+", 1) != 1) ::_exit(3);
  }
}

TEST_F(TablesTest, AKilledWriterLeavesAReadableTableWithEveryCompletedWrite) {
  std::mt19937 timing(std::random_device{}());
  for (unsigned round = 1; round <= 6; ++round) {
    SCOPED_TRACE(round);
    const QString p = path(QStringLiteral("kill%1.edb").arg(round));
    ASSERT_TRUE(createTable(p, priceFields()));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const unsigned seed = 1000 + round;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      runChild(p, seed, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // Kill it at a random moment once it is under way.
    char first = 0;
    ASSERT_EQ(::read(pipeFds[0], &first, 1), 1);
    ::usleep(useconds_t(timing() % 30000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
    long done = 1;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) done += n;
    ::close(pipeFds[0]);

    Model before;
    std::mt19937 rng(seed);
    for (long i = 0; i < done; ++i) applyOp(before, nextOp(rng, int(before.size())));
    Model after = before;
    applyOp(after, nextOp(rng, int(after.size())));

    const auto t = reopen(p);
    ASSERT_TRUE(t);
    const Model found = contents(t);
    EXPECT_TRUE(found == before || found == after) << done << " writes completed; found " << found.size()
                                                    << " rows, expected " << before.size();
  }
}

}  // namespace
}  // namespace tarvano::tables
