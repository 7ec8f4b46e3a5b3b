// 客户窗口 over a master table of 5,000 customers, and the duplicate check of a new name
// against it, each next to the time it takes to read that table's cells once.
#include "customers/customer_master.h"
#include "customers/customer_names.h"
#include "customers/ui/customer_list_window.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <vector>

using namespace tarvano;

namespace {

constexpr int kCustomers = 5000;
constexpr int kPartColumns = 17;

// The run directory with the master table, built once for every benchmark.
class Setup {
 public:
  Setup() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_customers";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    QDir(dir_.path()).mkpath(QStringLiteral("系统数据库"));
    QDir(dir_.path()).mkpath(QStringLiteral("客户"));
    files::setRunDirectory(dir_.path());

    std::vector<tables::Field> fields = {
        {QStringLiteral("客户姓名"), tables::kText, 50}, {QStringLiteral("工程地址"), tables::kText, 100},
        {QStringLiteral("联系电话"), tables::kText, 30}, {QStringLiteral("其他联系方式"), tables::kText, 50},
        {QStringLiteral("开工日期"), tables::kText, 20}, {QStringLiteral("竣工日期"), tables::kText, 20},
        {QStringLiteral("装修级别"), tables::kText, 10}};
    for (int k = 1; k <= kPartColumns; ++k)
      fields.push_back({QStringLiteral("部位%1").arg(k), tables::kText, 30});
    if (!tables::createTable(CustomerMasterTablePath(), fields)) std::abort();  // nothing to measure
    TableBinding master;
    master.setFile(CustomerMasterTablePath());
    const QStringList parts = {QStringLiteral("客厅"), QStringLiteral("主卧"), QStringLiteral("厨房"),
                               QStringLiteral("卫生间")};
    for (int i = 1; i <= kCustomers; ++i) {
      master.insertRows(master.rowCount() + 1, 1);
      const int row = master.rowCount();
      master.setCell(row, 1, QStringLiteral("客户%1").arg(i));
      master.setCell(row, 2, QStringLiteral("滨江路%1号翠湖花园%2栋").arg(i).arg(i % 40));
      master.setCell(row, 3, QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')));
      master.setCell(row, 4, QStringLiteral("微信同号"));
      master.setCell(row, 5, QStringLiteral("2026-03-01"));
      master.setCell(row, 6, QStringLiteral("2026-05-15"));
      master.setCell(row, 7, QStringLiteral("中高级"));
      for (int k = 0; k < parts.size(); ++k) master.setCell(row, 8 + k, parts[k]);
    }
    master.setFile(QString());
    tables::syncAll();
  }

 private:
  std::unique_ptr<QApplication> app_;
  QTemporaryDir dir_;
};

void setUp() { static Setup setup; }

// Arg 1 ("cold"): the master table is read from the disk, as a table that was never opened
// in this process; arg 0: it comes from the process-wide store of open tables.
void forgetMasterWhenCold(benchmark::State& state) {
  if (state.range(0) == 0) return;
  state.PauseTiming();
  tables::forgetFile(CustomerMasterTablePath());
  state.ResumeTiming();
}

// Baseline: open the table and read every cell once.
void BM_ReadMasterCells(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    forgetMasterWhenCold(state);
    TableBinding master;
    master.setFile(CustomerMasterTablePath());
    const int rows = master.rowCount(), columns = master.columnCount();
    for (int row = 1; row <= rows; ++row)
      for (int column = 1; column <= columns; ++column) benchmark::DoNotOptimize(master.cell(row, column));
  }
}
BENCHMARK(BM_ReadMasterCells)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Loading 客户窗口 (its created handler fills the list) until it has been laid out and shown.
void BM_OpenCustomerList(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    forgetMasterWhenCold(state);
    Form* w = loadWindow<CustomerListWindow>(nullptr, false);
    QCoreApplication::processEvents();
    state.PauseTiming();
    if (static_cast<CustomerListWindow*>(w)->list->topLevelItemCount() != kCustomers) state.SkipWithError("rows");
    destroyWindow(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenCustomerList)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A new name that no customer has: every row is compared.
void BM_DuplicateCheck(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    forgetMasterWhenCold(state);
    TableBinding master;
    master.setFile(CustomerMasterTablePath());
    benchmark::DoNotOptimize(FindCustomerRowIgnoringCase(master, QStringLiteral("客户5000A")));
  }
}
BENCHMARK(BM_DuplicateCheck)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
