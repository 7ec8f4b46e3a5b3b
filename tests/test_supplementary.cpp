// 补充定额窗口: listing the supplementary rows, showing one, saving and deleting rows, and
// adding the selected row to 主窗口's quote as an entry marked "附加-" and a quote row.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "catalogue/supplementary_items.h"
#include "catalogue/ui/supplementary_window.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/window.h"
#include "tests/support/quote_roads.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvano;
using namespace tarvano::test;

namespace {

// Source literals are UTF-8, so every caption and name in these tests goes through fromUtf8.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kCustomer = S("示例客户");
// The shipped supplementary list, in table order.
const QStringList kShippedNames = {S("成品保护"), S("材料搬运费（无电梯）"), S("空调孔开孔"), S("开荒保洁")};

// Each test starts with a quote for kCustomer that already holds one row, 拆旧, with CustomerRow at
// 1. It also starts with 补充定额窗口 opened through 主窗口's button. So the item list starts at one entry,
// and a row added by 添加 becomes quote row 2.
class Supplementary : public ::testing::Test {
 protected:
  Supplementary() {
    ws.openQuote(kCustomer, {{S("拆旧"), S("10"), {}, {}}});
    state().CustomerRow = 1;
    window = open();
  }
  // Removes the window a test left loaded; settle lets the deferred deletions run before the
  // workspace goes away.
  ~Supplementary() override {
    destroyLoadedWindow<SupplementaryWindow>();
    settle();
  }

  MainControls& w() { return ws.controls(); }
  // Returns whatever window is loaded after the click, so a second call while the window is open
  // returns the same pointer.
  SupplementaryWindow* open() {
    click(control<QPushButton>(&w().window, S("添加补充项目按钮")));
    return loadedWindow<SupplementaryWindow>();
  }
  QListWidget* list() { return control<QListWidget>(window, S("列表框1")); }
  // Only 编辑框1 to 编辑框3 are line edits; 编辑框4 is a plain text edit and is reached through artsBox.
  QLineEdit* box(int k) { return control<QLineEdit>(window, QStringLiteral("编辑框%1").arg(k)); }
  QPlainTextEdit* artsBox() { return control<QPlainTextEdit>(window, S("编辑框4")); }
  // Buttons are looked up by caption; the first match wins, and null comes back when none has it.
  QPushButton* button(const char* caption) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
      if (b->text() == S(caption)) return b;
    return nullptr;
  }
  // The four boxes' texts, 编辑框1 … 编辑框4.
  QStringList boxes() { return {box(1)->text(), box(2)->text(), box(3)->text(), artsBox()->toPlainText()}; }
  // Table rows count from 1 while list positions count from 0, so list entry k shows row k+1.
  QStringList row(int r) { return tableRow(SupplementaryTablePath(), r); }
  // The window in front with the keyboard, as the user's click on it leaves it.
  void activate() {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  int rows() { return tableRowCount(SupplementaryTablePath()); }

  Workspace ws;
  SupplementaryWindow* window = nullptr;
};

}  // namespace

TEST_F(Supplementary, OpensBesideTheMainWindowListingEveryNameInTableOrder) {
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), S("补充定额"));
  EXPECT_EQ(window->parentWidget(), &w().window);
  EXPECT_EQ(window->windowModality(), Qt::NonModal);
  EXPECT_EQ(list_box::texts(list()), kShippedNames);
  EXPECT_EQ(list_box::selectedIndex(list()), -1);
  EXPECT_EQ(boxes(), QStringList({{}, {}, {}, {}}));
  EXPECT_EQ(open(), window) << "the button raises the window already open";
  EXPECT_EQ(list()->count(), kShippedNames.size());
}

// Entry 2 is the third shipped name, so the boxes show table row 3. 新建 then empties the boxes but
// leaves that entry selected.
TEST_F(Supplementary, ChoosingAnEntryShowsItsRowAndNewEmptiesTheBoxes) {
  clickEntry(list(), 2);
  EXPECT_EQ(boxes(), row(3).mid(0, 4));
  EXPECT_EQ(boxes()[0], S("空调孔开孔"));

  click(button("新建"));
  EXPECT_EQ(boxes(), QStringList({{}, {}, {}, {}}));
  EXPECT_EQ(list_box::selectedIndex(list()), 2);
}

