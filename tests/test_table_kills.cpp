// A writer killed at random moments. A child process writes through the table layer and
// reports every completed write over a pipe; the parent kills it with SIGKILL, then checks
// the files: the table opens, it holds every reported write, no cell holds a mix of its old
// and new text, and no temporary file is left beside it. The next child goes on from there,
// so tables grow, get squeezed and have their companions compacted along the way. Half the
// appends write a whole row at once, every column filled and its long text included, and no
// such row may ever show up with only part of its cells.
//
// The suite runs a few dozen kills per layout; TARVANO_KILL_ROUNDS=N runs N per layout. The
// figures and the seed are printed; TARVANO_KILL_SEED=S runs the same writes with the same
// kill targets again (where the kill lands among them still depends on timing).
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/text.h"
#include "tests/support/kill_child.h"
#include "tests/support/kill_seed.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace tarvano::tables {
namespace {

struct Layout {
  const char* name;
  std::vector<Field> fields;
  std::vector<int> columns;  // the ones the writer changes
};

// The five columns of a price list, none of them near a page boundary in a small table.
Layout priceLayout() {
  return {"price list",
          {{"PName", kText, 50}, {"Unit", kText, 4}, {"Price", kText, 20}, {"Arts", kMemo, 0}, {"Class", kText, 20}},
          {1, 2, 3, 4, 5}};
}

// Records of 8 KiB laid out so that every record holds two page boundaries: one after the
// first byte of its memo pointer, one in the middle of the 40-byte name. (116 + 8 × 72 =
// 692 bytes of header, so record r starts at 692 + 8192 r and the boundaries fall at record
// offsets 3404 and 7500.)
Layout crossingLayout() {
  return {"page-crossing",
          {{"Pad0", kText, 3399},
           {"Arts", kMemo, 0},  // 3403 … 3406
           {"Unit", kText, 4},
           {"Price", kText, 20},
           {"Class", kText, 20},
           {"Pad1", kText, 4029},
           {"PName", kText, 40},  // 7480 … 7519
           {"Pad2", kText, 672}},
          {7, 3, 4, 2, 5}};
}

void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }

struct Op {
  enum Kind { kAppend, kAppendRow, kSet, kDelete } kind;
  int row = 0, column = 0;
  QString text;
  std::vector<QString> cells;  // kAppendRow: one per column
};

// A row with every column filled to its width (the layer cuts the texts), a long text in each
// memo column, each cell starting with the same number, so rows and their parts tell apart.
std::vector<QString> wholeRow(std::mt19937& rng, const Layout& layout) {
  const QString mark = QString::number(rng() % 100000) + u'|';
  std::vector<QString> cells;
  for (const Field& f : layout.fields)
    cells.push_back(mark + (f.type == kMemo ? QString(300, u'漆') : QString(f.width / 2 + 1, u'满')));
  return cells;
}

Op nextOp(std::mt19937& rng, const Layout& layout, int rows) {
  // Long texts reach past the middle of a crossing field, so a torn write shows.
  static const QString texts[] = {QString(), QStringLiteral("平米"), QStringLiteral("水电改造，含开槽布管与封槽"),
                                  QString(300, u'漆'), QStringLiteral("123.45"),
                                  QStringLiteral("Nippon paint, two coats over primer")};
  const int pick = int(rng() % 100);
  if (rows == 0 || pick < 20)
    return pick % 2 ? Op{Op::kAppend, 0, 0, {}, {}} : Op{Op::kAppendRow, 0, 0, {}, wholeRow(rng, layout)};
  const int row = 1 + int(rng() % unsigned(rows));
  // Deletes catch up with appends past 40 rows, so deleted records pile up and the file
  // gets squeezed now and then.
  if (pick < (rows > 40 ? 55 : 30) && rows > 3) return {Op::kDelete, row, 0, {}, {}};
  const int column = layout.columns[rng() % layout.columns.size()];
  QString text = texts[rng() % std::size(texts)];
  if (!text.isEmpty()) text += QString::number(rng() % 1000);
  return {Op::kSet, row, column, text, {}};
}

