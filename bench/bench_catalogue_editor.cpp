// 报价管理器窗口 over 10,000-row price lists: choosing a grade until the grid and the chosen
// category's names are on the screen, against reading that table's cells once with the
// plainest code; and a cell edited in the grid against the table layer's own cell write, both
// forced to the disk once.
#include "catalogue/catalogue_editor.h"
#include "catalogue/ui/catalogue_manager_window.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QStringDecoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tarvano;

namespace {

constexpr int kRows = 10000;
const QStringList kCategories = {QStringLiteral("拆除工程"), QStringLiteral("水电工程"), QStringLiteral("泥工工程"),
                                 QStringLiteral("木工工程"), QStringLiteral("油漆工程"), QStringLiteral("吊顶工程"),
                                 QStringLiteral("门窗工程"), QStringLiteral("安装工程")};

// The shipped price lists' columns: PName 50, Unit 4, Price 20, Arts (long text), Class 50.
std::vector<tables::Field> priceFields() {
  return {{QStringLiteral("PName"), tables::kText, 50},
          {QStringLiteral("Unit"), tables::kText, 4},
          {QStringLiteral("Price"), tables::kText, 20},
          {QStringLiteral("Arts"), tables::kMemo, 0},
          {QStringLiteral("Class"), tables::kText, 50}};
}
// Where that layout puts things: header and descriptors, then records of a 4-byte flag and
// the fields one after another.
constexpr qsizetype kDataStart = 116 + 5 * 72;
constexpr qsizetype kRecordLength = 4 + 50 + 4 + 20 + 4 + 50;
constexpr qsizetype kTextOffsets[] = {4, 54, 58, 82};
constexpr qsizetype kTextWidths[] = {50, 4, 20, 50};
constexpr qsizetype kArtsOffset = 78;

void writePriceList(const QString& path) {
  if (!tables::createTable(path, priceFields())) std::abort();  // nothing to measure
  TableBinding b;
  b.setFile(path);
  for (int r = 1; r <= kRows; ++r) {
    if (!b.appendRow({QStringLiteral("墙面乳胶漆%1号").arg(r), QStringLiteral("平米"),
                      QString::number(20 + r % 50) + QStringLiteral(".5"),
                      QStringLiteral("立邦时时丽，两遍底漆三遍面漆，含批腻子打磨%1").arg(r), kCategories[r % kCategories.size()]}))
      std::abort();  // nothing to measure
  }
}

// The run directory with the category table and two grades' lists, and the manager on the
// screen, built once for every benchmark.
class Setup {
 public:
  Setup() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_catalogue_editor";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    QDir(dir_.path()).mkpath(QStringLiteral("系统数据库"));
    files::setRunDirectory(dir_.path());
    if (!tables::createTable(CategoryTablePath(), {{QStringLiteral("类别名称"), tables::kText, 50}}))
      std::abort();  // nothing to measure
    TableBinding categories;
    categories.setFile(CategoryTablePath());
    for (const QString& c : kCategories) {
      if (!categories.appendRow({c})) std::abort();  // nothing to measure
    }
    writePriceList(PriceListPathOfGrade(0));
    writePriceList(PriceListPathOfGrade(2));
    tables::syncAll();
    manager = loadWindow<CatalogueManagerWindow>(nullptr, false, QStringLiteral("报价管理器窗口"));
    manager->resize(960, 640);
    manager->categoryBox->setCurrentIndex(4);
    Q_EMIT manager->categoryBox->activated(4);
    QCoreApplication::processEvents();
  }

  CatalogueManagerWindow* manager = nullptr;

 private:
  std::unique_ptr<QApplication> app_;
  QTemporaryDir dir_;
};

Setup& setup() {
  static Setup s;
  return s;
}

// The user chooses a grade whose file no binding has read yet; timed until the window has
// painted the grid and the category's names (1,250 of them).
void BM_ChooseGradeUntilShown(benchmark::State& state) {
  CatalogueManagerWindow* w = setup().manager;
  int grade = 0;
  for (auto _ : state) {
    state.PauseTiming();
    grade = grade == 0 ? 2 : 0;
    tables::forgetFile(PriceListPathOfGrade(grade));
    state.ResumeTiming();
    w->gradeBox->setCurrentIndex(grade);
    Q_EMIT w->gradeBox->activated(grade);
    QCoreApplication::processEvents();  // the repaints the choice asked for
  }
  if (w->grid->model()->rowCount() != kRows || w->itemList->count() != kRows / kCategories.size())
    state.SkipWithError("the grade's rows are not shown");
}
BENCHMARK(BM_ChooseGradeUntilShown)->Unit(benchmark::kMillisecond);

// The least any reader does: the file's bytes and its companion's, every text decoded by one
// converter.
void BM_BaselineReadCellsOnce(benchmark::State& state) {
  setup();
  const QString path = PriceListPathOfGrade(0);
  QStringDecoder decoder("GB18030");
  for (auto _ : state) {
    const QByteArray table = *files::readFile(path);
    const QByteArray memo = *files::readFile(tables::memoPathFor(path));
    const quint32 records = qFromLittleEndian<quint32>(table.constData() + 16);
    qsizetype chars = 0;
    for (quint32 r = 0; r < records; ++r) {
      const char* rec = table.constData() + kDataStart + qsizetype(r) * kRecordLength;
      for (size_t c = 0; c < std::size(kTextOffsets); ++c) {
        const char* p = rec + kTextOffsets[c];
        const QString text = decoder.decode(QByteArrayView(p, qstrnlen(p, uint(kTextWidths[c]))));
        chars += text.size();
      }
      const qsizetype at = qsizetype(qFromLittleEndian<quint32>(rec + kArtsOffset)) * 512;
      const QString arts =
          decoder.decode(QByteArrayView(memo.constData() + at + 4, qFromLittleEndian<quint32>(memo.constData() + at)));
      chars += arts.size();
    }
    benchmark::DoNotOptimize(chars);
  }
}
BENCHMARK(BM_BaselineReadCellsOnce)->Unit(benchmark::kMillisecond);

// A price typed into a cell of the grid, as the in-place editor stores it.
void BM_GridCellEdit(benchmark::State& state) {
  CatalogueManagerWindow* w = setup().manager;
  w->gradeBox->setCurrentIndex(0);
  Q_EMIT w->gradeBox->activated(0);
  QAbstractItemModel* model = w->grid->model();
  const QString prices[] = {QStringLiteral("28.5"), QStringLiteral("31")};
  int i = 0;
  for (auto _ : state) {
    // Always another price than the cell holds, so every edit writes.
    const QModelIndex at = model->index(i++ % kRows, 2);
    model->setData(at, model->data(at) == prices[0] ? prices[1] : prices[0], Qt::EditRole);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridCellEdit)->Unit(benchmark::kMicrosecond);

// The table layer writing the same cells, forced to the disk once each as well.
void BM_TableCellWrite(benchmark::State& state) {
  setup();
  const auto t = tables::openTable(PriceListPathOfGrade(2));
  const QString prices[] = {QStringLiteral("28.5"), QStringLiteral("31")};
  int i = 0;
  for (auto _ : state) {
    const int row = 1 + i++ % kRows;
    t->setCell(row, 3, t->cell(row, 3) == prices[0] ? prices[1] : prices[0]);
    t->sync();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableCellWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
