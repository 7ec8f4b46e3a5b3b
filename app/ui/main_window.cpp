#include "app/ui/main_window.h"

#include "app/ui/customer_commands.h"
#include "app/ui/grades.h"
#include "app/ui/main_menus.h"
#include "app/ui/quote_editing.h"
#include "catalogue/ui/add_item_window.h"
#include "catalogue/ui/supplementary_window.h"
#include "platform/files.h"
#include "platform/ui/bound_line_edit.h"
#include "platform/ui/browser_view.h"
#include "platform/ui/controls.h"
#include "platform/ui/display_box.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/screen.h"
#include "sheets/ui/compute_all.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace tarvano {

namespace {

QPointer<MainWindow>& theMainWindow() {
  static QPointer<MainWindow> w;
  return w;
}

// The part labels do not follow the box numbers from row 5 on.
// A part quantity takes at most the 21 bytes of its column.
constexpr int kPartColumnWidth = 21;

// The item area's width: the narrowest screen's, and the one at which the part labels hold
// the longest name the part list allows (15 Chinese characters) with a two-digit number.
constexpr int kNarrowItemArea = 516;
constexpr int kWideItemArea = 776;

constexpr std::array<int, kPartBoxes> kPartLabelNumbers = {8,  9,  10, 11, 12, 13, 14, 15, 16, 18,
                                                           19, 17, 22, 20, 23, 21, 26, 27, 25, 24};

}  // namespace

MainWindow* mainWindow() {
  MainWindow* w = theMainWindow();
  return w && !w->isDestroying() ? w : nullptr;
}

