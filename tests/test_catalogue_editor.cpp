// 报价管理器窗口 with 添加定额窗口 and 修改项目窗口: choosing a grade and a category, finding
// the row of a chosen name, adding, modifying and deleting price-list rows, the right-button
// menu, and several windows working on one price list.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "catalogue/catalogue_editor.h"
#include "catalogue/ui/add_item_window.h"
#include "catalogue/ui/catalogue_manager_window.h"
#include "catalogue/ui/catalogue_row_windows.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"
#include "platform/ui/list_box.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "tests/support/price_lists.h"
#include "tests/support/run_dir.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

using namespace tarvano;
using namespace tarvano::test;

namespace {

// Tests drive the price-list manager window and its two row dialogs with simulated mouse and
// keyboard input, over a run directory seeded with a category file and three grade price lists.
// The fixture opens the manager, and its helpers choose grades and categories through the
// combo-box pop-ups, click list entries, trigger menu items by their padded captions and edit grid
// cells in place. Most cases turn on state().CatalogueRow, the row a list choice remembers, and on
// how 删除, 添加 and 修改 act on it, including after a grade change or a delete made while a dialog is
// open. Results are checked in the grid and then, after the manager is destroyed, in the files
// read back from disk. A derived fixture adds a workspace with the main window, so the item picker
// and other bindings of the same file can be shown to see what one another stored. Column byte
// limits, Tab focus and where the dialogs are placed are checked last.
const QString kManagerName = QStringLiteral("报价管理器窗口");
const QString kAddName = QStringLiteral("添加定额窗口");
const QString kModifyName = QStringLiteral("修改项目窗口");
const QString kMiddleHigh = QStringLiteral("中高级");
const QString kHigh = QStringLiteral("高级");

// 铺地砖 stands in two categories; the first row of that name is the 泥工 one.
const std::vector<PriceRow> kMiddleHighList = {
    {QStringLiteral("铺地砖"), QStringLiteral("平米"), QStringLiteral("80"), QStringLiteral("水泥砂浆铺贴"), QStringLiteral("泥工")},
    {QStringLiteral("刷乳胶漆"), QStringLiteral("平米"), QStringLiteral("25"), QStringLiteral("两遍面漆"), QStringLiteral("油漆")},
    {QStringLiteral("铺地砖"), QStringLiteral("平米"), QStringLiteral("95"), QStringLiteral("瓷砖胶铺贴"), QStringLiteral("油漆")},
    {QStringLiteral("石膏板吊顶"), QStringLiteral("平米"), QStringLiteral("70"), QStringLiteral("轻钢龙骨"), QStringLiteral("木工")},
};
// Only two rows, so row numbers of 中高级 reach past the end of this list: the modify cases below
// open row 3 here to get an empty dialog.
const std::vector<PriceRow> kHighList = {
    {QStringLiteral("刷乳胶漆"), QStringLiteral("平米"), QStringLiteral("35"), QStringLiteral("三遍面漆"), QStringLiteral("油漆")},
    {QStringLiteral("铺地砖"), QStringLiteral("平米"), QStringLiteral("120"), QStringLiteral("大板铺贴"), QStringLiteral("泥工")},
};
const QStringList kCategories = {QStringLiteral("泥工"), QStringLiteral("油漆"), QStringLiteral("木工")};

// Orders the fields as the file's five columns (name, unit, price, arts, category), so a PriceRow
// compares directly with a row from rowsOnDisk.
QStringList cells(const PriceRow& r) { return {r.name, r.unit, r.price, r.arts, r.category}; }

// Every row of a price list as the file on the disk holds it. Only at the end of a test: the
// file is read afresh, apart from the copy the windows share.
std::vector<QStringList> rowsOnDisk(const QString& grade) {
  // syncAll runs before the path is forgotten, so whatever the windows stored is written out
  // before the new binding below reads the file.
  tables::syncAll();
  tables::forgetFile(files::systemTablePath(grade));
  TableBinding b;
  b.setFile(files::systemTablePath(grade));
  std::vector<QStringList> rows;
  // TableBinding counts rows and columns from 1, and five columns match cells(); e.g. the
  // untouched 中高级 file gives four lists of five strings.
  for (int r = 1; r <= b.rowCount(); ++r) {
    QStringList row;
    for (int c = 1; c <= 5; ++c) row << b.cell(r, c);
    rows.push_back(row);
  }
  return rows;
}

std::vector<QStringList> rowsOf(const std::vector<PriceRow>& list) {
  std::vector<QStringList> rows;
  for (const auto& r : list) rows.push_back(cells(r));
  return rows;
}

// A user's choice in a combo box: the pop-up opens and the entry is clicked.
void choose(QComboBox* box, const QString& text) {
  // An exact, case-sensitive match makes a missing grade or category fail the assertion instead of
  // clicking a near entry.
  const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  ASSERT_GE(index, 0) << text.toStdString();
  // Clicking inside the open pop-up makes the box react as it does for a user, which
  // setCurrentIndex alone would not do, since setCurrentIndex never emits activated.
  box->showPopup();
  QAbstractItemView* view = box->view();
  const QPoint at = view->visualRect(view->model()->index(index, 0)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  // If the click left the pop-up open, it is closed so that it cannot swallow the next click of
  // the test.
  if (view->isVisible()) box->hidePopup();
}

// A user's click on a list entry, with the left or the right button.
void clickEntry(QListWidget* list, int index, Qt::MouseButton button = Qt::LeftButton) {
  // The click lands on the centre of the item's rectangle in the viewport, where the list widget
  // takes its mouse events.
  const QPoint at = list->visualItemRect(list->item(index)).center();
  QTest::mouseClick(list->viewport(), button, {}, at);
}

// The manager over a fresh run directory with the price lists above, loaded as a sign-in
// loads it. With 主窗口 when a case needs the item picker as well.
class CatalogueEditor : public ::testing::Test {
 protected:
  // Exactly one of ws and runDir is set: a Workspace when a case needs the main window, otherwise
  // a bare RunDir.
  explicit CatalogueEditor(bool withMainWindow = false) {
    if (withMainWindow) ws = std::make_unique<Workspace>();
    else runDir = std::make_unique<RunDir>();
    resetState();
    writeCategories(kCategories);
    // 中级 is written with no rows, so choosing it opens a list that leaves both the grid and the
    // entry list empty.
    writePriceList(QStringLiteral("中级"), {});
    writePriceList(kMiddleHigh, kMiddleHighList);
    writePriceList(kHigh, kHighList);
  }
  // The manager is destroyed and pending events settled before the workspace goes and the state is
  // reset, so no window outlives the files it uses.
  ~CatalogueEditor() override {
    if (Form* m = loadedWindow(kManagerName)) destroyWindow(m);
    settle();
    ws.reset();
    resetState();
  }

  CatalogueManagerWindow* openManager() {
    // Loaded with a null parent, so the manager is a top-level window; m() later finds it again by
    // kManagerName.
    return loadWindow<CatalogueManagerWindow>(nullptr, false, kManagerName);
  }
  // Dereferences without a check: call only while the manager is loaded.
  CatalogueManagerWindow& m() { return *static_cast<CatalogueManagerWindow*>(loadedWindow(kManagerName)); }

  void chooseGrade(const QString& grade) { choose(control<QComboBox>(&m(), QStringLiteral("组合框1")), grade); }
  void chooseCategory(const QString& c) { choose(control<QComboBox>(&m(), QStringLiteral("组合框2")), c); }
  QListWidget* list() { return control<QListWidget>(&m(), QStringLiteral("列表框1")); }
  QTableView* grid() { return control<QTableView>(&m(), QStringLiteral("表格1")); }
  // Takes 1-based row and column like TableBinding and converts them; e.g. gridCell(5, 1) reads
  // model index (4, 0).
  QString gridCell(int row, int column) {
    return grid()->model()->data(grid()->model()->index(row - 1, column - 1)).toString();
  }
  // 0 means no current cell; otherwise the 1-based row, comparable with priceList().currentRow().
  int gridCurrentRow() { return grid()->currentIndex().isValid() ? grid()->currentIndex().row() + 1 : 0; }

  // Captions are padded with four spaces on each side, as the opening test shows; the action is
  // triggered directly, without opening the menu.
  void menu(const QString& caption) {
    for (QAction* a : control<QMenu>(&m(), QStringLiteral("数据库操作"))->actions()) {
      if (a->text() == QStringLiteral("    %1    ").arg(caption)) return a->trigger();
    }
    FAIL() << "no menu item " << caption.toStdString();
  }

  Form* dialog(const QString& name) { return loadedWindow(name); }
  // Settling after the click lets the dialog close and its store reach the binding before the test
  // checks anything.
  void press(Form* w, const char* button) { click(control<QPushButton>(w, QString::fromUtf8(button))); settle(); }

  // The user edits a cell of the grid: a double-click opens the editor in place, Enter stores.
  void editGridCell(int row, int column, const QString& text) {
    const QModelIndex at = grid()->model()->index(row - 1, column - 1);
    // The cell is scrolled into view first, because visualRect of a cell out of sight gives no
    // point that can be clicked.
    grid()->scrollTo(at);
    const QPoint centre = grid()->visualRect(at).center();
    // The single click makes the cell current; the double-click then opens the editor, which is
    // the QLineEdit child of the viewport.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, centre);
    auto* editor = grid()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "a double-click edits the cell in place";
    // selectAll makes the typed text replace the cell's old text rather than join it.
    editor->selectAll();
    typeInto(editor, text);
    pressEnter(editor);
    settle();
  }

  std::unique_ptr<Workspace> ws;
  std::unique_ptr<RunDir> runDir;
};

}  // namespace

// A fresh manager with no grade chosen has no price list open, an empty grid and list, three
// grades with 中高级 second, and the categories in file order.
TEST_F(CatalogueEditor, OpensWithCategoriesAndNoPriceList) {
  CatalogueManagerWindow* w = openManager();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Mirodel报价管理器"));
  EXPECT_EQ(w->parentWidget(), nullptr);
  const QList<QAction*> menus = control<QMenuBar>(w, QStringLiteral("菜单栏"))->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus[0]->menu(), w->userConfigMenu());
  EXPECT_EQ(menus[0]->text(), QStringLiteral("用户配置"));
  EXPECT_TRUE(w->userConfigMenu()->actions().isEmpty()) << "the user accounts fill it";
  EXPECT_EQ(menus[1]->text(), QStringLiteral("数据库操作"));
  QStringList items;
  for (QAction* a : menus[1]->menu()->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{QStringLiteral("    添加    "), QStringLiteral("    删除    "), QStringLiteral("    修改    ")}));

  auto* grades = control<QComboBox>(w, QStringLiteral("组合框1"));
  auto* categories = control<QComboBox>(w, QStringLiteral("组合框2"));
  EXPECT_EQ(grades->placeholderText(), QStringLiteral("请选择数据库"));
  EXPECT_EQ(grades->currentIndex(), -1);
  EXPECT_EQ(grades->count(), 3);
  EXPECT_EQ(grades->itemText(1), kMiddleHigh);
  // "选择类别" is also the Class a row gets when 添加 runs with no category chosen, as the add tests
  // show.
  EXPECT_EQ(w->chosenCategoryText(), QStringLiteral("选择类别"));
  QStringList names;
  for (int i = 0; i < categories->count(); ++i) names << categories->itemText(i);
  EXPECT_EQ(names, kCategories);
  EXPECT_FALSE(w->priceList().isOpen());
  EXPECT_EQ(grid()->model()->rowCount(), 0);
  EXPECT_EQ(list()->count(), 0);
  EXPECT_EQ(control<QLabel>(w, QStringLiteral("标签2"))->text(),
            QStringLiteral("注：请先从下面选择数据库再执行添加、修改、删除操作！"));
  EXPECT_EQ(control<QLabel>(w, QStringLiteral("标签1"))->text(), QStringLiteral("数据库预览（可直接双击修改）："));
  EXPECT_NE(control<QStatusBar>(w, QStringLiteral("状态条1")), nullptr);
}

