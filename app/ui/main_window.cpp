#include "app/ui/main_window.h"

#include "accounts/ui/end_program.h"
#include "app/ui/main_menus.h"
#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/ui/bound_line_edit.h"
#include "platform/ui/browser_view.h"
#include "platform/ui/controls.h"
#include "platform/ui/display_box.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace tarvano {

namespace {

// The item area's width: the narrowest screen's, and the one at which the part labels hold
// the longest name the part list allows (15 Chinese characters) with a two-digit number.
constexpr int kNarrowItemArea = 516;
constexpr int kWideItemArea = 776;

// The part labels do not follow the box numbers from row 5 on.
constexpr std::array<int, kPartBoxes> kPartLabelNumbers = {8,  9,  10, 11, 12, 13, 14, 15, 16, 18,
                                                           19, 17, 22, 20, 23, 21, 26, 27, 25, 24};

}  // namespace

MainWindow::MainWindow(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("TarvanoV2.0"));
  buildControls();
  // The menus, toolbar buttons and status panels first: the wiring below connects to them.
  const MainMenus& menus = BuildMainMenus(*this);
  wireQuoteEditing();
  wireCustomerCommands(menus);
  wireGrades();
  // An end of the program from the signed-in area destroys 主窗口 first: its destroy
  // handler stores the typed work.
  DestroyFirstOnProgramEnd(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
  menuBar_ = makeControl<QMenuBar>(this, "菜单栏");
  // Every control below lives in the work area under the menu bar; their positions count from there.
  workArea_ = makeControl<QWidget>(this, "工作区");
  QWidget* const area = workArea_;

  // Room for the toolbar at the top and the status bar at the bottom; their buttons and
  // panes are filled in with the menus.
  toolBar_ = makeControl<QToolBar>(area, "工具条1", {0, 0, 1024, 30});
  statusBar_ = makeControl<QStatusBar>(area, "状态条1");

  // Left: grades, then the item list.
  gradeGroup_ = makeControl<QGroupBox>(area, "分组框1", {6, 36, 224, 52}, QStringLiteral("装修级别"));
  // One box per grade, captioned with it, cheapest first.
  const std::array<const char*, 3> gradeNames = {"单选框1", "单选框2", "单选框3"};
  for (size_t i = 0; i < gradeBoxes_.size(); ++i) {
    gradeBoxes_[i] =
        makeControl<QRadioButton>(gradeGroup_, gradeNames[i], {10 + int(i) * 70, 22, 68, 22}, Grades()[i]);
  }
  itemGroup_ = makeControl<QGroupBox>(area, "分组框2", {6, 94, 224, 400}, QStringLiteral("已添加的工程项目"));
  itemList_ = makeControl<ListBox>(itemGroup_, "已添加的工程项目列表框", {8, 22, 208, 355});
  itemList_->setSelectionMode(QAbstractItemView::SingleSelection);

  // Right: the current item, the totals, the part boxes; placed by layOutItemArea once the
  // window knows its width.
  const std::array<QString, 7> captions = {QStringLiteral("项目类别："), QStringLiteral("项目名称："),
                                           QStringLiteral("计量单位： "), QStringLiteral("单价(元)："),
                                           QStringLiteral("总数量："),   QStringLiteral("小计金额："),
                                           QStringLiteral("合计金额：")};
  for (size_t i = 0; i < captions.size(); ++i)
    itemLabels_[i] = makeControl<QLabel>(area, QStringLiteral("标签%1").arg(i + 1), {}, captions[i]);
  categoryBox_ = makeControl<QLineEdit>(area, "项目类别编辑框");
  addItemButton_ = makeControl<QPushButton>(area, "添加项目按钮", {}, QStringLiteral("添加项目"));
  addSupplementButton_ = makeControl<QPushButton>(area, "添加补充项目按钮", {}, QStringLiteral("添加补充项目"));
  nameBox_ = makeControl<QLineEdit>(area, "项目名称编辑框");
  unitBox_ = makeControl<QLineEdit>(area, "计量单位编辑框");
  priceBox_ = makeControl<QLineEdit>(area, "单价编辑框");
  totalQuantityBox_ = makeControl<QLineEdit>(area, "总数量编辑框");
  subtotalBox_ = makeControl<QLineEdit>(area, "小计金额编辑框");
  grandTotalBox_ = makeControl<QLineEdit>(area, "合计金额编辑框");
  computeAllButton_ = makeControl<QPushButton>(area, "全部计算按钮", {}, QStringLiteral("全部计算"));
  // The item and total boxes only show; quantities are typed into the part boxes.
  for (QLineEdit* box : {categoryBox_, nameBox_, unitBox_, priceBox_, totalQuantityBox_, subtotalBox_, grandTotalBox_})
    makeDisplayOnly(box);

  partGroup_ = makeControl<QGroupBox>(area, "分组框3", {}, QStringLiteral("工程部位"));
  // Only digits, a sign and a decimal point can be typed into a quantity.
  auto* quantity = new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(-?\d*\.?\d*)")), this);
  for (int k = 1; k <= kPartBoxes; ++k) {
    auto* label =
        makeControl<QLabel>(partGroup_, QStringLiteral("标签%1").arg(kPartLabelNumbers[size_t(k - 1)]), {}, QString());
    // Next to its box, however short the name.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* box = makeControl<QLineEdit>(partGroup_, QStringLiteral("辑框%1").arg(k));
    box->setValidator(quantity);
    box->setMaxLength(quote_column::kPartWidth);  // what the part column holds, so nothing typed is cut
    label->hide();
    box->hide();
    partLabels_[size_t(k - 1)] = label;
    partBoxes_[size_t(k - 1)] = box;
  }
  deleteButton_ = makeControl<QPushButton>(area, "按钮4", {}, QStringLiteral("删除"));
  exitButton_ = makeControl<QPushButton>(area, "按钮7", {}, QStringLiteral("退出"));

  cover_ = makeControl<QLabel>(area, "图片框1");
  cover_->setScaledContents(true);
  // Opaque with or without its picture: it hides the work area while no customer is open.
  cover_->setAutoFillBackground(true);

  quoteSheetView_ = makeControl<BrowserView>(area, "超文本浏览框1");
  quoteSheetView_->hide();
  detailSheetView_ = makeControl<BrowserView>(area, "超文本浏览框2");
  detailSheetView_->hide();

  // The item boxes and the part boxes follow the binding's current row.
  auto bindBox = [this](QLineEdit* box, const QString& column) {
    boundBoxes_.push_back(std::make_unique<BoundLineEdit>(box));
    binding_.bind(boundBoxes_.back().get(), column);
  };
  bindBox(categoryBox_, QStringLiteral("项目类别"));
  bindBox(nameBox_, QStringLiteral("项目名称"));
  bindBox(unitBox_, QStringLiteral("计量单位"));
  bindBox(priceBox_, QStringLiteral("单价"));
  bindBox(subtotalBox_, QStringLiteral("合计"));
  for (int k = 1; k <= kPartBoxes; ++k) bindBox(partBox(k), QStringLiteral("part%1").arg(k));
}