MainWindow::MainWindow(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("TarvanoV2.0"));
  buildControls();
  BuildMainMenus(*this);
  wireHandlers();
  WireCustomerCommands(*this);
  WireAddItemButton(*this);
  WireSupplementaryButton(*this);
  WireGradeBoxes(*this);
  theMainWindow() = this;
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
  menuBar = makeControl<QMenuBar>(this, "菜单栏");
  // Every control below lives in the work area under the menu bar; their positions count from there.
  workArea = makeControl<QWidget>(this, "工作区");
  QWidget* const area = workArea;

  // Room for the toolbar at the top and the status bar at the bottom; their buttons and
  // panes are filled in with the menus.
  toolBar = makeControl<QToolBar>(area, "工具条1", {0, 0, 1024, 30});
  statusBar = makeControl<QStatusBar>(area, "状态条1");

  // Left: grades, then the item list.
  gradeGroup = makeControl<QGroupBox>(area, "分组框1", {6, 36, 224, 52}, QStringLiteral("装修级别"));
  const std::array<const char*, 3> gradeNames = {"单选框1", "单选框2", "单选框3"};
  const std::array<QString, 3> gradeCaptions = {QStringLiteral("中级"), QStringLiteral("中高级"),
                                                QStringLiteral("高级")};
  for (size_t i = 0; i < 3; ++i) {
    gradeBoxes[i] =
        makeControl<QRadioButton>(gradeGroup, gradeNames[i], {10 + int(i) * 70, 22, 68, 22}, gradeCaptions[i]);
  }
  itemGroup = makeControl<QGroupBox>(area, "分组框2", {6, 94, 224, 400}, QStringLiteral("已添加的工程项目"));
  itemList = makeControl<ListBox>(itemGroup, "已添加的工程项目列表框", {8, 22, 208, 355});
  itemList->setSelectionMode(QAbstractItemView::SingleSelection);

  // Right: the current item, the totals, the part boxes; placed by layOutItemArea once the
  // window knows its width.
  const std::array<QString, 7> captions = {QStringLiteral("项目类别："), QStringLiteral("项目名称："),
                                           QStringLiteral("计量单位： "), QStringLiteral("单价(元)："),
                                           QStringLiteral("总数量："),   QStringLiteral("小计金额："),
                                           QStringLiteral("合计金额：")};
  for (size_t i = 0; i < captions.size(); ++i)
    itemLabels_[i] = makeControl<QLabel>(area, QStringLiteral("标签%1").arg(i + 1), {}, captions[i]);
  categoryBox = makeControl<QLineEdit>(area, "项目类别编辑框");
  addItemButton = makeControl<QPushButton>(area, "添加项目按钮", {}, QStringLiteral("添加项目"));
  addSupplementButton = makeControl<QPushButton>(area, "添加补充项目按钮", {}, QStringLiteral("添加补充项目"));
  nameBox = makeControl<QLineEdit>(area, "项目名称编辑框");
  unitBox = makeControl<QLineEdit>(area, "计量单位编辑框");
  priceBox = makeControl<QLineEdit>(area, "单价编辑框");
  totalQuantityBox = makeControl<QLineEdit>(area, "总数量编辑框");
  subtotalBox = makeControl<QLineEdit>(area, "小计金额编辑框");
  grandTotalBox = makeControl<QLineEdit>(area, "合计金额编辑框");
  computeAllButton = makeControl<QPushButton>(area, "全部计算按钮", {}, QStringLiteral("全部计算"));
  // The item and total boxes only show; quantities are typed into the part boxes.
  for (QLineEdit* box : {categoryBox, nameBox, unitBox, priceBox, totalQuantityBox, subtotalBox, grandTotalBox})
    makeDisplayOnly(box);

  partGroup = makeControl<QGroupBox>(area, "分组框3", {}, QStringLiteral("工程部位"));
  // Only digits, a sign and a decimal point can be typed into a quantity.
  auto* quantity = new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(-?\d*\.?\d*)")), this);
  for (int k = 1; k <= kPartBoxes; ++k) {
    auto* label =
        makeControl<QLabel>(partGroup, QStringLiteral("标签%1").arg(kPartLabelNumbers[size_t(k - 1)]), {}, QString());
    // Next to its box, however short the name.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* box = makeControl<QLineEdit>(partGroup, QStringLiteral("辑框%1").arg(k));
    box->setValidator(quantity);
    box->setMaxLength(kPartColumnWidth);  // what the part column holds, so nothing typed is cut
    label->hide();
    box->hide();
    partLabels_[size_t(k - 1)] = label;
    partBoxes_[size_t(k - 1)] = box;
  }
  deleteButton = makeControl<QPushButton>(area, "按钮4", {}, QStringLiteral("删除"));
  exitButton = makeControl<QPushButton>(area, "按钮7", {}, QStringLiteral("退出"));

  cover = makeControl<QLabel>(area, "图片框1");
  cover->setScaledContents(true);
  // Opaque with or without its picture: it hides the work area while no customer is open.
  cover->setAutoFillBackground(true);

  quoteSheetView = makeControl<BrowserView>(area, "超文本浏览框1");
  quoteSheetView->hide();
  detailSheetView = makeControl<BrowserView>(area, "超文本浏览框2");
  detailSheetView->hide();

  // The item boxes and the part boxes follow the binding's current row.
  auto bindBox = [this](QLineEdit* box, const QString& column) {
    boundBoxes_.push_back(std::make_unique<BoundLineEdit>(box));
    binding_.bind(boundBoxes_.back().get(), column);
  };
  bindBox(categoryBox, QStringLiteral("项目类别"));
  bindBox(nameBox, QStringLiteral("项目名称"));
  bindBox(unitBox, QStringLiteral("计量单位"));
  bindBox(priceBox, QStringLiteral("单价"));
  bindBox(subtotalBox, QStringLiteral("合计"));
  for (int k = 1; k <= kPartBoxes; ++k) bindBox(partBox(k), QStringLiteral("part%1").arg(k));
}

void MainWindow::wireHandlers() {
  for (int k = 1; k <= kPartBoxes; ++k) {
    focus::onLost(partBox(k), [] { RecalcCurrentItem(); });
    focus::onKeyUp(partBox(k), [](int key) {
      if (key == focus::kEnter) ComputeAllAndWriteSheets();
    });
  }
  connect(itemList, &QListWidget::itemSelectionChanged, this, [] { ItemListSelectionChanged(); });
  focus::onGot(itemList, [] { ItemListGotFocus(); });
  focus::onKeyUp(itemList, [](int key) {
    if (key == focus::kEnter) ComputeAllAndWriteSheets();
  });
  connect(computeAllButton, &QPushButton::clicked, this, [] { ComputeAllAndWriteSheets(); });
  focus::onKeyUp(computeAllButton, [](int key) {
    if (key == focus::kEnter) ComputeAllAndWriteSheets();
  });
  connect(deleteButton, &QPushButton::clicked, this, [] { DeleteSelectedItem(); });
  connect(exitButton, &QPushButton::clicked, this, [] { CloseCurrentCustomer(); });
}