// Each step makes its choice and then checks the listed names, the grid's row count and that no
// entry is selected.
TEST_F(CatalogueEditor, GradeAndCategoryInEitherOrderListTheChosenCategory) {
  struct Step {
    QString grade;     // chosen when not empty
    QString category;  // chosen when not empty
    QStringList listed;
    int gridRows;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"grade before category",
       {{kMiddleHigh, {}, {}, 4},  // the rows whose Class is "选择类别": none
        {{}, QStringLiteral("油漆"), {QStringLiteral("刷乳胶漆"), QStringLiteral("铺地砖")}, 4}}},
      {"category before grade",
       {{{}, QStringLiteral("油漆"), {}, 0},  // no price list yet
        {kHigh, {}, {QStringLiteral("刷乳胶漆")}, 2}}},
      {"another grade keeps the category",
       {{kMiddleHigh, QStringLiteral("泥工"), {QStringLiteral("铺地砖")}, 4},
        {kHigh, {}, {QStringLiteral("铺地砖")}, 2},
        {QStringLiteral("中级"), {}, {}, 0}}},
  };
  // In the first case the grade alone lists rows whose Class is "选择类别" (none), then 油漆 lists 刷乳胶漆
  // and the 油漆 铺地砖 in row order. In the second, with no list open, 油漆 lists nothing until 高级
  // opens.
  for (const auto& c : cases) {
    // In the third case the category stays across grades: 泥工 lists 铺地砖 in 中高级 and 高级, and the
    // empty 中级 lists nothing.
    openManager();
    for (const Step& s : c.steps) {
      if (!s.grade.isEmpty()) chooseGrade(s.grade);
      if (!s.category.isEmpty()) chooseCategory(s.category);
      EXPECT_EQ(list_box::texts(list()), s.listed) << c.what;
      EXPECT_EQ(grid()->model()->rowCount(), s.gridRows) << c.what;
      EXPECT_EQ(list_box::selectedIndex(list()), -1) << c.what;
    }
    // The manager is destroyed between cases so each starts from no choice; the files need no
    // rewrite since these cases store nothing.
    destroyWindow(&m());
    settle();
  }
}