// Letters are dropped as they are typed, so "12a.5x" leaves "12.5".
TEST_F(Supplementary, ThePriceBoxTakesNumbersOnly) {
  typeInto(box(3), S("12a.5x"));
  EXPECT_EQ(box(3)->text(), S("12.5"));
}

// Two saves with entry 0 shown append rows 5 and 6 after the four shipped rows. Each appended row
// holds the four box texts plus 附加 and leaves row 1 at 600. After 新建, a save still appends, this
// time an all-empty row 7.
TEST_F(Supplementary, SaveAppendsARowOfTheBoxesEveryTime) {
  clickEntry(list(), 0);
  retypeEach({box(3)}, {S("650")});
  const QStringList four = boxes();

  click(button("保存"));
  click(button("保存"));

  ASSERT_EQ(rows(), 6);
  for (int r : {5, 6}) EXPECT_EQ(row(r), four + QStringList({S("附加")})) << "row " << r;
  EXPECT_EQ(row(1)[2], S("600")) << "the row shown is not changed";
  EXPECT_EQ(list_box::texts(list()), kShippedNames + QStringList({four[0], four[0]}));
  EXPECT_EQ(list_box::selectedIndex(list()), -1);
  EXPECT_EQ(boxes(), four);

  click(button("新建"));
  click(button("保存"));
  EXPECT_EQ(row(7), QStringList({{}, {}, {}, {}, S("附加")}));
}

// The second 成品保护 sits at list position 4. Deleting there leaves row 1 at 600, which shows
// deletion goes by position and not by name.
TEST_F(Supplementary, DeleteTakesTheRowAtTheSelectedPositionWithoutAsking) {
  MessageBoxes asked;
  clickEntry(list(), 0);
  retypeEach({box(3)}, {S("650")});
  click(button("保存"));  // a second 成品保护, last

  clickEntry(list(), 4);
  click(button("删除"));

  EXPECT_TRUE(asked.shown().empty());
  ASSERT_EQ(rows(), 4);
  EXPECT_EQ(row(1)[0], S("成品保护"));
  EXPECT_EQ(row(1)[2], S("600")) << "the first of the two names stays";
  EXPECT_EQ(list_box::texts(list()), kShippedNames);
  EXPECT_EQ(list_box::selectedIndex(list()), -1);
  EXPECT_EQ(boxes()[2], S("650")) << "the boxes keep the deleted row's texts";
}

// 添加 takes the selected row, table row 3, not the box texts typed after 新建. The new quote row has
// 27 columns: the row's name, 附加, unit, price, an empty column, and the craft text. The 21 part
// columns after those stay empty.
TEST_F(Supplementary, AddPutsTheSelectedRowIntoTheQuoteUnderItsOwnName) {
  clickEntry(list(), 2);
  click(button("新建"));
  typeInto(box(1), S("别的名字"));

  click(button("添加"));

  ASSERT_EQ(w().itemList->count(), 2);
  EXPECT_EQ(w().itemList->item(1)->text(), S("附加-空调孔开孔"));
  const QStringList source = row(3);
  const QStringList quoteRow = tableRow(QuoteTablePath(kCustomer), 2);
  // Columns 6 to 26 are reported as parts 1 to 21.
  ASSERT_EQ(quoteRow.size(), 27);
  EXPECT_EQ(quoteRow.mid(0, 6), QStringList({source[0], S("附加"), source[1], source[2], QString(), source[3]}));
  for (int c = 6; c < 27; ++c) EXPECT_EQ(quoteRow[c], QString()) << "part" << c - 5;
  EXPECT_EQ(loadedWindow(S("补充定额窗口")), window) << "the window stays open";
  EXPECT_EQ(list_box::selectedIndex(list()), 2);

  click(button("添加"));
  EXPECT_EQ(w().itemList->count(), 3);
  EXPECT_EQ(tableRowCount(QuoteTablePath(kCustomer)), 3);
}