void MainWindow::created() {
  const QSize screenSize = screen::size();
  move(0, 0);
  resize(screenSize.width(), screenSize.height() - 30);
  const int menuHeight = menuBar->sizeHint().height();
  menuBar->setGeometry(0, 0, width(), menuHeight);
  workArea->setGeometry(0, menuHeight, width(), height() - menuHeight);
  // The themed visual style needs nothing on this platform.
  layOutItemArea();
  cover->raise();
  cover->setGeometry(1, 33, width() - 3, height() - 100);
  ShowCoverPicture();
  itemGroup->resize(itemGroup->width(), screenSize.height() - 270);
  itemList->resize(itemList->width(), itemGroup->height() - 45);
  toolBar->resize(width(), toolBar->height());
  statusBar->setGeometry(0, workArea->height() - 22, workArea->width(), 22);
}

// Right of the item list, as wide as the window allows up to the width at which the longest
// part name the part list can hold, with its number, fits its label.
void MainWindow::layOutItemArea() {
  const int x = 240, top = 40, rowStep = 32;
  const int w = std::clamp(workArea->width() - x - 8, kNarrowItemArea, kWideItemArea);
  const auto place = [](QWidget* c, int left, int y, int width, int height = 24) { c->setGeometry(left, y, width, height); };

  // Category, then the two add buttons at the right edge.
  place(itemLabels_[0], x, top, 72);
  place(addSupplementButton, x + w - 124, top - 2, 124, 28);
  place(addItemButton, x + w - 124 - 8 - 100, top - 2, 100, 28);
  place(categoryBox, x + 74, top, addItemButton->x() - 10 - (x + 74));
  place(itemLabels_[1], x, top + rowStep, 72);
  place(nameBox, x + 74, top + rowStep, w - 74);
  // Unit, unit price and total quantity share the row in thirds.
  const int third = w / 3;
  for (int i = 0; i < 3; ++i) {
    QLineEdit* box = std::array{unitBox, priceBox, totalQuantityBox}[size_t(i)];
    place(itemLabels_[size_t(2 + i)], x + i * third, top + 2 * rowStep, 72);
    place(box, x + i * third + 74, top + 2 * rowStep, (i == 2 ? w - 2 * third : third - 12) - 74);
  }
  // Subtotal and grand total in halves, 全部计算 at the right edge.
  const int half = (w - 94 - 12) / 2;
  for (int i = 0; i < 2; ++i) {
    place(itemLabels_[size_t(5 + i)], x + i * half, top + 3 * rowStep, 72);
    place(i == 0 ? subtotalBox : grandTotalBox, x + i * half + 74, top + 3 * rowStep, half - 74 - 12);
  }
  place(computeAllButton, x + w - 94, top + 3 * rowStep - 2, 94, 28);

  // The part boxes in two columns of ten; the labels take what the boxes leave.
  place(partGroup, x, top + 4 * rowStep, w, 298);
  const int column = (w - 20 - 16) / 2, boxWidth = 120;
  for (int k = 1; k <= kPartBoxes; ++k) {
    const int left = (k - 1) % 2 == 0 ? 10 : 10 + column + 16, y = 22 + (k - 1) / 2 * 27;
    place(partLabel(k), left, y, column - 4 - boxWidth);
    place(partBox(k), left + column - boxWidth, y, boxWidth);
  }
  place(deleteButton, x + w / 2 - 118, 472, 90, 28);
  place(exitButton, x + w / 2 + 32, 472, 90, 28);
}

void MainWindow::aboutToBeDestroyed() {
  // Quantities typed last must not be lost when the program ends, nor stored unpriced.
  CloseQuoteTable(*this);
}

}  // namespace tarvano