TEST_F(CatalogueEditor, ChoosingANameMakesItsFirstRowCurrentAndRemembersIt) {
  openManager();
  chooseGrade(kMiddleHigh);
  // Traced: 木工's only entry is 石膏板吊顶, row 4. Entry 1 of 油漆 is 铺地砖, whose first row is the 泥工 row
  // 1, not row 3 where it is listed. Entry 0 of 油漆 is 刷乳胶漆, row 2. Grid and binding follow the
  // same row.
  struct Case {
    const char* what;
    QString category;
    int entry;
    int catalogueRow;
    int gridRow;
  } cases[] = {
      {"a name of one row", QStringLiteral("木工"), 0, 4, 4},
      {"listed under 油漆, found in 泥工 first", QStringLiteral("油漆"), 1, 1, 1},
      {"a name of one row again", QStringLiteral("油漆"), 0, 2, 2},
  };
  for (const auto& c : cases) {
    chooseCategory(c.category);
    clickEntry(list(), c.entry);
    EXPECT_EQ(state().CatalogueRow, c.catalogueRow) << c.what;
    EXPECT_EQ(m().priceList().currentRow(), c.gridRow) << c.what;
    EXPECT_EQ(gridCurrentRow(), c.gridRow) << c.what;
  }

  // A name no row carries any more (renamed in the grid after the list was built): row count
  // + 1, and the current row stays.
  chooseCategory(QStringLiteral("木工"));
  // Row 4 is renamed, but the list built before still shows 石膏板吊顶; goTo(2) then sets a current row
  // that the click must leave alone.
  editGridCell(4, 1, QStringLiteral("铝扣板吊顶"));
  ASSERT_TRUE(m().priceList().goTo(2));
  clickEntry(list(), 0);
  // No row carries the name, so the remembered row is the row count plus one: 4 + 1 = 5.
  EXPECT_EQ(state().CatalogueRow, 5);
  EXPECT_EQ(m().priceList().currentRow(), 2);

  // Only a choice in the list sets it: not another grade, not another category, not a new window.
  clickEntry(list(), 0);
  chooseCategory(QStringLiteral("油漆"));
  chooseGrade(kHigh);
  destroyWindow(&m());
  settle();
  openManager();
  EXPECT_EQ(state().CatalogueRow, 5);
}