using Model = std::vector<std::vector<QString>>;

// What a cell of the field reads after the text was written to it.
QString stored(const Field& f, const QString& text) {
  return f.type == kMemo ? text : text::fromGbk(text::cutGbk(text::toGbk(text), f.width));
}

void applyOp(Model& m, const Layout& layout, const Op& op) {
  switch (op.kind) {
    case Op::kAppend: m.emplace_back(layout.fields.size()); break;
    case Op::kAppendRow:
      m.emplace_back();
      for (size_t c = 0; c < layout.fields.size(); ++c) m.back().push_back(stored(layout.fields[c], op.cells[c]));
      break;
    case Op::kDelete: m.erase(m.begin() + (op.row - 1)); break;
    case Op::kSet:
      m[size_t(op.row - 1)][size_t(op.column - 1)] = stored(layout.fields[size_t(op.column - 1)], op.text);
      break;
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

[[noreturn]] void runChild(const QString& path, const Layout& layout, unsigned seed, int reportFd) {
  forgetFile(path);  // the parent's copy of the store came along with the fork
  auto t = openTable(path);
  if (!t) ::_exit(2);
  std::mt19937 rng(seed);
  for (;;) {
    const Op op = nextOp(rng, layout, t->rowCount());
    const bool ok = op.kind == Op::kAppend    ? t->appendRow()
                    : op.kind == Op::kAppendRow ? t->appendRow(op.cells)
                    : op.kind == Op::kDelete    ? t->deleteRow(op.row)
                                                : t->setCell(op.row, op.column, op.text);
    if (!ok || ::write(reportFd, "+", 1) != 1) ::_exit(3);
  }
}

ino_t inodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

struct Figures {
  int kills = 0, torn = 0, tornRows = 0, lost = 0, unopenable = 0, leftovers = 0;
  int squeezes = 0, companionRewrites = 0, journals = 0;
  long writes = 0, wholeRows = 0;
};

// Cells that hold neither the text before the write under way nor the one after it, each
// named on stderr.
int tornCells(const Model& found, const Model& before, const Model& after) {
  const Model* like = found.size() == before.size() ? &before : found.size() == after.size() ? &after : nullptr;
  if (!like) return 0;
  const Model* other = like == &before ? &after : &before;
  int torn = 0;
  for (size_t r = 0; r < found.size(); ++r)
    for (size_t c = 0; c < found[r].size(); ++c) {
      const QString& cell = found[r][c];
      if (cell == (*like)[r][c] || (r < other->size() && cell == (*other)[r][c])) continue;
      std::fprintf(stderr, "row %zu column %zu holds \"%s\", expected \"%s\"\n", r + 1, c + 1, qPrintable(cell),
                   qPrintable((*like)[r][c]));
      ++torn;
    }
  return torn;
}

// Rows that are neither the row before the write under way nor the one after it: part of a
// row written whole, or a row a cell write spoilt. Each is named on stderr.
int tornRows(const Model& found, const Model& before, const Model& after) {
  const Model* like = found.size() == before.size() ? &before : found.size() == after.size() ? &after : nullptr;
  if (!like) return 0;
  const Model* other = like == &before ? &after : &before;
  int torn = 0;
  for (size_t r = 0; r < found.size(); ++r) {
    if (found[r] == (*like)[r] || (r < other->size() && found[r] == (*other)[r])) continue;
    std::fprintf(stderr, "row %zu holds part of a write\n", r + 1);
    ++torn;
  }
  return torn;
}

// Everything in the folder but the table and its companion, removed once counted.
int takeLeftovers(const QString& dir, const QString& table) {
  const QString memo = QFileInfo(memoPathFor(table)).fileName();
  int n = 0;
  for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (name == QFileInfo(table).fileName() || name == memo) continue;
    std::fprintf(stderr, "left over: %s\n", qPrintable(name));
    QFile::remove(dir + u'/' + name);
    ++n;
  }
  return n;
}

Figures killRepeatedly(const Layout& layout, int kills, const QString& dir, unsigned seed) {
  const QString path = dir + QStringLiteral("/kill.edb");
  const QString memoPath = memoPathFor(path);
  Figures f;
  if (!createTable(path, layout.fields)) return f;
  Model model;
  std::mt19937 timing(seed);
  for (int round = 0; round < kills; ++round) {
    const ino_t tableInode = inodeOf(path), memoInode = inodeOf(memoPath);
    const unsigned childSeed = unsigned(timing());
    // Every other time at a random moment, which mostly falls in the slow squeezes, else as
    // soon as a random number of writes is reported, which falls in the quick cell writes
    // as often as they come.
    const long done = tarvano::testing::killWhileWorking(
        [&](int reportFd) { runChild(path, layout, childSeed, reportFd); }, round % 2, timing, 400,
        std::chrono::microseconds(20000));
    if (done < 0) break;
    ++f.kills;
    f.writes += done;

    Model before = model;
    std::mt19937 rng(childSeed);
    for (long i = 0; i < done; ++i) {
      const Op op = nextOp(rng, layout, int(before.size()));
      f.wholeRows += op.kind == Op::kAppendRow;
      applyOp(before, layout, op);
    }
    Model after = before;
    applyOp(after, layout, nextOp(rng, layout, int(after.size())));

    forgetFile(path);
    f.journals += QFileInfo::exists(dir + QStringLiteral("/.kill.edb.journal"));
    const TablePtr t = openTable(path);
    f.leftovers += takeLeftovers(dir, path);
    if (!t) {
      ++f.unopenable;
      break;  // nothing to go on from
    }
    model = contents(t);
    if (model != before && model != after) {
      f.tornRows += tornRows(model, before, after);
      const int torn = tornCells(model, before, after);
      f.torn += torn;
      if (torn == 0) ++f.lost;
    }
    f.squeezes += inodeOf(path) != tableInode;
    f.companionRewrites += inodeOf(memoPath) != memoInode;
  }
  forgetFile(path);
  return f;
}

int killsPerLayout() {
  const char* env = std::getenv("TARVANO_KILL_ROUNDS");
  return env && std::atoi(env) > 0 ? std::atoi(env) : 30;
}

class KilledWriter : public ::testing::TestWithParam<Layout> {};

TEST_P(KilledWriter, LeavesATableThatOpensWithEveryCompletedWriteAndNothingBeside) {
  const Layout layout = GetParam();
  QTemporaryDir dir;
  files::setRunDirectory(dir.path());  // stale temporaries are cleared only in the program's own folders
  const Figures f = killRepeatedly(layout, killsPerLayout(), dir.path(), tarvano::testing::killSeed(layout.name));
  std::printf("%s layout: %d kills after %ld writes (%ld whole rows appended, %d squeezes, %d companion "
              "rewrites, %d journals left): %d torn cells, %d torn rows, %d lost writes, %d unopenable, %d leftover "
              "files\n",
              layout.name, f.kills, f.writes, f.wholeRows, f.squeezes, f.companionRewrites, f.journals, f.torn,
              f.tornRows, f.lost, f.unopenable, f.leftovers);
  EXPECT_EQ(f.kills, killsPerLayout());
  EXPECT_EQ(f.torn, 0);
  EXPECT_EQ(f.tornRows, 0);
  EXPECT_EQ(f.lost, 0);
  EXPECT_EQ(f.unopenable, 0);
  EXPECT_EQ(f.leftovers, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KilledWriter, ::testing::Values(priceLayout(), crossingLayout()),
                         [](const auto& info) { return info.index == 0 ? "PriceList" : "PageCrossing"; });

}  // namespace
}  // namespace tarvano::tables
