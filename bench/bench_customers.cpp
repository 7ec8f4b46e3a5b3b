// 客户窗口 over a master table of 5,000 customers, the table layer reading that table's cells,
// and the duplicate check of a new name against it, each against the plain work of reading
// the table's bytes and decoding its texts once (the counter x_baseline gives the ratio).
#include "bench/baseline.h"
#include "customers/customer_master.h"
#include "customers/customer_names.h"
#include "customers/ui/customer_list_window.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QDir>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using namespace tarvano;

namespace {

constexpr int kCustomers = 5000;
constexpr int kPartColumns = 17;

// The master table's columns, all text, laid out one after another after the record's
// 4-byte flag.
std::vector<tables::Field> masterFields() {
  std::vector<tables::Field> fields = {
      {QStringLiteral("客户姓名"), tables::kText, 50}, {QStringLiteral("工程地址"), tables::kText, 100},
      {QStringLiteral("联系电话"), tables::kText, 30}, {QStringLiteral("其他联系方式"), tables::kText, 50},
      {QStringLiteral("开工日期"), tables::kText, 20}, {QStringLiteral("竣工日期"), tables::kText, 20},
      {QStringLiteral("装修级别"), tables::kText, 10}};
  for (int k = 1; k <= kPartColumns; ++k) fields.push_back({QStringLiteral("部位%1").arg(k), tables::kText, 30});
  return fields;
}

// The run directory with the master table, built once for every benchmark.
class Setup {
 public:
  Setup() {
    QDir(dir_.path()).mkpath(QStringLiteral("系统数据库"));
    QDir(dir_.path()).mkpath(QStringLiteral("客户"));
    files::setRunDirectory(dir_.path());

    if (!tables::createTable(CustomerMasterTablePath(), masterFields())) std::abort();  // nothing to measure
    TableBinding master;
    master.setFile(CustomerMasterTablePath());
    const QStringList parts = {QStringLiteral("客厅"), QStringLiteral("主卧"), QStringLiteral("厨房"),
                               QStringLiteral("卫生间")};
    for (int i = 1; i <= kCustomers; ++i) {
      std::vector<QString> cells = {QStringLiteral("客户%1").arg(i),
                                    QStringLiteral("滨江路%1号翠湖花园%2栋").arg(i).arg(i % 40),
                                    QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
                                    QStringLiteral("微信同号"),
                                    QStringLiteral("2026-03-01"),
                                    QStringLiteral("2026-05-15"),
                                    QStringLiteral("中高级")};
      cells.insert(cells.end(), parts.begin(), parts.end());
      if (!master.appendRow(cells)) std::abort();  // nothing to measure
    }
    master.setFile(QString());
    tables::syncAll();
  }

 private:
  QTemporaryDir dir_;
};

void setUp() { static Setup setup; }

// The plainest reading of the master table, using nothing of the program: its bytes, every
// record at its known offset (the widths above, one after another), each cell's text up to
// its zero byte decoded with one GB18030 converter.
qsizetype plainReadMaster() {
  static const std::vector<tables::Field> fields = masterFields();
  static const std::vector<int> widths = [] {
    std::vector<int> w;
    for (const tables::Field& f : fields) w.push_back(f.width);
    return w;
  }();
  int recordLength = 4;
  for (int w : widths) recordLength += w;
  const QByteArray table = bench::readBytes(CustomerMasterTablePath());
  const qsizetype recordsStart = 116 + qsizetype(widths.size()) * 72;
  if (table.size() != recordsStart + qsizetype(kCustomers) * recordLength) std::abort();
  QStringDecoder gb18030("GB18030");
  qsizetype chars = 0;
  for (int r = 0; r < kCustomers; ++r) {
    const char* p = table.constData() + recordsStart + qsizetype(r) * recordLength + 4;
    for (int w : widths) {
      const QString s = gb18030.decode(QByteArrayView(p, qstrnlen(p, uint(w))));
      chars += s.size();
      p += w;
    }
  }
  return chars;
}

// Arg 1 ("cold"): the master table is read from the disk, as a table that was never opened
// in this process; arg 0: it comes from the process-wide store of open tables. Forgetting it
// is not timed.
auto forgetMasterWhenCold(const benchmark::State& state) {
  const bool cold = state.range(0);
  return [cold] {
    if (cold) tables::forgetFile(CustomerMasterTablePath());
  };
}

// The plain reading alone.
void BM_BaselineReadMasterBytesAndDecode(benchmark::State& state) {
  setUp();
  for (auto _ : state) benchmark::DoNotOptimize(plainReadMaster());
}
BENCHMARK(BM_BaselineReadMasterBytesAndDecode)->Unit(benchmark::kMillisecond);

// Every benchmark below runs the plain reading in the same iterations and shows its ratio to
// it as the counter x_baseline.

// The table layer: open the master table and read every cell once.
void BM_TableReadMasterCells(benchmark::State& state) {
  setUp();
  const auto readCells = [] {
    TableBinding master;
    master.setFile(CustomerMasterTablePath());
    const int rows = master.rowCount(), columns = master.columnCount();
    qsizetype chars = 0;
    for (int row = 1; row <= rows; ++row)
      for (int column = 1; column <= columns; ++column) chars += master.cell(row, column).size();
    return chars;
  };
  if (readCells() != plainReadMaster()) state.SkipWithError("different texts");
  bench::timeAgainstBaseline(
      state, forgetMasterWhenCold(state), [&] { benchmark::DoNotOptimize(readCells()); },
      [] { benchmark::DoNotOptimize(plainReadMaster()); });
}
BENCHMARK(BM_TableReadMasterCells)->ArgName("cold")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Loading 客户窗口 (its created handler fills the list) until it has been laid out and shown.
void BM_OpenCustomerList(benchmark::State& state) {
  setUp();
  Form* w = nullptr;
  const auto forget = forgetMasterWhenCold(state);
  bench::timeAgainstBaseline(
      state,
      [&] {
        if (w) {
          if (static_cast<CustomerListWindow*>(w)->list->topLevelItemCount() != kCustomers) state.SkipWithError("rows");
          destroyWindow(w);
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        forget();
      },
      [&] {
        w = loadWindow<CustomerListWindow>(nullptr, false);
        QCoreApplication::processEvents();
      },
      [] { benchmark::DoNotOptimize(plainReadMaster()); });
  if (w) {
    destroyWindow(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_OpenCustomerList)->ArgName("cold")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A new name that no customer has: every row is compared.
void BM_DuplicateCheck(benchmark::State& state) {
  setUp();
  bench::timeAgainstBaseline(
      state, forgetMasterWhenCold(state),
      [] {
        TableBinding master;
        master.setFile(CustomerMasterTablePath());
        benchmark::DoNotOptimize(FindCustomerRowIgnoringCase(master, QStringLiteral("客户5000A")));
      },
      [] { benchmark::DoNotOptimize(plainReadMaster()); });
}
BENCHMARK(BM_DuplicateCheck)->ArgName("cold")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The application lives in main, so it is gone before the exit handlers run: one kept in a
// function's static outlived Qt's own statics and crashed the program on its way out.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