TEST_F(CatalogueEditor, DeleteRemovesTheRememberedRowAndTheEntry) {
  // row(i) gives row i of the original 中高级 list as the disk holds it, and renamed is row 1 with
  // only its name changed in the grid.
  const auto row = [](int i) { return cells(kMiddleHighList[size_t(i)]); };
  QStringList renamed = row(1);
  renamed[0] = QStringLiteral("刷墙面漆");
  // The cases trace: 刷乳胶漆 removes row 2; 铺地砖 removes the 泥工 row 1; with nothing chosen nothing
  // goes; a renamed row is not found, so no row goes but its entry does; a second 删除 after a
  // delete removes nothing more.
  struct Case {
    const char* what;
    std::function<void()> prepare;  // after 中高级 and 油漆 were chosen
    std::vector<QStringList> rowsLeft;
    QStringList listed;
  } cases[] = {
      {"the chosen entry", [this] { clickEntry(list(), 0); }, {row(0), row(2), row(3)}, {QStringLiteral("铺地砖")}},
      // The first 铺地砖 of the list is the 泥工 row, and that is the one deleted.
      {"a name found in another category", [this] { clickEntry(list(), 1); }, {row(1), row(2), row(3)},
       {QStringLiteral("刷乳胶漆")}},
      {"nothing chosen", [] {}, rowsOf(kMiddleHighList), {QStringLiteral("刷乳胶漆"), QStringLiteral("铺地砖")}},
      {"a name renamed in the grid before it was chosen",
       [this] {
         editGridCell(2, 1, QStringLiteral("刷墙面漆"));
         clickEntry(list(), 0);
       },
       {row(0), renamed, row(2), row(3)}, {QStringLiteral("铺地砖")}},
      {"a second 删除 without a new choice",
       [this] {
         clickEntry(list(), 0);
         menu(QStringLiteral("删除"));
       },
       {row(0), row(2), row(3)}, {QStringLiteral("铺地砖")}},
  };
  for (const auto& c : cases) {
    // Each case rewrites the file, because the case before may have deleted a row from it.
    writePriceList(kMiddleHigh, kMiddleHighList);
    openManager();
    chooseGrade(kMiddleHigh);
    chooseCategory(QStringLiteral("油漆"));
    c.prepare();
    menu(QStringLiteral("删除"));
    // The list loses the deleted entry rather than being rebuilt: after the 泥工 铺地砖 goes, the 油漆
    // 铺地砖 of row 3 is not listed although it still exists.
    EXPECT_EQ(list_box::texts(list()), c.listed) << c.what;
    EXPECT_EQ(list_box::selectedIndex(list()), -1) << c.what;
    EXPECT_EQ(grid()->model()->rowCount(), int(c.rowsLeft.size())) << c.what;
    // The manager is destroyed before the file is read, so the check sees what was stored, not
    // what the window still holds.
    destroyWindow(&m());
    settle();
    EXPECT_EQ(rowsOnDisk(kMiddleHigh), c.rowsLeft) << c.what;
  }
}

TEST_F(CatalogueEditor, AddAppendsTheTypedRowToTheListOpenAtItsConfirmation) {
  const PriceRow typed{QStringLiteral("美缝"), QStringLiteral("米"), QStringLiteral("12元"), QStringLiteral("环氧彩砂"), {}};
  // The Class stored is the text of the disabled box 编辑框1, which is the chosen category or "选择类别";
  // the row goes to whatever grade is open when 按钮1 is pressed, and nowhere when none is.
  struct Case {
    const char* what;
    QString gradeBefore;  // chosen before 添加 ("" none)
    QString category;     // chosen before 添加 ("" none)
    QString gradeMeanwhile;  // chosen while 添加定额窗口 is open
    QString storedIn;        // the price list that takes the row ("" none)
    QString storedClass;
  } cases[] = {
      {"a category chosen", kMiddleHigh, QStringLiteral("泥工"), {}, kMiddleHigh, QStringLiteral("泥工")},
      {"no category chosen", kMiddleHigh, {}, {}, kMiddleHigh, QStringLiteral("选择类别")},
      {"the grade changed meanwhile", kMiddleHigh, QStringLiteral("木工"), kHigh, kHigh, QStringLiteral("木工")},
      {"no grade chosen", {}, QStringLiteral("油漆"), {}, {}, {}},
  };
  for (const auto& c : cases) {
    // Both lists are rewritten each case, since an earlier case may have appended a row to either.
    writePriceList(kMiddleHigh, kMiddleHighList);
    writePriceList(kHigh, kHighList);
    openManager();
    if (!c.gradeBefore.isEmpty()) chooseGrade(c.gradeBefore);
    if (!c.category.isEmpty()) chooseCategory(c.category);
    const QStringList listedBefore = list_box::texts(list());
    menu(QStringLiteral("添加"));
    Form* add = dialog(kAddName);
    ASSERT_NE(add, nullptr) << c.what;
    EXPECT_EQ(add->parentWidget(), &m());
    EXPECT_EQ(add->windowTitle(), QStringLiteral("添加"));
    auto* category = control<QLineEdit>(add, QStringLiteral("编辑框1"));
    EXPECT_EQ(category->text(), c.category.isEmpty() ? QStringLiteral("选择类别") : c.category) << c.what;
    EXPECT_FALSE(category->isEnabled());
    // The boxes are given in their own order: 编辑框2 unit, 编辑框3 name, 编辑框4 price; arts go into the
    // plain-text 编辑框5.
    retypeEach({control<QLineEdit>(add, QStringLiteral("编辑框2")), control<QLineEdit>(add, QStringLiteral("编辑框3")),
                control<QLineEdit>(add, QStringLiteral("编辑框4"))},
               {typed.unit, typed.name, typed.price});
    control<QPlainTextEdit>(add, QStringLiteral("编辑框5"))->setPlainText(typed.arts);
    if (!c.gradeMeanwhile.isEmpty()) chooseGrade(c.gradeMeanwhile);
    press(add, "按钮1");
    EXPECT_FALSE(isLoaded(kAddName)) << c.what;
    // Only checked when no grade was chosen meanwhile, since choosing a grade rebuilds the list.
    if (c.gradeMeanwhile.isEmpty()) {
      EXPECT_EQ(list_box::texts(list()), listedBefore) << "the list is not rebuilt";
    }
    destroyWindow(&m());
    settle();
    // Both files are checked, so a row stored in the wrong list, or stored twice, fails one of
    // them.
    for (const auto& [grade, list] : {std::pair{kMiddleHigh, kMiddleHighList}, std::pair{kHigh, kHighList}}) {
      std::vector<QStringList> expected = rowsOf(list);
      if (grade == c.storedIn) expected.push_back({typed.name, typed.unit, typed.price, typed.arts, c.storedClass});
      EXPECT_EQ(rowsOnDisk(grade), expected) << c.what << " " << grade.toStdString();
    }
  }
}