// The cases run one after another in the same fixture. The third case selects an entry and then
// closes the quote with 退出 before 添加 is pressed.
TEST_F(Supplementary, NothingIsAddedOrDeletedWithoutASelectionOrWithoutAQuote) {
  struct Case {
    const char* what;
    const char* button;
    bool select;
    bool closeQuote;
  } cases[] = {
      {"添加 with nothing selected", "添加", false, false},
      {"删除 with nothing selected", "删除", false, false},
      {"添加 after 退出 closed the quote", "添加", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.select) clickEntry(list(), 1);
    if (c.closeQuote) click(w().exitButton);
    // The snapshots are taken after each case's setup, so only the button press is measured
    // against them.
    const QByteArray listBefore = files::readFile(SupplementaryTablePath()).value_or(QByteArray());
    const QByteArray quoteBefore = files::readFile(QuoteTablePath(kCustomer)).value_or(QByteArray());

    click(button(c.button));

    EXPECT_EQ(files::readFile(SupplementaryTablePath()), listBefore);
    EXPECT_EQ(files::readFile(QuoteTablePath(kCustomer)), quoteBefore);
    EXPECT_EQ(w().itemList->count(), 1);
    EXPECT_EQ(list_box::texts(list()), kShippedNames);
  }
}

// The first pass nulls window after closing it, so the second pass reopens it before using the
// close box.
TEST_F(Supplementary, ClosingClosesTheWindowsTable) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "关闭");
    if (!window) window = open();
    ASSERT_TRUE(window->binding().isOpen());
    if (closeBox) window->close();
    else click(button("关闭"));
    EXPECT_FALSE(window->binding().isOpen());
    EXPECT_EQ(loadedWindow(S("补充定额窗口")), nullptr);
    settle();
    window = nullptr;
  }
}

namespace {
// Ctrl+V into the box at its cursor, as a user pastes.
void pasteInto(QWidget* box, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  focus::give(box);
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}
}  // namespace

// Each box takes what its column holds (PName 50, Unit 4, Price 20 GBK bytes): typing stops at
// the limit and a paste keeps its longest beginning that fits, so 保存 stores what is shown.
TEST_F(Supplementary, BoxesTakeWhatTheirColumnHoldsAndSaveStoresWhatTheyShow) {
  // Each 砌 takes 2 GBK bytes, so 27 of them make 54 bytes. The 50-byte name keeps 25 of them, or
  // 24 after a leading "a" (1 + 48 = 49; a 25th would reach 51).
  const QString name27 = QString(27, QChar(u'砌'));
  const struct {
    const char* what;
    int box;
    QString typed;   // typed first
    QString pasted;  // then pasted at the end
    QString kept;
  } cases[] = {
      {"a Chinese unit of 6 bytes, typed", 2, S("平方米"), {}, S("平方")},
      {"ASCII and Chinese to the limit, typed", 2, S("m2平方"), {}, S("m2平")},
      {"ASCII over the limit, typed", 2, S("abcde"), {}, S("abcd")},
      {"a paste after a typed character", 2, S("米"), S("平方米"), S("米平")},
      {"a paste where one byte is left", 2, S("abc"), S("平方"), S("abc")},
      {"a paste where two are left", 2, S("ab"), S("平方"), S("ab平")},
      {"a 27-character name, typed", 1, name27, {}, name27.left(25)},
      {"a 27-character name, pasted", 1, {}, name27, name27.left(25)},
      {"a pasted name one byte too long", 1, S("a"), name27, S("a") + name27.left(24)},
      {"a long price, pasted", 3, {}, S("12345678901234567890.5"), S("12345678901234567890")},
      {"letters in a pasted price", 3, {}, S("12a"), {}},
  };
  // Each case starts from 新建 and saves, so the row checked is always the last one, in the column
  // matching the box.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    click(button("新建"));
    if (!c.typed.isEmpty()) typeInto(box(c.box), c.typed);
    if (!c.pasted.isEmpty()) pasteInto(box(c.box), c.pasted);
    EXPECT_EQ(box(c.box)->text(), c.kept);
    click(button("保存"));
    EXPECT_EQ(row(rows())[c.box - 1], c.kept) << "stored as shown";
  }
}

// Tab leaves the craft box for the buttons, and Shift+Tab comes back; neither types a tab.
TEST_F(Supplementary, TabLeavesTheCraftBoxWithoutTypingIntoIt) {
  // The window has to be active before the Tab presses; Tab must move focus to 新建 and leave the
  // craft text unchanged.
  activate();
  typeInto(artsBox(), S("防水涂料两遍"));
  ASSERT_TRUE(artsBox()->hasFocus());
  QTest::keyClick(artsBox(), Qt::Key_Tab);
  EXPECT_EQ(artsBox()->toPlainText(), S("防水涂料两遍"));
  EXPECT_EQ(QApplication::focusWidget(), button("新建"));
  QTest::keyClick(button("新建"), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), artsBox());
  EXPECT_EQ(artsBox()->toPlainText(), S("防水涂料两遍"));
}
