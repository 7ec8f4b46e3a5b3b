#include "app/ui/main_window.h"

#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/ui/bound_line_edit.h"
#include "platform/ui/browser_view.h"
#include "platform/ui/controls.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QToolBar>

namespace tarvano {

namespace {

// The part labels do not follow the box numbers from row 5 on.
constexpr std::array<int, kPartBoxes> kPartLabelNumbers = {8,  9,  10, 11, 12, 13, 14, 15, 16, 18,
                                                           19, 17, 22, 20, 23, 21, 26, 27, 25, 24};

}  // namespace

MainWindow::MainWindow(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("TarvanoV2.0"));
  buildControls();
  wireQuoteEditing();
  wireCustomerCommands();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
  menuBar_ = makeControl<QMenuBar>(this, "菜单栏");
  fileMenu_ = menuBar_->addMenu(QStringLiteral("文件(&F)"));
  newCustomerAction_ = fileMenu_->addAction(QStringLiteral("新建        "));
  openCustomerAction_ = fileMenu_->addAction(QStringLiteral("打开        "));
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

  // Right: the current item, the totals, the part boxes.
  const int x = 240;
  makeControl<QLabel>(area, "标签1", {x, 40, 72, 24}, QStringLiteral("项目类别："));
  categoryBox_ = makeControl<QLineEdit>(area, "项目类别编辑框", {x + 74, 40, 200, 24});
  addItemButton_ = makeControl<QPushButton>(area, "添加项目按钮", {x + 284, 38, 100, 28}, QStringLiteral("添加项目"));
  addSupplementButton_ =
      makeControl<QPushButton>(area, "添加补充项目按钮", {x + 392, 38, 124, 28}, QStringLiteral("添加补充项目"));

  makeControl<QLabel>(area, "标签2", {x, 72, 72, 24}, QStringLiteral("项目名称："));
  nameBox_ = makeControl<QLineEdit>(area, "项目名称编辑框", {x + 74, 72, 442, 24});

  makeControl<QLabel>(area, "标签3", {x, 104, 72, 24}, QStringLiteral("计量单位： "));
  unitBox_ = makeControl<QLineEdit>(area, "计量单位编辑框", {x + 74, 104, 80, 24});
  makeControl<QLabel>(area, "标签4", {x + 166, 104, 72, 24}, QStringLiteral("单价(元)："));
  priceBox_ = makeControl<QLineEdit>(area, "单价编辑框", {x + 240, 104, 100, 24});
  makeControl<QLabel>(area, "标签5", {x + 352, 104, 60, 24}, QStringLiteral("总数量："));
  totalQuantityBox_ = makeControl<QLineEdit>(area, "总数量编辑框", {x + 414, 104, 102, 24});

  makeControl<QLabel>(area, "标签6", {x, 136, 72, 24}, QStringLiteral("小计金额："));
  subtotalBox_ = makeControl<QLineEdit>(area, "小计金额编辑框", {x + 74, 136, 120, 24});
  makeControl<QLabel>(area, "标签7", {x + 206, 136, 72, 24}, QStringLiteral("合计金额："));
  grandTotalBox_ = makeControl<QLineEdit>(area, "合计金额编辑框", {x + 280, 136, 130, 24});
  computeAllButton_ = makeControl<QPushButton>(area, "全部计算按钮", {x + 422, 134, 94, 28}, QStringLiteral("全部计算"));
  // The item and total boxes only show; quantities are typed into the part boxes.
  for (QLineEdit* box : {categoryBox_, nameBox_, unitBox_, priceBox_, totalQuantityBox_, subtotalBox_, grandTotalBox_})
    box->setDisabled(true);

  partGroup_ = makeControl<QGroupBox>(area, "分组框3", {x, 168, 516, 298}, QStringLiteral("工程部位"));
  // Only digits, a sign and a decimal point can be typed into a quantity.
  auto* quantity = new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(-?\d*\.?\d*)")), this);
  for (int k = 1; k <= kPartBoxes; ++k) {
    const int row = (k - 1) / 2, left = (k - 1) % 2 == 0 ? 10 : 262;
    const int y = 22 + row * 27;
    auto* label = makeControl<QLabel>(partGroup_, QStringLiteral("标签%1").arg(kPartLabelNumbers[size_t(k - 1)]),
                                      {left, y, 88, 24}, QString());
    auto* box = makeControl<QLineEdit>(partGroup_, QStringLiteral("辑框%1").arg(k), {left + 90, y, 150, 24});
    box->setValidator(quantity);
    box->setMaxLength(quote_column::kPartWidth);  // what the part column holds, so nothing typed is cut
    label->hide();
    box->hide();
    partLabels_[size_t(k - 1)] = label;
    partBoxes_[size_t(k - 1)] = box;
  }
  deleteButton_ = makeControl<QPushButton>(area, "按钮4", {x + 140, 472, 90, 28}, QStringLiteral("删除"));
  exitButton_ = makeControl<QPushButton>(area, "按钮7", {x + 290, 472, 90, 28}, QStringLiteral("退出"));

  cover_ = makeControl<QLabel>(area, "图片框1");
  cover_->setScaledContents(true);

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
  cover_->raise();
  cover_->setGeometry(1, 33, width() - 3, height() - 100);
  ShowCoverPicture();
  itemGroup_->resize(itemGroup_->width(), screenSize.height() - 270);
  itemList_->resize(itemList_->width(), itemGroup_->height() - 45);
  toolBar_->resize(width(), toolBar_->height());
  statusBar_->setGeometry(0, workArea_->height() - 22, workArea_->width(), 22);
}

void MainWindow::aboutToBeDestroyed() {
  // Quantities typed last must not be lost when the program ends.
  binding_.setFile(QString());
}

void MainWindow::ShowCoverPicture() {
  cover_->raise();
  QPixmap picture;
  if (const auto bytes = files::readFile(files::runDirectory() + QStringLiteral("/logo.jpg")))
    picture.loadFromData(*bytes);
  cover_->setPixmap(picture);
}

void MainWindow::HideCoverPicture() {
  cover_->lower();
  cover_->setPixmap(QPixmap());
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