// With only a name typed, the row appears at once as grid row 5 with Class "选择类别", but enters the
// list only when a grade choice rebuilds it; 按钮2 closes without adding anything.
TEST_F(CatalogueEditor, AddShowsInTheGridAndAfterTheNextChoiceInTheList) {
  openManager();
  chooseGrade(kMiddleHigh);  // no category: the new row's Class is "选择类别"
  menu(QStringLiteral("添加"));
  Form* add = dialog(kAddName);
  typeInto(control<QLineEdit>(add, QStringLiteral("编辑框3")), QStringLiteral("拆旧"));
  press(add, "按钮1");
  EXPECT_EQ(grid()->model()->rowCount(), 5);
  EXPECT_EQ(gridCell(5, 1), QStringLiteral("拆旧"));
  EXPECT_EQ(gridCell(5, 5), QStringLiteral("选择类别"));
  EXPECT_EQ(list()->count(), 0);
  chooseGrade(kMiddleHigh);  // the same grade again reopens it and lists "选择类别"
  EXPECT_EQ(list_box::texts(list()), QStringList{QStringLiteral("拆旧")});

  menu(QStringLiteral("添加"));
  typeInto(control<QLineEdit>(dialog(kAddName), QStringLiteral("编辑框3")), QStringLiteral("不要"));
  press(dialog(kAddName), "按钮2");  // 取消
  EXPECT_FALSE(isLoaded(kAddName));
  EXPECT_EQ(grid()->model()->rowCount(), 5);
}

class ModifyRow : public CatalogueEditor {
 protected:
  // Both helpers find 修改项目窗口 again on each call, so they hold only while that dialog is loaded.
  QLineEdit* box(const char* name) { return control<QLineEdit>(dialog(kModifyName), QString::fromUtf8(name)); }
  QPlainTextEdit* arts() { return control<QPlainTextEdit>(dialog(kModifyName), QStringLiteral("编辑框11")); }
  // 编辑框1 Class, 14 Unit, 13 PName, 12 Price, 11 Arts.
  QStringList boxes() {
    // Reads the boxes in price-list column order, so the result compares directly with cells() of
    // a row.
    return {box("编辑框13")->text(), box("编辑框14")->text(), box("编辑框12")->text(), arts()->toPlainText(),
            box("编辑框1")->text()};
  }
};

// 油漆's entry 1 remembers the 泥工 row 1, which the dialog shows in full. 按钮1 stores the new name,
// price and arts and keeps unit and Class; 按钮2 changes neither grid nor file.
TEST_F(ModifyRow, ShowsTheRememberedRowAndStoresOnlyOnConfirm) {
  struct Case {
    const char* what;
    const char* button;
    bool stored;
  } cases[] = {{"确定", "按钮1", true}, {"取消", "按钮2", false}};
  for (const auto& c : cases) {
    writePriceList(kMiddleHigh, kMiddleHighList);
    openManager();
    chooseGrade(kMiddleHigh);
    chooseCategory(QStringLiteral("油漆"));
    clickEntry(list(), 1);  // 铺地砖: row 1
    menu(QStringLiteral("修改"));
    Form* modify = dialog(kModifyName);
    ASSERT_NE(modify, nullptr);
    EXPECT_EQ(modify->parentWidget(), &m());
    EXPECT_EQ(modify->windowTitle(), QStringLiteral("修改项目"));
    EXPECT_EQ(boxes(), cells(kMiddleHighList[0])) << c.what;
    EXPECT_FALSE(box("编辑框1")->isEnabled());
    retypeEach({box("编辑框12"), box("编辑框13")}, {QStringLiteral("88"), QStringLiteral("铺仿古砖")});
    arts()->setPlainText(QStringLiteral("水泥砂浆铺贴\n含找平"));
    press(modify, c.button);
    EXPECT_FALSE(isLoaded(kModifyName)) << c.what;
    // The grid shows the stored price at once, before the file is read back.
    EXPECT_EQ(gridCell(1, 3), c.stored ? QStringLiteral("88") : QStringLiteral("80")) << c.what;
    destroyWindow(&m());
    settle();
    std::vector<QStringList> expected = rowsOf(kMiddleHighList);
    if (c.stored) expected[0] = {QStringLiteral("铺仿古砖"), QStringLiteral("平米"), QStringLiteral("88"),
                                 QStringLiteral("水泥砂浆铺贴\n含找平"), QStringLiteral("泥工")};
    EXPECT_EQ(rowsOnDisk(kMiddleHigh), expected) << c.what;
  }
}