void MainWindow::created() {
  const QSize screenSize = screen::size();
  move(0, 0);
  resize(screenSize.width(), screenSize.height() - 30);
  const int menuHeight = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, width(), menuHeight);
  workArea_->setGeometry(0, menuHeight, width(), height() - menuHeight);
  // The themed visual style needs nothing on this platform.
  layOutItemArea();
  cover_->raise();
  cover_->setGeometry(1, 33, width() - 3, height() - 100);
  ShowCoverPicture();
  itemGroup_->resize(itemGroup_->width(), screenSize.height() - 270);
  itemList_->resize(itemList_->width(), itemGroup_->height() - 45);
  toolBar_->resize(width(), toolBar_->height());
  statusBar_->setGeometry(0, workArea_->height() - 22, workArea_->width(), 22);
}

// Right of the item list, as wide as the window allows up to the width at which the longest
// part name the part list can hold, with its number, fits its label.
void MainWindow::layOutItemArea() {
  const int x = 240, top = 40, rowStep = 32;
  const int w = std::clamp(workArea_->width() - x - 8, kNarrowItemArea, kWideItemArea);
  const auto place = [](QWidget* c, int left, int y, int width, int height = 24) { c->setGeometry(left, y, width, height); };

  // Category, then the two add buttons at the right edge.
  place(itemLabels_[0], x, top, 72);
  place(addSupplementButton_, x + w - 124, top - 2, 124, 28);
  place(addItemButton_, x + w - 124 - 8 - 100, top - 2, 100, 28);
  place(categoryBox_, x + 74, top, addItemButton_->x() - 10 - (x + 74));
  place(itemLabels_[1], x, top + rowStep, 72);
  place(nameBox_, x + 74, top + rowStep, w - 74);
  // Unit, unit price and total quantity share the row in thirds.
  const int third = w / 3;
  for (int i = 0; i < 3; ++i) {
    QLineEdit* box = std::array{unitBox_, priceBox_, totalQuantityBox_}[size_t(i)];
    place(itemLabels_[size_t(2 + i)], x + i * third, top + 2 * rowStep, 72);
    place(box, x + i * third + 74, top + 2 * rowStep, (i == 2 ? w - 2 * third : third - 12) - 74);
  }
  // Subtotal and grand total in halves, 全部计算 at the right edge.
  const int half = (w - 94 - 12) / 2;
  for (int i = 0; i < 2; ++i) {
    place(itemLabels_[size_t(5 + i)], x + i * half, top + 3 * rowStep, 72);
    place(i == 0 ? subtotalBox_ : grandTotalBox_, x + i * half + 74, top + 3 * rowStep, half - 74 - 12);
  }
  place(computeAllButton_, x + w - 94, top + 3 * rowStep - 2, 94, 28);

  // The part boxes in two columns of ten; the labels take what the boxes leave.
  place(partGroup_, x, top + 4 * rowStep, w, 298);
  const int column = (w - 20 - 16) / 2, boxWidth = 120;
  for (int k = 1; k <= kPartBoxes; ++k) {
    const int left = (k - 1) % 2 == 0 ? 10 : 10 + column + 16, y = 22 + (k - 1) / 2 * 27;
    place(partLabel(k), left, y, column - 4 - boxWidth);
    place(partBox(k), left + column - boxWidth, y, boxWidth);
  }
  place(deleteButton_, x + w / 2 - 118, 472, 90, 28);
  place(exitButton_, x + w / 2 + 32, 472, 90, 28);
}

