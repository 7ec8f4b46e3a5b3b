// ComputeAllAndWriteSheets in 主窗口 on quotes of 100 and 1,000 items, beside the least it
// has to do: read the quote table once and write both pages' bytes once.
//
//   build-bench/bench/bench_compute_all
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "app/ui/main_window.h"
#include "tests/support/workspace.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>

#include <map>
#include <memory>

namespace tarvano {
namespace {

struct Quote {
  std::unique_ptr<test::Workspace> workspace;
  QByteArray quotePage, detailPage;
};

std::vector<test::QuoteRow> rows(int n) {
  std::vector<test::QuoteRow> out;
  for (int i = 1; i <= n; ++i)
    out.push_back({u"墙面乳胶漆" + QString::number(i), QStringLiteral("28.5"),
                   {QStringLiteral("2.5"), QStringLiteral("5"), QStringLiteral("7.5"), QStringLiteral("10"), QStringLiteral("12.5")},
                   QStringLiteral("1068.75")});
  return out;
}

// One workspace at a time: 主窗口 is a single window. It must go before the application does.
std::unique_ptr<Quote> q;

Quote& quoteOf(int items) {
  static int loaded = 0;
  if (q && loaded == items) return *q;
  q.reset();
  q = std::make_unique<Quote>();
  loaded = items;
  q->workspace = std::make_unique<test::Workspace>();
  q->workspace->openQuote(QStringLiteral("基准客户"), rows(items), 5);
  q->workspace->controls().itemList->setCurrentRow(0);
  q->workspace->window().ComputeAllAndWriteSheets();
  q->quotePage = *files::readFile(files::runDirectory() + QStringLiteral("/print.html"));
  q->detailPage = *files::readFile(files::runDirectory() + QStringLiteral("/print1.html"));
  return *q;
}

void BM_ComputeAllAndWriteSheets(benchmark::State& st) {
  Quote& q = quoteOf(int(st.range(0)));
  for (auto _ : st) q.workspace->window().ComputeAllAndWriteSheets();
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_ComputeAllAndWriteSheets)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Reading every cell of the quote table once and writing both pages once.
void BM_Baseline_ReadTableWritePages(benchmark::State& st) {
  Quote& q = quoteOf(int(st.range(0)));
  TableBinding reader;
  const QString path = QuoteTablePath(QStringLiteral("基准客户"));
  const QString dir = files::runDirectory();
  for (auto _ : st) {
    reader.setFile(path);
    qsizetype bytes = 0;
    for (int r = 1; r <= reader.rowCount(); ++r)
      for (int c = 1; c <= reader.columnCount(); ++c) bytes += reader.cell(r, c).size();
    benchmark::DoNotOptimize(bytes);
    reader.setFile(QString());
    benchmark::DoNotOptimize(files::writeFile(dir + QStringLiteral("/print.html"), q.quotePage));
    benchmark::DoNotOptimize(files::writeFile(dir + QStringLiteral("/print1.html"), q.detailPage));
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_Baseline_ReadTableWritePages)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvano

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tarvano::q.reset();
  return 0;
}