// A CatalogueRow that names no row of the open list (nothing chosen since start, a name not
// found, no grade chosen, a shorter list) shows empty boxes, and 确定 stores nothing anywhere.
TEST_F(ModifyRow, ARowThatDoesNotExistShowsNothingAndStoresNothing) {
  // Traced: 0 was never set by a choice; 5 is 中高级's four rows plus one; 1 has no list open; 3 is
  // past 高级's two rows. Each shows five empty boxes, and both files stay as written.
  struct Case {
    const char* what;
    QString grade;
    int catalogueRow;
  } cases[] = {
      {"nothing chosen since start", kMiddleHigh, 0},
      {"a name not found", kMiddleHigh, 5},
      {"no grade chosen", {}, 1},
      {"a row of a longer list", kHigh, 3},
  };
  for (const auto& c : cases) {
    openManager();
    if (!c.grade.isEmpty()) chooseGrade(c.grade);
    // Set directly to reach values a list choice would give, without building each situation by
    // hand.
    state().CatalogueRow = c.catalogueRow;
    menu(QStringLiteral("修改"));
    EXPECT_EQ(boxes(), QStringList(5, QString())) << c.what;
    retypeEach({box("编辑框13"), box("编辑框12")}, {QStringLiteral("新项目"), QStringLiteral("9")});
    press(dialog(kModifyName), "按钮1");
    EXPECT_FALSE(isLoaded(kModifyName)) << c.what;
    destroyWindow(&m());
    settle();
    EXPECT_EQ(rowsOnDisk(kMiddleHigh), rowsOf(kMiddleHighList)) << c.what;
    EXPECT_EQ(rowsOnDisk(kHigh), rowsOf(kHighList)) << c.what;
  }
}

// The remembered number, not the name, follows the grade: row 2 of 高级 is its 铺地砖 at 120, although
// 刷乳胶漆 was chosen in 中高级.
TEST_F(ModifyRow, AfterAGradeChangeOpensThatRowOfTheListOpenNow) {
  openManager();
  chooseGrade(kMiddleHigh);
  chooseCategory(QStringLiteral("油漆"));
  clickEntry(list(), 0);  // 刷乳胶漆: row 2 of 中高级
  chooseGrade(kHigh);
  menu(QStringLiteral("修改"));
  EXPECT_EQ(boxes(), cells(kHighList[1]));
}

// Deleting a row above the one 修改项目窗口 is open on moves that row up: what is typed still
// goes into it, never into the row that took its number. Deleting its own row leaves nothing
// to store into.
TEST_F(ModifyRow, ADeleteInTheManagerNeverSendsTypedTextsIntoAnotherRow) {
  // The first case opens the dialog on row 3; deleting row 1 moves that row to 2, and 99 is stored
  // there. The second opens on row 2 and deletes it, so the remaining three rows are unchanged.
  struct Case {
    const char* what;
    int deletedEntry;  // of 油漆's list: 0 刷乳胶漆 (row 2), 1 铺地砖 (row 1)
    std::vector<QStringList> expected;
  } cases[] = {
      {"a row above", 1,
       {cells(kMiddleHighList[1]),
        {QStringLiteral("铺地砖"), QStringLiteral("平米"), QStringLiteral("99"), QStringLiteral("瓷砖胶铺贴"), QStringLiteral("油漆")},
        cells(kMiddleHighList[3])}},
      {"its own row", 0, {cells(kMiddleHighList[0]), cells(kMiddleHighList[2]), cells(kMiddleHighList[3])}},
  };
  for (const auto& c : cases) {
    writePriceList(kMiddleHigh, kMiddleHighList);
    openManager();
    chooseGrade(kMiddleHigh);
    // The dialog opens on this row before the list is built; the later click moves CatalogueRow to
    // the row to be deleted, so only the row the dialog holds decides where 99 goes.
    state().CatalogueRow = c.deletedEntry == 1 ? 3 : 2;
    menu(QStringLiteral("修改"));
    retypeEach({box("编辑框12")}, {QStringLiteral("99")});
    chooseCategory(QStringLiteral("油漆"));
    clickEntry(list(), c.deletedEntry);
    menu(QStringLiteral("删除"));
    press(dialog(kModifyName), "按钮1");
    destroyWindow(&m());
    settle();
    EXPECT_EQ(rowsOnDisk(kMiddleHigh), c.expected) << c.what;
  }
}

// A right click both selects the entry under the pointer, remembering 刷乳胶漆's row 2, and pops up
// 数据库操作 as the active pop-up.
TEST_F(CatalogueEditor, TheRightButtonOverTheListPopsUpTheDatabaseMenu) {
  openManager();
  chooseGrade(kMiddleHigh);
  chooseCategory(QStringLiteral("油漆"));
  clickEntry(list(), 0, Qt::RightButton);
  auto* dbMenu = control<QMenu>(&m(), QStringLiteral("数据库操作"));
  EXPECT_TRUE(dbMenu->isVisible());
  EXPECT_EQ(QApplication::activePopupWidget(), dbMenu);
  // The entry under the button is the chosen one, so the menu acts on it.
  EXPECT_EQ(list_box::selectedIndex(list()), 0);
  EXPECT_EQ(state().CatalogueRow, 2);
  // The menu is hidden first, because an open pop-up would take the next click instead of the
  // list.
  dbMenu->hide();
  settle();
  clickEntry(list(), 0, Qt::LeftButton);
  EXPECT_FALSE(dbMenu->isVisible()) << "the left button pops up nothing";
}

