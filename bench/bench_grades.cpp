// One grade click in 主窗口 on a quote of 1,000 items against price lists of 10,000 rows,
// beside one ComputeAllAndWriteSheets on the same quote. A click re-prices every item and
// runs compute-all three times, so it should stay within five compute-alls.
//
//   build-bench/bench/bench_grades
#include "app/state.h"
#include "catalogue/quote_repricing.h"
#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"
#include "app/ui/main_window.h"
#include "tests/support/workspace.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QRadioButton>

#include <memory>

namespace tarvano {
namespace {

constexpr int kPriceRows = 10000;
constexpr int kItems = 1000;

// Every tenth price row is a quoted item, so each lookup would walk deep into the list; the
// two grades price every row differently, so every click rewrites every price.
void writePriceList(const QString& grade, double factor) {
  const QString path = PriceListPath(grade);
  if (!tables::createTable(path, {{QStringLiteral("PName"), tables::kText, 50}, {QStringLiteral("Unit"), tables::kText, 4},
                                  {QStringLiteral("Price"), tables::kText, 20}, {QStringLiteral("Arts"), tables::kMemo, 0},
                                  {QStringLiteral("Class"), tables::kText, 50}}))
    std::abort();  // nothing to measure
  TableBinding list;
  list.setFile(path);
  for (int r = 1; r <= kPriceRows; ++r) {
    if (!list.appendRow(rowCells({{1, u"墙面乳胶漆" + QString::number(r)},
                                  {2, QStringLiteral("平米")},
                                  {3, QString::number(10 + (r % 90) * factor, 'f', 1)},
                                  {5, QStringLiteral("油漆工程")}})))
      std::abort();  // nothing to measure
  }
  list.setFile(QString());
  tables::syncAll();
}

std::vector<test::QuoteRow> quoteRows() {
  std::vector<test::QuoteRow> out;
  for (int i = 1; i <= kItems; ++i)
    out.push_back({u"墙面乳胶漆" + QString::number(i * 10 - (i % 3)), QStringLiteral("28.5"),
                   {QStringLiteral("2.5"), QStringLiteral("5"), QStringLiteral("7.5"), QStringLiteral("10"), QStringLiteral("12.5")},
                   QStringLiteral("1068.75")});
  return out;
}

// One workspace for the whole run: 主窗口 is a single window. It must go before the application does.
std::unique_ptr<test::Workspace> ws;

MainWindow& quoteWindow() {
  if (ws) return ws->window();
  ws = std::make_unique<test::Workspace>();
  writePriceList(QStringLiteral("中级"), 1.0);
  writePriceList(QStringLiteral("高级"), 1.7);
  ws->openQuote(QStringLiteral("示例客户"), quoteRows(), 5);
  state().CustomerRow = 1;
  state().CustomerGrade = state().PriceGrade = QStringLiteral("中级");
  ws->controls().itemList->setCurrentRow(0);
  ws->window().ComputeAllAndWriteSheets();
  return ws->window();
}

void BM_GradeClick(benchmark::State& st) {
  quoteWindow();
  test::MainControls& w = ws->controls();
  int box = 0;
  for (auto _ : st) {
    box = box == 2 ? 0 : 2;  // 高级, 中级, 高级, …: every click changes every price
    w.gradeBoxes[size_t(box)]->click();
  }
  st.SetItemsProcessed(st.iterations() * kItems);
}
BENCHMARK(BM_GradeClick)->Unit(benchmark::kMillisecond);

// The re-pricing alone, without the three compute-alls of a click: the two price lists in turn.
void BM_RepriceQuoteForGrade(benchmark::State& st) {
  quoteWindow();
  test::MainControls& w = ws->controls();
  GradeChange change;
  change.quotePath = QuoteTablePath(QStringLiteral("示例客户"));
  change.masterPath = CustomerMasterTablePath();
  change.customerName = QStringLiteral("示例客户");
  change.customerRow = 1;
  for (int i = 0; i < w.itemList->count(); ++i) change.entries << w.itemList->item(i)->text();
  bool top = false;
  for (auto _ : st) {
    top = !top;
    change.grade = top ? QStringLiteral("高级") : QStringLiteral("中级");
    change.priceListPath = PriceListPath(change.grade);
    if (!RepriceQuoteForGrade(change)) std::abort();  // a refused write measures nothing
    tables::syncAll();
  }
  st.SetItemsProcessed(st.iterations() * kItems);
}
BENCHMARK(BM_RepriceQuoteForGrade)->Unit(benchmark::kMillisecond);

void BM_ComputeAllAndWriteSheets(benchmark::State& st) {
  MainWindow& w = quoteWindow();
  for (auto _ : st) w.ComputeAllAndWriteSheets();
  st.SetItemsProcessed(st.iterations() * kItems);
}
BENCHMARK(BM_ComputeAllAndWriteSheets)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvano

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tarvano::ws.reset();
  return 0;
}
