// 添加 in 报价管理器窗口 killed at random moments. A child process appends price-list rows
// through the routine the window's 添加 calls and reports every completed add over a pipe;
// the parent kills it with SIGKILL, then opens the price list and checks that every row is
// whole: row i holds item i in all five cells (so no row lacks its name and none is blank)
// and every reported add is there. The next child goes on from there.
//
// The suite runs 1,000 kills; TARVANO_KILL_ROUNDS=N runs N. TARVANO_KILL_SEED replays a run.
#include "catalogue/catalogue_editor.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"
#include "tests/support/kill_child.h"
#include "tests/support/kill_seed.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <unistd.h>

namespace tarvano {
namespace {

// The columns of a shipped price list.
const std::vector<tables::Field>& priceListFields() {
  static const std::vector<tables::Field> fields = {{QStringLiteral("PName"), tables::kText, 50},
                                                    {QStringLiteral("Unit"), tables::kText, 4},
                                                    {QStringLiteral("Price"), tables::kText, 20},
                                                    {QStringLiteral("Arts"), tables::kMemo, 0},
                                                    {QStringLiteral("Class"), tables::kText, 50}};
  return fields;
}

// Item i, told apart from every other in every cell. Some crafts take two companion blocks,
// which are written before the row itself.
CatalogueItem itemOf(int i) {
  static const QString units[] = {QStringLiteral("平米"), QStringLiteral("米"), QStringLiteral("项"), QStringLiteral("樘")};
  return {QStringLiteral("墙面乳胶漆%1").arg(i), units[i % 4], QStringLiteral("%1.5").arg(20 + i % 90),
          QStringLiteral("立邦时时丽，两遍底漆三遍面漆%1；").repeated(1 + i % 16), QStringLiteral("油漆工程%1").arg(i % 7)};
}

[[noreturn]] void runChild(const QString& path, int reportFd) {
  tables::forgetFile(path);  // the parent's copy of the store came along with the fork
  TableBinding priceList;
  priceList.setFile(path);
  if (!priceList.isOpen()) ::_exit(2);
  for (;;) {
    const int next = priceList.rowCount() + 1;
    if (AppendCatalogueItem(priceList, itemOf(next)) != next || ::write(reportFd, "+", 1) != 1) ::_exit(3);
  }
}

struct Figures {
  int kills = 0, tornRows = 0, lostAdds = 0, unopenable = 0;
  long adds = 0;
};

// Rows that are not item i at place i, the first few named on stderr.
int tornRows(const TableBinding& priceList) {
  static int named = 0;
  int torn = 0;
  for (int row = 1; row <= priceList.rowCount(); ++row) {
    const CatalogueItem want = itemOf(row), found = ReadCatalogueItem(priceList, row);
    if (found.name == want.name && found.unit == want.unit && found.price == want.price && found.arts == want.arts &&
        found.category == want.category)
      continue;
    if (++named <= 10) {
      std::fprintf(stderr, "row %d is torn: name \"%s\", unit \"%s\", price \"%s\", class \"%s\"\n", row,
                   qPrintable(found.name), qPrintable(found.unit), qPrintable(found.price), qPrintable(found.category));
    }
    ++torn;
  }
  return torn;
}

Figures killRepeatedly(int kills, const QString& dir, unsigned seed) {
  const QString path = dir + QStringLiteral("/中级.edb");
  Figures f;
  std::mt19937 timing(seed);
  int rows = 0;
  bool fresh = true;
  for (int round = 0; round < kills; ++round) {
    // A fresh list now and then, so that each round opens a list of at most a few hundred
    // rows, and after a torn row, so that each is counted once.
    if (fresh || round % 50 == 0) {
      tables::forgetFile(path);
      if (!tables::createTable(path, priceListFields())) break;
      rows = 0;
      fresh = false;
    }
    // Every other kill lands just after an add, the others anywhere in one.
    const long done = testing::killWhileWorking([&](int reportFd) { runChild(path, reportFd); }, round % 2, timing, 4,
                                                std::chrono::microseconds(2000));
    if (done < 0) break;
    ++f.kills;
    f.adds += done;

    tables::forgetFile(path);
    TableBinding priceList;
    priceList.setFile(path);
    if (!priceList.isOpen()) {
      ++f.unopenable;
      break;  // nothing to go on from
    }
    const int torn = tornRows(priceList);
    f.tornRows += torn;
    fresh = torn > 0;
    // Every reported add is there; one more may have gone in just before the kill.
    const int expected = rows + int(done);
    if (priceList.rowCount() < expected) f.lostAdds += expected - priceList.rowCount();
    if (priceList.rowCount() > expected + 1) ADD_FAILURE() << priceList.rowCount() << " rows after " << expected << " adds";
    rows = priceList.rowCount();
  }
  tables::forgetFile(path);
  return f;
}

int kills() {
  const char* env = std::getenv("TARVANO_KILL_ROUNDS");
  return env && std::atoi(env) > 0 ? std::atoi(env) : 1000;
}

TEST(KilledAdd, LeavesEveryPriceListRowWholeAndEveryReportedAddThere) {
  QTemporaryDir dir;
  const Figures f = killRepeatedly(kills(), dir.path(), testing::killSeed("price-list add"));
  std::printf("%d kills after %ld adds: %d torn rows, %d lost adds, %d unopenable\n", f.kills, f.adds, f.tornRows,
              f.lostAdds, f.unopenable);
  EXPECT_EQ(f.kills, kills());
  EXPECT_EQ(f.tornRows, 0);
  EXPECT_EQ(f.lostAdds, 0);
  EXPECT_EQ(f.unopenable, 0);
}

}  // namespace
}  // namespace tarvano