// One price list held by several bindings: what one stores, the others show.
class SharedPriceList : public CatalogueEditor {
 protected:
  // Built with the main window, so a quote and the item picker can hold the same price list as the
  // manager.
  SharedPriceList() : CatalogueEditor(/*withMainWindow=*/true) {}
};

TEST_F(SharedPriceList, APriceChangedInTheGridIsThePriceThePickerAdds) {
  // The grade is set before the quote opens, so the picker opened next works on 中高级.
  state().PriceGrade = kMiddleHigh;
  ws->openQuote(QStringLiteral("李四"), {});
  click(ws->controls().addItemButton);  // the picker holds the price list before the edit
  Form* picker = loadedWindow<AddItemWindow>();
  ASSERT_NE(picker, nullptr);
  openManager();
  chooseGrade(kMiddleHigh);
  // Row 2 is 刷乳胶漆, priced 25 on disk; the picker, already open, must add it at 27.5, and the
  // quote's column 4 holds the price.
  editGridCell(2, 3, QStringLiteral("27.5"));
  EXPECT_EQ(gridCell(2, 3), QStringLiteral("27.5"));

  choose(control<QComboBox>(picker, QStringLiteral("项目类别组合框")), QStringLiteral("油漆"));
  clickEntry(control<QListWidget>(picker, QStringLiteral("项目名称列表框")), 0);
  click(control<QPushButton>(picker, QStringLiteral("添加按钮")));
  TableBinding quote;
  quote.setFile(QuoteTablePath(QStringLiteral("李四")));
  ASSERT_EQ(quote.rowCount(), 1);
  EXPECT_EQ(quote.cell(1, 1), QStringLiteral("刷乳胶漆"));
  EXPECT_EQ(quote.cell(1, 4), QStringLiteral("27.5"));
}

// A separate binding stores 101 as row 3's price (95 before); sending WindowActivate to the
// manager makes its model emit dataChanged and the grid show 101.
TEST_F(SharedPriceList, WhatAnotherBindingStoredShowsWhenTheManagerIsActivated) {
  openManager();
  chooseGrade(kMiddleHigh);
  TableBinding other;  // as 修改项目窗口 or a re-pricing holds the file
  other.setFile(files::systemTablePath(kMiddleHigh));
  ASSERT_TRUE(other.setCell(3, 3, QStringLiteral("101")));
  QSignalSpy repainted(grid()->model(), &QAbstractItemModel::dataChanged);
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&m(), &activate);
  EXPECT_FALSE(repainted.isEmpty());
  EXPECT_EQ(gridCell(3, 3), QStringLiteral("101"));
}

namespace {

// Ctrl+V into the box at its cursor, as a user pastes.
void pasteInto(QWidget* box, const QString& text) {
  // Setting the clipboard and pressing Ctrl+V sends the paste through the box's own handling, as a
  // user's paste would.
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

// The header texts match the labels of the dialogs' boxes and follow the file's column order.
TEST_F(CatalogueEditor, TheGridsColumnsReadAsTheDialogsLabelThem) {
  openManager();
  chooseGrade(kMiddleHigh);
  QStringList headers;
  for (int c = 0; c < grid()->model()->columnCount(); ++c)
    headers << grid()->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{QStringLiteral("项目名称"), QStringLiteral("单位"), QStringLiteral("单价"),
                                  QStringLiteral("工艺"), QStringLiteral("项目类别")}));
}

