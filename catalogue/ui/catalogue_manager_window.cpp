#include "catalogue/ui/catalogue_manager_window.h"

#include "app/state.h"
#include "catalogue/catalogue_editor.h"
#include "catalogue/catalogue_items.h"
#include "catalogue/ui/catalogue_row_windows.h"
#include "catalogue/ui/category_items.h"
#include "customers/customer_master.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_grid_model.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

#include <algorithm>

namespace tarvano {

namespace {

constexpr int kStatusBarHeight = 22;
constexpr int kWidth = 960, kHeight = 640;
// What the window's frame takes of the screen's width, and its title bar with a desktop
// panel of the screen's height.
constexpr int kFrameRoom = 16, kTitleBarRoom = 60;

// The text a combo box shows: the chosen item, or its prompt while none is chosen.
QString shownText(const QComboBox* box) {
  return box->currentIndex() < 0 ? box->placeholderText() : box->currentText();
}

}  // namespace

void ShowPriceListNotWritten(const QString& lost) { showNotWritten(QStringLiteral("数据库"), lost); }

CatalogueManagerWindow::CatalogueManagerWindow(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("Mirodel报价管理器"));
  buildControls();
  wireHandlers();
}

CatalogueManagerWindow::~CatalogueManagerWindow() = default;

void CatalogueManagerWindow::buildControls() {
  // It opens over 主窗口, which fills the screen: in the middle, 主窗口's menus and toolbar
  // stay in sight around it, and on a small screen it shrinks to leave room for its frame.
  const QSize screenSize = screen::size();
  resize(std::min(kWidth, screenSize.width() - kFrameRoom), std::min(kHeight, screenSize.height() - kTitleBarRoom));
  screen::centre(this);
  menuBar_ = makeControl<QMenuBar>(this, "菜单栏");
  userConfigMenu_ = menuBar_->addMenu(QStringLiteral("用户配置"));
  databaseMenu = menuBar_->addMenu(QStringLiteral("数据库操作"));
  databaseMenu->setObjectName(QStringLiteral("数据库操作"));
  addAction = databaseMenu->addAction(QStringLiteral("    添加    "));
  deleteAction = databaseMenu->addAction(QStringLiteral("    删除    "));
  modifyAction = databaseMenu->addAction(QStringLiteral("    修改    "));

  // The toolbar carries no buttons, so it takes no room.
  toolBar_ = makeControl<QToolBar>(this, "工具条1");
  toolBar_->hide();

  note_ = makeControl<QLabel>(this, "标签2");
  note_->setText(QStringLiteral("注：请先从下面选择数据库再执行添加、修改、删除操作！"));
  note_->setStyleSheet(QStringLiteral("color: #b00000;"));

  choiceGroup_ = makeControl<QGroupBox>(this, "分组框1");
  gradeBox = makeControl<QComboBox>(choiceGroup_, "组合框1", {10, 18, 210, 26});
  gradeBox->setPlaceholderText(QStringLiteral("请选择数据库"));
  gradeBox->addItems(Grades());
  gradeBox->setCurrentIndex(-1);
  categoryBox = makeControl<QComboBox>(choiceGroup_, "组合框2", {10, 52, 210, 26});
  categoryBox->setPlaceholderText(QStringLiteral("选择类别"));
  categoryBox->setMaxVisibleItems(20);
  itemList = makeControl<ListBox>(choiceGroup_, "列表框1");
  itemList->setSelectionMode(QAbstractItemView::SingleSelection);
  // Names take one line each; measuring every entry of a long category on each choice would not.
  itemList->setUniformItemSizes(true);

  gridCaption_ = makeControl<QLabel>(this, "标签1");
  gridCaption_->setText(QStringLiteral("数据库预览（可直接双击修改）："));
  grid = makeControl<QTableView>(this, "表格1");
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  grid->setAlternatingRowColors(true);
  grid->setWordWrap(false);
  grid->verticalHeader()->setDefaultSectionSize(24);
  gridModel_ = std::make_unique<TableGridModel>(&priceList_);
  // The columns read as 添加定额窗口 labels them, not by the table's field names.
  gridModel_->setHeaderLabels({{QStringLiteral("PName"), QStringLiteral("项目名称")},
                               {QStringLiteral("Unit"), QStringLiteral("单位")},
                               {QStringLiteral("Price"), QStringLiteral("单价")},
                               {QStringLiteral("Arts"), QStringLiteral("工艺")},
                               {QStringLiteral("Class"), QStringLiteral("项目类别")}});
  gridModel_->attach(grid);

  statusBar_ = makeControl<QStatusBar>(this, "状态条1");
  statusBar_->addWidget(new QLabel(QStringLiteral("     Tarvano"), statusBar_));
}