void MainWindow::aboutToBeDestroyed() {
  // Quantities typed last must not be lost when the program ends, nor stored unpriced. One
  // the table refuses is lost with the window all the same, after the user was told.
  static_cast<void>(CloseQuoteTable());
}

void MainWindow::ShowCoverPicture() {
  cover_->raise();
  QPixmap picture;
  if (const auto bytes = files::readFile(files::runDirectory() + QStringLiteral("/logo.jpg")))
    picture.loadFromData(*bytes);
  cover_->setPixmap(picture);
  keepKeyboardUnderCover(true);
}

void MainWindow::HideCoverPicture() {
  cover_->lower();
  cover_->setPixmap(QPixmap());
  keepKeyboardUnderCover(false);
}

// A covered control that kept the keyboard would act unseen: Tab reached the grade boxes and
// Space re-priced the closed customer. Disabled, none takes the focus, a key or a click.
void MainWindow::keepKeyboardUnderCover(bool covered) {
  if (!covered) {
    for (const QPointer<QWidget>& c : disabledUnderCover_)
      if (c) c->setEnabled(true);
    disabledUnderCover_.clear();
    return;
  }
  const auto outside = [this](const QWidget* c) {
    return c == cover_ || c == toolBar_ || c == statusBar_ || c == quoteSheetView_ || c == detailSheetView_;
  };
  // The focus goes first, to no control: disabling the control that holds it would hand it
  // on along the tab chain, running got-focus handlers of controls on the way.
  if (QWidget* focused = focusWidget(); focused && workArea_->isAncestorOf(focused)) {
    QWidget* top = focused;
    while (top->parentWidget() != workArea_) top = top->parentWidget();
    if (!outside(top)) focused->clearFocus();
  }
  for (QWidget* c : workArea_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A display box stays disabled on its own: the cover neither takes nor gives its state.
    if (outside(c) || !c->isEnabledTo(workArea_)) continue;
    c->setEnabled(false);
    disabledUnderCover_.emplace_back(c);
  }
}

void MainWindow::MoveCover(int topBy, int heightBy) {
  const QRect g = cover_->geometry();
  cover_->setGeometry(g.x(), g.y() + topBy, g.width(), g.height() + heightBy);
}

void MainWindow::LabelPartBoxes(const QStringList& names) {
  for (int k = 1; k <= kPartBoxes; ++k) partLabel(k)->setText(names.value(k - 1));
  // A label and its box are shown together when the label has a caption.
  for (int k = 1; k <= kPartBoxes; ++k) {
    const bool named = !partLabel(k)->text().isEmpty();
    partLabel(k)->setVisible(named);
    partBox(k)->setVisible(named);
  }
}

}  // namespace tarvano