// 添加定额窗口's and 修改项目窗口's boxes and the grid's editor take what the column holds
// (PName 50, Unit 4, Price 20 GBK bytes): typing stops at the limit, a paste keeps its longest
// beginning that fits, and what is shown is what is stored.
TEST_F(CatalogueEditor, BoxesAndTheGridEditorTakeWhatTheColumnHolds) {
  // Byte counts as GBK gives them, ASCII 1 and each Chinese character 2. Unit 4: 平方米 (6) keeps 平方;
  // m2平方 (6) keeps m2平; m plus 平方米 keeps m平 (3); abc leaves 1 byte, too few for 平. Name 50: 27
  // characters (54) keep 25; a plus 27 keeps a and 24 (49). Price 20: 22 digits keep 20.
  enum Where { kAdd, kModify, kGrid };
  const QString name27 = QString(27, QChar(u'砌'));
  const struct {
    int column;  // of the price list
    QString typed, pasted, kept;
    const char* what;
  } limits[] = {
      {2, QStringLiteral("平方米"), {}, QStringLiteral("平方"), "a unit of 6 bytes, typed"},
      {2, QStringLiteral("m2平方"), {}, QStringLiteral("m2平"), "ASCII and Chinese to the limit"},
      {2, QStringLiteral("m"), QStringLiteral("平方米"), QStringLiteral("m平"), "a paste after a letter"},
      {2, QStringLiteral("abc"), QStringLiteral("平"), QStringLiteral("abc"), "a paste where one byte is left"},
      {1, name27, {}, name27.left(25), "a 27-character name, typed"},
      {1, QStringLiteral("a"), name27, QStringLiteral("a") + name27.left(24), "a pasted name one byte too long"},
      {3, {}, QStringLiteral("1234567890123456789012"), QStringLiteral("12345678901234567890"), "a long price, pasted"},
  };
  // The line edits of the price-list columns 1 PName, 2 Unit, 3 Price in each dialog.
  const std::map<int, const char*> addBoxes = {{1, "编辑框3"}, {2, "编辑框2"}, {3, "编辑框4"}};
  const std::map<int, const char*> modifyBoxes = {{1, "编辑框13"}, {2, "编辑框14"}, {3, "编辑框12"}};
  // Every limit is tried in all three places, each on a freshly written file and a fresh manager,
  // so one store cannot affect the next.
  for (Where where : {kAdd, kModify, kGrid}) {
    for (const auto& c : limits) {
      SCOPED_TRACE(std::string(c.what) + (where == kAdd ? " in 添加定额窗口" : where == kModify ? " in 修改项目窗口" : " in the grid"));
      writePriceList(kMiddleHigh, kMiddleHighList);
      openManager();
      chooseGrade(kMiddleHigh);
      QLineEdit* box = nullptr;
      Form* dialogShown = nullptr;
      if (where == kGrid) {
        // In the grid the editor of row 1's cell is used; the dialogs get CatalogueRow 1, so 修改
        // also works on row 1.
        const QPoint centre = grid()->visualRect(grid()->model()->index(0, c.column - 1)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, centre);
        box = grid()->viewport()->findChild<QLineEdit*>();
      } else {
        state().CatalogueRow = 1;
        menu(where == kAdd ? QStringLiteral("添加") : QStringLiteral("修改"));
        dialogShown = dialog(where == kAdd ? kAddName : kModifyName);
        ASSERT_NE(dialogShown, nullptr);
        box = control<QLineEdit>(dialogShown, QString::fromUtf8((where == kAdd ? addBoxes : modifyBoxes).at(c.column)));
      }
      ASSERT_NE(box, nullptr);
      // Cleared first, so the dialog's or the cell's old text does not use up part of the limit.
      box->clear();
      if (!c.typed.isEmpty()) typeInto(box, c.typed);
      if (!c.pasted.isEmpty()) pasteInto(box, c.pasted);
      EXPECT_EQ(box->text(), c.kept);
      // Enter stores the grid edit; 按钮1 stores the dialog's row, with 添加 appending a row even
      // though only one box was filled.
      if (where == kGrid) pressEnter(box);
      else press(dialogShown, "按钮1");
      settle();
      destroyWindow(&m());
      settle();
      const std::vector<QStringList> rows = rowsOnDisk(kMiddleHigh);
      // 添加 appends, so its row is the last; 修改 and the grid change row 1, the first.
      const QStringList& stored = where == kAdd ? rows.back() : rows.front();
      ASSERT_EQ(rows.size(), kMiddleHighList.size() + (where == kAdd ? 1 : 0));
      EXPECT_EQ(stored[c.column - 1], c.kept) << "stored as shown";
    }
  }
}

// Tab leaves the craft box of either dialog for 确定, and types nothing into it.
TEST_F(CatalogueEditor, TabLeavesTheCraftBoxOfEitherDialog) {
  openManager();
  chooseGrade(kMiddleHigh);
  state().CatalogueRow = 1;
  const struct {
    QString caption, window;
    const char* arts;
  } dialogs[] = {{QStringLiteral("添加"), kAddName, "编辑框5"}, {QStringLiteral("修改"), kModifyName, "编辑框11"}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.window.toStdString());
    menu(d.caption);
    Form* w = dialog(d.window);
    ASSERT_NE(w, nullptr);
    // The dialog is activated and the test waits for it, because key events only reach the focused
    // widget of the active window.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto* arts = control<QPlainTextEdit>(w, QString::fromUtf8(d.arts));
    arts->clear();
    typeInto(arts, QStringLiteral("轻钢龙骨"));
    ASSERT_EQ(QApplication::focusWidget(), arts);
    // Tab must move focus to 按钮1 and leave the arts text as typed; 按钮2 then closes the dialog
    // without storing.
    QTest::keyClick(arts, Qt::Key_Tab);
    EXPECT_EQ(arts->toPlainText(), QStringLiteral("轻钢龙骨"));
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>(w, QStringLiteral("按钮1")));
    press(w, "按钮2");
  }
}

// Both dialogs open in the middle of the manager, wholly on the screen, below its menus.
TEST_F(CatalogueEditor, TheRowDialogsOpenOverTheMiddleOfTheManager) {
  // Two screen sizes are tried; each dialog must lie wholly on the screen, have a centre within 4
  // pixels (Manhattan) of the manager's, and a top below the bottom of the menu bar in screen
  // coordinates.
  for (const QSize screenSize : {QSize(1024, 768), QSize(800, 600)}) {
    screen::setSizeForTests(screenSize);
    openManager();
    chooseGrade(kMiddleHigh);
    state().CatalogueRow = 1;
    const QRect manager = m().frameGeometry();
    auto* menuBar = control<QMenuBar>(&m(), QStringLiteral("菜单栏"));
    const int menusBottom = menuBar->mapToGlobal(QPoint(0, menuBar->height())).y();
    for (const auto& [caption, name] : {std::pair{QStringLiteral("添加"), kAddName}, std::pair{QStringLiteral("修改"), kModifyName}}) {
      SCOPED_TRACE(name.toStdString() + " on " + std::to_string(screenSize.width()));
      menu(caption);
      Form* w = dialog(name);
      ASSERT_NE(w, nullptr);
      const QRect placed = w->frameGeometry();
      EXPECT_TRUE(QRect(QPoint(0, 0), screenSize).contains(placed));
      EXPECT_LE((placed.center() - manager.center()).manhattanLength(), 4)
          << placed.x() << "," << placed.y() << " over " << manager.x() << "," << manager.y();
      EXPECT_GT(placed.top(), menusBottom) << "the manager's menus stay in sight";
      press(w, "按钮2");
    }
    destroyWindow(&m());
    settle();
  }
  // An empty size restores the real screen size for the tests that follow.
  screen::setSizeForTests({});
}
