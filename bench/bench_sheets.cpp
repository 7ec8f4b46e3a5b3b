// Writing the quote sheet and the detail sheet for quotes of 100 and 1,000 items, beside the
// least any writer has to do: read the quote table once and write both pages' bytes once.
//
//   build/bench/bench_sheets
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/ui/bound_line_edit.h"
#include "sheets/detail_sheet.h"
#include "sheets/quote_sheet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace tarvano {
namespace {

constexpr const char16_t* kGrandTotal = u"1234567.5";

// One quote per size, in a run directory of its own, built once: realistic rows with a
// description of a few dozen characters and quantities in five parts.
struct Quote {
  QTemporaryDir dir;
  TableBinding binding;
  SheetCustomer customer;
  QByteArray quotePage;
  QByteArray detailPage;
};

Quote& quoteOf(int items) {
  static std::map<int, std::unique_ptr<Quote>> quotes;
  auto& q = quotes[items];
  if (q) {
    files::setRunDirectory(q->dir.path());
    return *q;
  }
  q = std::make_unique<Quote>();
  files::setRunDirectory(q->dir.path());
  QDir(q->dir.path()).mkdir(QStringLiteral("客户"));
  SheetCustomer& c = q->customer;
  c.name = QStringLiteral("基准客户");
  c.address = QStringLiteral("幸福路8号");
  c.grade = QStringLiteral("中高级");
  for (size_t k = 1; k <= c.partNames.size(); ++k) c.partNames[k - 1] = u"部位" + QString::number(k);
  if (!CreateQuoteTable(c.name)) std::abort();
  q->binding.setFile(QuoteTablePath(c.name));
  for (int i = 1; i <= items; ++i) {
    std::vector<QString> cells = {u"墙面乳胶漆" + QString::number(i), QStringLiteral("油漆工程"), QStringLiteral("平米"),
                                  QStringLiteral("28.5"), QStringLiteral("1425"),
                                  QStringLiteral("立邦乳胶漆，一底两面，批刮腻子两遍，打磨平整，阴阳角顺直")};
    for (int k = 1; k <= 5; ++k) cells.push_back(QString::number(k * 2.5));
    if (!q->binding.appendRow(cells)) std::abort();  // nothing to measure
  }
  WriteQuoteSheet(q->binding, q->customer, QString::fromUtf16(kGrandTotal));
  WriteDetailSheet(q->binding, q->customer, QString::fromUtf16(kGrandTotal));
  q->quotePage = *files::readFile(q->dir.path() + QStringLiteral("/print.html"));
  q->detailPage = *files::readFile(q->dir.path() + QStringLiteral("/print1.html"));
  return *q;
}

void BM_WriteBothSheets(benchmark::State& st) {
  Quote& q = quoteOf(int(st.range(0)));
  const QString total = QString::fromUtf16(kGrandTotal);
  for (auto _ : st) {
    WriteQuoteSheet(q.binding, q.customer, total);
    WriteDetailSheet(q.binding, q.customer, total);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_WriteBothSheets)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same with boxes bound the way 主窗口 binds its item and part boxes: both writers walk
// the binding row by row, and every box shows every row it passes.
void BM_WriteBothSheetsWithBoundBoxes(benchmark::State& st) {
  if (!qApp) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_sheets";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the process
  }
  Quote& q = quoteOf(int(st.range(0)));
  QWidget window;
  std::vector<std::unique_ptr<BoundLineEdit>> boxes;
  QStringList columns = {QStringLiteral("项目类别"), QStringLiteral("项目名称"), QStringLiteral("计量单位"),
                         QStringLiteral("单价"), QStringLiteral("合计")};
  for (int k = 1; k <= 20; ++k) columns << u"part" + QString::number(k);
  for (const QString& column : columns) {
    boxes.push_back(std::make_unique<BoundLineEdit>(new QLineEdit(&window)));
    q.binding.bind(boxes.back().get(), column);
  }
  const QString total = QString::fromUtf16(kGrandTotal);
  for (auto _ : st) {
    WriteQuoteSheet(q.binding, q.customer, total);
    WriteDetailSheet(q.binding, q.customer, total);
  }
  for (const auto& box : boxes) q.binding.unbind(box.get());
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_WriteBothSheetsWithBoundBoxes)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The floor: every cell of the table read once, then both pages written whole.
void BM_ReadTableAndWritePages(benchmark::State& st) {
  Quote& q = quoteOf(int(st.range(0)));
  const QString dir = q.dir.path();
  for (auto _ : st) {
    const int rows = q.binding.rowCount();
    const int columns = q.binding.columnCount();
    qsizetype bytes = 0;
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= columns; ++c) bytes += q.binding.cell(r, c).size();
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(files::writeFile(dir + QStringLiteral("/print.html"), q.quotePage));
    benchmark::DoNotOptimize(files::writeFile(dir + QStringLiteral("/print1.html"), q.detailPage));
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_ReadTableAndWritePages)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvano

BENCHMARK_MAIN();