void CatalogueManagerWindow::wireHandlers() {
  // Only the user's choice acts, and choosing the grade shown already reopens its list.
  connect(gradeBox, &QComboBox::activated, this, [this](int index) { chooseGrade(index); });
  connect(categoryBox, &QComboBox::activated, this, [this] { listChosenCategory(); });
  connect(itemList, &QListWidget::itemSelectionChanged, this, [this] { locateChosenItem(); });
  itemList->viewport()->installEventFilter(this);
  connect(addAction, &QAction::triggered, this,
          [this] { loadWindow<AddCatalogueRowWindow>(this, false); });
  connect(deleteAction, &QAction::triggered, this, [this] { deleteChosenRow(); });
  connect(modifyAction, &QAction::triggered, this,
          [this] { loadWindow<ModifyCatalogueRowWindow>(this, false); });
  connect(gridModel_.get(), &QAbstractItemModel::modelReset, this, [this] { fitGridColumns(); });
  // Once the refused edit's editor has closed, so the cell shows its old text behind the box.
  connect(gridModel_.get(), &TableGridModel::editRefused, this,
          [] { ShowPriceListNotWritten(QStringLiteral("修改未保存")); }, Qt::QueuedConnection);
}

void CatalogueManagerWindow::created() {
  categories_.setFile(CategoryTablePath());
  categoryBox->addItems(FirstColumnOfEveryRow(categories_));
  categoryBox->setCurrentIndex(-1);
}

QString CatalogueManagerWindow::chosenCategoryText() const { return shownText(categoryBox); }

void CatalogueManagerWindow::chooseGrade(int index) {
  priceList_.setFile(PriceListPathOfGrade(index));
  listChosenCategory();
}

void CatalogueManagerWindow::listChosenCategory() { ListItemsOfCategory(itemList, priceList_, chosenCategoryText()); }

void CatalogueManagerWindow::locateChosenItem() {
  const int chosen = list_box::selectedIndex(itemList);
  if (chosen < 0) return;
  state().CatalogueRow = ChooseCatalogueRow(priceList_, itemList->item(chosen)->text());
}

// Without a question. An entry whose name no row carries any more deletes no row, and it
// leaves the list all the same.
void CatalogueManagerWindow::deleteChosenRow() {
  const int chosen = list_box::selectedIndex(itemList);
  if (chosen < 0) return;
  const int row = state().CatalogueRow;
  if (DeleteCatalogueRow(priceList_, row)) {
    for (auto* modify : findChildren<ModifyCatalogueRowWindow*>()) {
      if (!modify->isDestroying()) modify->priceListRowDeleted(priceList_.file(), row);
    }
  }
  list_box::removeAt(itemList, chosen);
}

// A price list's columns: the long craft text takes what the name, the unit, the price and
// the category leave, so every column stays on the screen. Fixed widths: measuring the
// texts would read every row of a long list.
void CatalogueManagerWindow::fitGridColumns() {
  const struct {
    const char* column;
    int width;  // 0: takes the rest
  } widths[] = {{"PName", 180}, {"Unit", 50}, {"Price", 64}, {"Arts", 0}, {"Class", 96}};
  for (const auto& w : widths) {
    const int column = priceList_.columnOf(QString::fromLatin1(w.column)) - 1;
    if (column < 0) continue;
    grid->horizontalHeader()->setSectionResizeMode(column, w.width == 0 ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (w.width > 0) grid->setColumnWidth(column, w.width);
  }
}

void CatalogueManagerWindow::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  const int menuHeight = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, width(), menuHeight);
  const int top = menuHeight + 6;
  note_->setGeometry(12, top, width() - 24, 22);
  const int bodyTop = top + 30;
  const int bodyHeight = height() - bodyTop - kStatusBarHeight - 8;
  choiceGroup_->setGeometry(10, bodyTop, 230, bodyHeight);
  itemList->setGeometry(10, 88, 210, choiceGroup_->height() - 98);
  gridCaption_->setGeometry(252, bodyTop, width() - 262, 22);
  grid->setGeometry(252, bodyTop + 24, width() - 262, bodyHeight - 24);
  statusBar_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

// The right button over the item list pops the menu up where it was released.
bool CatalogueManagerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == itemList->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) databaseMenu->popup(mouse->globalPosition().toPoint());
  }
  return Form::eventFilter(watched, event);
}

}  // namespace tarvano
