/*
 * Builds the main window on a reset state and a test screen size and collects its controls by
 * object name into MainControls, so tests reach each by a field. openQuote writes a customer's
 * quote table directly, then shows it through the window's own methods as after an opening. The
 * destructor undoes construction in reverse: controls, window, pending events, screen size, state.
 */
#include "tests/support/workspace.h"

#include "app/state.h"
#include "customers/quote_templates.h"
#include "platform/ui/browser_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "tests/support/ui_helpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>

namespace tarvano::test {

namespace {

// The part labels in box order.
constexpr std::array<int, kPartBoxes> kPartLabelNumbers = {8,  9,  10, 11, 12, 13, 14, 15, 16, 18,
                                                           19, 17, 22, 20, 23, 21, 26, 27, 25, 24};

// The whole caption must match, so the trailing spaces in the 新建 and 打开 captions below are part of
// it; no match gives null.
QAction* menuItem(QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

}  // namespace

MainControls::MainControls(MainWindow& w)
    : window(w),
      menuBar(control<QMenuBar>(&w, QStringLiteral("菜单栏"))),
      fileMenu(menuBar->findChildren<QMenu*>().value(0)),
      newCustomerAction(menuItem(fileMenu, QStringLiteral("新建        "))),
      openCustomerAction(menuItem(fileMenu, QStringLiteral("打开        "))),
      workArea(control(&w, QStringLiteral("工作区"))),
      toolBar(control<QToolBar>(&w, QStringLiteral("工具条1"))),
      statusBar(control<QStatusBar>(&w, QStringLiteral("状态条1"))),
      gradeBoxes{control<QRadioButton>(&w, QStringLiteral("单选框1")), control<QRadioButton>(&w, QStringLiteral("单选框2")),
                 control<QRadioButton>(&w, QStringLiteral("单选框3"))},
      itemGroup(control<QGroupBox>(&w, QStringLiteral("分组框2"))),
      itemList(control<QListWidget>(&w, QStringLiteral("已添加的工程项目列表框"))),
      partGroup(control<QGroupBox>(&w, QStringLiteral("分组框3"))),
      categoryBox(control<QLineEdit>(&w, QStringLiteral("项目类别编辑框"))),
      nameBox(control<QLineEdit>(&w, QStringLiteral("项目名称编辑框"))),
      unitBox(control<QLineEdit>(&w, QStringLiteral("计量单位编辑框"))),
      priceBox(control<QLineEdit>(&w, QStringLiteral("单价编辑框"))),
      totalQuantityBox(control<QLineEdit>(&w, QStringLiteral("总数量编辑框"))),
      subtotalBox(control<QLineEdit>(&w, QStringLiteral("小计金额编辑框"))),
      grandTotalBox(control<QLineEdit>(&w, QStringLiteral("合计金额编辑框"))),
      computeAllButton(control<QPushButton>(&w, QStringLiteral("全部计算按钮"))),
      addItemButton(control<QPushButton>(&w, QStringLiteral("添加项目按钮"))),
      deleteButton(control<QPushButton>(&w, QStringLiteral("按钮4"))),
      exitButton(control<QPushButton>(&w, QStringLiteral("按钮7"))),
      cover(control<QLabel>(&w, QStringLiteral("图片框1"))),
      quoteSheetView(control<BrowserView>(&w, QStringLiteral("超文本浏览框1"))),
      detailSheetView(control<BrowserView>(&w, QStringLiteral("超文本浏览框2"))) {}

QLineEdit* MainControls::partBox(int k) const {
  return control<QLineEdit>(&window, QStringLiteral("辑框%1").arg(k));
}

// k counts boxes from 1 to kPartBoxes: box 10 is label 18 and box 12 is label 17, so label numbers
// do not follow box order.
QLabel* MainControls::partLabel(int k) const {
  return control<QLabel>(&window, QStringLiteral("标签%1").arg(kPartLabelNumbers[size_t(k - 1)]));
}

Workspace::Workspace(QSize screen) {
  resetState();
  screen::setSizeForTests(screen);
  // The screen size is set before the window loads, so its layout sees the test's size.
  window_ = loadWindow<MainWindow>(nullptr, false);
  controls_ = std::make_unique<MainControls>(*window_);
}

Workspace::~Workspace() {
  // The controls go first, before the window they point into.
  controls_.reset();
  if (window_) destroyWindow(window_);
  // Runs the deletes the destruction queued before the screen size and state are reset.
  settle();
  screen::setSizeForTests({});
  resetState();
}

void Workspace::openQuote(const QString& customer, const std::vector<QuoteRow>& rows, int partsShown) {
  static_cast<void>(CreateQuoteTable(customer));  // a quote that could not be written fails the test's checks
  TableBinding writer;
  writer.setFile(QuoteTablePath(customer));
  for (const auto& r : rows) {
    // Name, price and subtotal go to their quote columns; the row is then resized to kFirstPart -
    // 1 cells, so r.parts[0] lands in column kFirstPart.
    std::vector<QString> cells = rowCells(
        {{quote_column::kName, r.name}, {quote_column::kPrice, r.price}, {quote_column::kSubtotal, r.subtotal}});
    cells.resize(size_t(quote_column::kFirstPart - 1));
    cells.insert(cells.end(), r.parts.begin(), r.parts.end());
    static_cast<void>(writer.appendRow(cells));  // a row that could not be written fails the test's checks
  }
  // The writer is pointed at no file before the window reads the same table.
  writer.setFile(QString());

  state().CurrentCustomerName = customer;
  MainWindow& w = *window_;
  QStringList parts;
  // Labels run 部位1 to 部位N for N = partsShown; with 0 the list is empty.
  for (int k = 1; k <= partsShown; ++k) parts.append(QStringLiteral("部位%1").arg(k));
  w.LabelPartBoxes(parts);
  w.HideCoverPicture();
  w.ShowCustomerQuote(customer);
  static_cast<void>(w.binding().first());  // just opened: nothing to store
}

// Later siblings paint over earlier ones, so the cover is in front when it is the work area's last
// child.
bool coverInFront(const MainControls& w) { return w.workArea->children().constLast() == w.cover; }

}  // namespace tarvano::test
