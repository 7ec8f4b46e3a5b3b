// 客户窗口 driven as a user does: the list, 查找, choosing rows, opening the chosen customer
// in 客户信息窗口, deleting a customer, and 取消.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "customers/ui/customer_dialog.h"
#include "customers/ui/customer_list_window.h"
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "tests/support/customer_list_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/ui_helpers.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tarvano;
using namespace tarvano::test;

namespace {

const QString kSample = QStringLiteral("示例客户");

// Returns the top-level index of the first selected row, or -1 when nothing is selected. List
// indices count from 0, while state().CustomerRow counts master rows from 1, so list index 2 (李四)
// pairs with CustomerRow 3.
int selectedIndex(const QTreeWidget* list) {
  const auto rows = list->selectedItems();
  return rows.isEmpty() ? -1 : list->indexOfTopLevelItem(rows.constFirst());
}

// A row counts as marked when column 0 carries a non-null icon. The 查找 tests expect a found row to
// get this icon and the previous row to lose it.
bool marked(const QTreeWidget* list, int index) { return !list->topLevelItem(index)->icon(0).isNull(); }

// Gives null when no CustomerDialog is loaded, which lets the refusal tests check that nothing was
// opened.
CustomerDialog* loadedDialog() {
  return loadedWindow<CustomerDialog>();
}

}  // namespace

TEST_F(CustomerListTest, ListsEveryCustomerInTableOrderWithNothingSelected) {
  CustomerListWindow* w = openList();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("客户"));
  EXPECT_EQ(w->parentWidget(), &ws.window());
  // Opening the list puts the dialog mode into the existing-customer mode; the opening tests rely
  // on this when they expect the dialog's name box to be disabled.
  EXPECT_EQ(state().CustomerDialogMode, kExistingCustomerMode);
  QTreeWidget* list = control<QTreeWidget>(w, QStringLiteral("超级列表框1"));
  // Rows follow master-table order: the sample customer first, then the fixture's 张, 李 and 王 rows,
  // so 张 sits at list index 1.
  ASSERT_EQ(captions(list), (QStringList{kSample, zhang[0], li[0], wang[0]}));
  const QStringList headers = {QStringLiteral("客户姓名"), QStringLiteral("联系电话"), QStringLiteral("开工日期"),
                               QStringLiteral("竣工日期"), QStringLiteral("工程地址")};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(list->headerItem()->text(c), headers[c]);
  // Name, telephone, start, completion, address: master columns 1, 3, 5, 6, 2.
  QTreeWidgetItem* row = list->topLevelItem(1);
  // The fixture arrays are offset by one from master columns, so telephone (master column 3) is
  // zhang[2] and address (master column 2) is zhang[1].
  EXPECT_EQ(row->text(1), zhang[2]);
  EXPECT_EQ(row->text(2), zhang[4]);
  EXPECT_EQ(row->text(3), zhang[5]);
  EXPECT_EQ(row->text(4), zhang[1]);
  EXPECT_EQ(selectedIndex(list), -1);
  // Both the selection and the find box start empty, so a plain 确定 on a fresh window has no
  // customer.
  EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("客户姓名编辑框"))->text(), QString());
}

TEST_F(CustomerListTest, FindSelectsAndMarksOnlyAnExactCaption) {
  struct Case {
    QString typed;
    // found is a 0-based list index; the mixed-case, partial and trailing-space entries show the
    // match is exact and case-sensitive.
    int found;  // −1: no row selected
  } cases[] = {
      {QStringLiteral("李四"), 2},
      {QStringLiteral("Wang"), 3},
      {QStringLiteral("wang"), -1},  // letter case counts: the text names the quote files
      {QStringLiteral("李"), -1},     // the start of a name is not the name
      {QStringLiteral("李四 "), -1},
      {QString(), -1},
  };
  CustomerListWindow* w = openList();
  const QString nameBefore = state().CurrentCustomerName;
  int previous = -1;
  for (const auto& c : cases) {
    w->findBox->setText(c.typed);
    // 按钮1 is the 查找 button; each case runs on the same window, so marks carry over from the
    // previous case.
    click(control<QPushButton>(w, QStringLiteral("按钮1")));
    EXPECT_EQ(selectedIndex(w->list), c.found) << c.typed.toStdString();
    if (c.found >= 0) {
      EXPECT_TRUE(marked(w->list, c.found));
    }
    // The marker leaves the row that was selected when 查找 ran.
    if (previous >= 0 && previous != c.found) {
      EXPECT_FALSE(marked(w->list, previous)) << c.typed.toStdString();
    }
    // Remembers this case's row so the next case can check that its marker was cleared.
    previous = c.found;
  }
  // Only the selection and the icon change; AppState's current name stays as it was before the
  // loop.
  EXPECT_EQ(state().CurrentCustomerName, nameBefore) << "查找 sets no customer";
}

TEST_F(CustomerListTest, EnterInTheFindBoxFindsAndDownMovesToTheList) {
  CustomerListWindow* w = openList();
  typeInto(w->findBox, zhang[0]);
  pressEnter(w->findBox);
  // Enter in the find box acts as 查找, so zhang[0] selects list index 1.
  EXPECT_EQ(selectedIndex(w->list), 1);
  // Down in the find box moves the focus into the list rather than changing the selection.
  pressKey(w->findBox, Qt::Key_Down);
  EXPECT_EQ(focus::current(), w->list);
}

TEST_F(CustomerListTest, ChoosingARowFillsTheFindBoxAndTheCurrentCustomer) {
  CustomerListWindow* w = openList();
  // Choosing list index 2 copies the caption into the find box and sets CustomerRow to 3 (index +
  // 1).
  clickRow(2);
  EXPECT_EQ(w->findBox->text(), li[0]);
  EXPECT_EQ(state().CurrentCustomerName, li[0]);
  EXPECT_EQ(state().CustomerRow, 3);
  // Moving with the keyboard changes the current row as well.
  pressKey(w->list, Qt::Key_Down);
  EXPECT_EQ(w->findBox->text(), wang[0]);
  EXPECT_EQ(state().CurrentCustomerName, wang[0]);
  EXPECT_EQ(state().CustomerRow, 4);
}

TEST_F(CustomerListTest, EachWayOfOpeningHandsTheChosenCustomerToTheDialog) {
  struct Case {
    const char* how;
    std::function<void(CustomerListWindow*)> open;
  } cases[] = {
      {"确定", [this](CustomerListWindow* w) {
         clickRow(2);
         click(control<QPushButton>(w, QStringLiteral("确定按钮")));
       }},
      {"double-click", [this](CustomerListWindow*) { clickRow(2, true); }},
      {"Enter in the list", [this](CustomerListWindow* w) {
         clickRow(2);
         pressEnter(w->list);
       }},
      {"查找 then 确定", [](CustomerListWindow* w) {
         typeInto(w->findBox, QStringLiteral("李四"));
         pressEnter(w->findBox);
         click(w->okButton);
       }},
  };
  for (const auto& c : cases) {
    MessageBoxes boxes;
    // Each case opens a fresh list because a successful open closes the 客户窗口.
    CustomerListWindow* w = openList();
    c.open(w);
    // Lets any queued work finish so the list has closed and the dialog is loaded before the
    // checks.
    settle();
    EXPECT_TRUE(boxes.shown().empty()) << c.how;
    EXPECT_FALSE(isLoaded(QStringLiteral("客户窗口"))) << c.how;
    CustomerDialog* d = loadedDialog();
    ASSERT_NE(d, nullptr) << c.how;
    EXPECT_EQ(d->parentWidget(), &ws.window());
    EXPECT_EQ(d->boxes.name->text(), li[0]) << c.how;
    EXPECT_FALSE(d->boxes.name->isEnabled()) << "an existing customer's name is locked";
    EXPECT_EQ(state().CustomerRow, 3) << c.how;
    EXPECT_EQ(state().CurrentCustomerName, li[0]) << c.how;
    // The grade comes from the chosen master row: li[6], the seventh master column under the
    // offset-by-one rule.
    EXPECT_EQ(state().CustomerGrade, li[6]) << c.how;
    // Destroys the dialog so the next case's loadedDialog() can only find the new one.
    destroyWindow(d);
    settle();
  }
}

// The list opens on the release of an Enter pressed on it, and on no other release: not one
// whose press went elsewhere (a message box, another window), nor one after the focus left.
TEST_F(CustomerListTest, OnlyAnEnterPressedAndReleasedOnTheListOpens) {
  struct Case {
    const char* what;
    bool press;
    bool focusLeavesMeanwhile;
    // A shown box means the list tried to open; with no row chosen, that attempt is refused with
    // one message.
    size_t messages;  // nothing is chosen, so opening shows "未选择客户！"
  } cases[] = {
      {"a release alone", false, false, 0},
      {"press and release", true, false, 1},
      {"press, the focus leaves and comes back, release", true, true, 0},
  };
  CustomerListWindow* w = openList();
  QApplication::setActiveWindow(w);  // the focus events of Qt itself arrive
  for (const auto& c : cases) {
    MessageBoxes boxes;
    // Every case starts with the list holding the focus, so only the press and the focus change
    // vary.
    focus::give(w->list);
    if (c.press) QTest::keyPress(w->list, Qt::Key_Return);
    if (c.focusLeavesMeanwhile) {
      // Moving the focus away and back between press and release must forget the press, so this
      // release opens nothing.
      focus::give(w->findBox);
      focus::give(w->list);
    }
    QTest::keyRelease(w->list, Qt::Key_Return);
    EXPECT_EQ(boxes.shown().size(), c.messages) << c.what;
  }
}

// An edited find box names the customer while the selected row stays the customer's row.
TEST_F(CustomerListTest, AnEditedFindBoxGivesTheNameAndTheSelectionTheRow) {
  CustomerListWindow* w = openList();
  // Selects 张 at master row 2, then overwrites the find box with 李四's name.
  clickRow(1);
  w->findBox->setText(li[0]);
  click(w->okButton);
  // The name comes from the find box, but the row and the grade come from the selection:
  // CustomerRow 2 and 张's grade.
  EXPECT_EQ(state().CurrentCustomerName, li[0]);
  EXPECT_EQ(state().CustomerRow, 2);
  EXPECT_EQ(state().CustomerGrade, zhang[6]);
}

TEST_F(CustomerListTest, NoChosenCustomerIsRefused) {
  struct Case {
    const char* what;
    // Rows are list indices from 0, as in clickRow.
    int row;        // the row clicked first, −1 none
    QString typed;  // what the find box holds when 确定 is pressed
    bool find;      // 查找 pressed after typing
  } cases[] = {
      {"a row but an empty find box", 2, QString(), false},
      {"a typed name, nothing chosen", -1, QStringLiteral("李四"), false},
      {"a name 查找 did not find", -1, QStringLiteral("赵六"), true},
      // The find box names the quote files: a text that leaves "/客户/" opens nothing.
      {"a row and a path in the find box", 2, QStringLiteral("../系统数据库/中级"), false},
      {"a row and a colon in the find box", 2, QStringLiteral("李四:"), false},
  };
  for (const auto& c : cases) {
    MessageBoxes boxes;
    CustomerListWindow* w = openList();
    if (c.row >= 0) clickRow(c.row);
    w->findBox->setText(c.typed);
    // 查找 runs only for the case whose name is absent from the list, so nothing gets selected.
    if (c.find) click(w->findButton);
    // Snapshot taken just before 确定 so the refusal can be shown to leave the state untouched.
    const AppState before = state();
    click(w->okButton);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1u) << c.what;
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("未选择客户！"));
    // The flags value is compared as the raw number given to the message box.
    EXPECT_EQ(boxes.shown()[0].flags, 69);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("提示："));
    EXPECT_TRUE(isLoaded(QStringLiteral("客户窗口"))) << c.what;
    EXPECT_EQ(loadedDialog(), nullptr) << c.what;
    EXPECT_EQ(state().CurrentCustomerName, before.CurrentCustomerName) << c.what;
    EXPECT_EQ(state().CustomerRow, before.CustomerRow) << c.what;
    // After a refusal the window's table binding stays open so the user can try again.
    EXPECT_TRUE(w->binding().isOpen()) << c.what;
    destroyWindow(w);
    settle();
  }
}

TEST(CustomerListEmpty, AnEmptyMasterTableGivesAnEmptyList) {
  // This test does not use the fixture; its own workspace lets it empty the master table before
  // any window loads.
  Workspace ws;
  {
    // The binding lives only in this block, so it is closed before the list reads the table.
    TableBinding master;
    master.setFile(CustomerMasterTablePath());
    while (master.rowCount() > 0) ASSERT_TRUE(master.deleteRows(1, 1));
  }
  auto* w = loadWindow<CustomerListWindow>(&ws.window(), false, QStringLiteral("客户窗口"));
  EXPECT_EQ(w->list->topLevelItemCount(), 0);
  MessageBoxes boxes;
  // Typing the sample name still gives no customer, because no row exists to choose.
  typeInto(w->findBox, kSample);
  click(w->okButton);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("未选择客户！"));
  destroyWindow(w);
  settle();
}

TEST_F(CustomerListTest, DeleteAsksThenRemovesTheRowAndBothQuoteFiles) {
  struct Case {
    const char* what;
    // A list index from 0; with -1 the find box holds 张's name instead, showing that a typed name
    // alone deletes nothing.
    int row;     // the row chosen, −1 none
    int answer;  // to "是否要删除用户？"
    bool viaMenu;
  } cases[] = {
      {"OK on a chosen row", 2, kAnswerOk, false},
      {"OK through the menu", 2, kAnswerOk, true},
      {"Cancel", 1, kAnswerCancel, false},
      {"OK with nothing chosen", -1, kAnswerOk, false},
  };
  for (const auto& c : cases) {
    // The queued answer is given to the delete question.
    MessageBoxes boxes({c.answer});
    CustomerListWindow* w = openList();
    if (c.row >= 0) clickRow(c.row);
    else w->findBox->setText(zhang[0]);
    const AppState before = state();
    QStringList expected = captions(w->list);
    QStringList expectedFiles = customerFiles();
    // A deletion happens only when a row is chosen and the answer is OK; the expected caption and
    // its .edb and .EDT quote files are removed from the expectations.
    const bool deletes = c.row >= 0 && c.answer == kAnswerOk;
    if (deletes) {
      const QString name = expected.takeAt(c.row);
      expectedFiles.removeAll(name + QStringLiteral(".edb"));
      expectedFiles.removeAll(name + QStringLiteral(".EDT"));
    }
    // Action 1 of the popup menu is 删除, as the right-click test checks.
    if (c.viaMenu) w->popupMenu->actions().at(1)->trigger();
    else click(control<QPushButton>(w, QStringLiteral("按钮2")));

    ASSERT_EQ(boxes.shown().size(), 1u) << c.what;
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("是否要删除用户？"));
    EXPECT_EQ(boxes.shown()[0].flags, 65);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("是否要删除用户？"));
    EXPECT_EQ(captions(w->list), expected) << c.what;
    // Master rows count from 1, so master row r must hold expected[r - 1].
    for (int row = 1; row <= expected.size(); ++row) EXPECT_EQ(masterCell(row, master_column::kName), expected[row - 1]) << c.what;
    EXPECT_EQ(masterRowCount(), expected.size()) << c.what;
    EXPECT_EQ(customerFiles(), expectedFiles) << c.what;
    const bool reloads = c.answer == kAnswerOk;
    // Any OK answer reloads the list and clears the find box, even when nothing was deleted;
    // Cancel leaves the box as it was.
    EXPECT_EQ(w->findBox->text().isEmpty(), reloads) << c.what;
    if (reloads) {
      EXPECT_EQ(selectedIndex(w->list), -1) << c.what;
    }
    // Deleting does not close the customer that was chosen or open.
    EXPECT_EQ(state().CurrentCustomerName, before.CurrentCustomerName) << c.what;
    EXPECT_EQ(state().CustomerRow, before.CustomerRow) << c.what;
    destroyWindow(w);
    settle();
  }
}

// A master table that refuses the delete keeps the customer listed, and so its quote stays
// too. No write reaching the file stands in for a read-only one, which root would still write.
TEST_F(CustomerListTest, DeleteKeepsTheQuoteWhenTheRowCannotGo) {
  MessageBoxes boxes({kAnswerOk});
  CustomerListWindow* w = openList();
  clickRow(2);
  const QStringList listed = captions(w->list);
  const QStringList filesBefore = customerFiles();
  // The master file's bytes are kept so the test can show that the refused delete wrote nothing.
  const auto masterBefore = files::readFile(CustomerMasterTablePath());
  {
    FileSizeLimit noWrites(1);
    // The limit is released at the end of this block, so the reads below are not affected by it.
    click(w->deleteButton);
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("是否要删除用户？"));
  EXPECT_EQ(files::readFile(CustomerMasterTablePath()), masterBefore);
  EXPECT_EQ(captions(w->list), listed);
  EXPECT_EQ(customerFiles(), filesBefore) << "the customer still listed keeps its quote";
}

// A stored name that cannot be a file name would take files outside "/客户/" with it.
TEST_F(CustomerListTest, DeleteLeavesACustomerWhoseNameCannotNameAFile) {
  const QString hostile = QStringLiteral("../系统数据库/中级");
  // Appended as the fifth master row, so it appears at list index 4.
  appendCustomer({hostile});
  // The price-list file is what a delete following the stored name would reach; its bytes must
  // survive.
  const QString priceList = files::runDirectory() + QStringLiteral("/系统数据库/中级.edb");
  const auto priceListBytes = files::readFile(priceList);
  ASSERT_TRUE(priceListBytes);
  QString refusal;
  {
    MessageBoxes reference;
    // The expected refusal text is taken from the function itself, not written into the test.
    ShowUnusableCustomerName();
    refusal = reference.shown().at(0).text;
  }
  MessageBoxes boxes;
  CustomerListWindow* w = openList();
  clickRow(4);
  click(w->deleteButton);
  ASSERT_EQ(boxes.shown().size(), 1u);
  // Only the refusal appears; the delete question is never asked.
  EXPECT_EQ(boxes.shown()[0].text, refusal) << "refused before the question";
  EXPECT_EQ(files::readFile(priceList), priceListBytes);
  EXPECT_EQ(masterRowCount(), 5);
  EXPECT_EQ(captions(w->list).value(4), hostile);
}

TEST_F(CustomerListTest, CancelClosesTheCustomerAndTheWindow) {
  CustomerListWindow* w = openList();
  clickRow(2);
  const QString sheet = files::runDirectory() + QStringLiteral("/print.html");
  static_cast<void>(files::removeFile(sheet));  // there may be none; what counts is whether one appears
  // 按钮3 is the 取消 button; 李四 was chosen first.
  click(control<QPushButton>(w, QStringLiteral("按钮3")));
  settle();
  EXPECT_FALSE(isLoaded(QStringLiteral("客户窗口")));
  EXPECT_TRUE(files::exists(sheet)) << "closing the customer computes and writes the sheets";
  // The workspace's table binding is closed together with the customer.
  EXPECT_FALSE(ws.controls().binding().isOpen());
  EXPECT_EQ(state().CurrentCustomerName, li[0]) << "the name chosen while browsing stays";
}

TEST_F(CustomerListTest, ARightClickOnARowPopsUpTheMenu) {
  CustomerListWindow* w = openList();
  QTreeWidget* list = w->list;
  // The popup menu is found under the name "a" and must hold exactly the two actions checked
  // below.
  QMenu* menu = control<QMenu>(w, QStringLiteral("a"));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("另存客户为"));
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("删除"));
  // The event is sent at the centre of row 1, in viewport coordinates, with the matching global
  // position.
  const QPoint onRow = list->visualItemRect(list->topLevelItem(1)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, onRow, list->viewport()->mapToGlobal(onRow));
  QApplication::sendEvent(list->viewport(), &event);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
  // Five pixels above the viewport's bottom edge, which lies below the four rows when the viewport
  // is taller than they are.
  const QPoint belowRows(10, list->viewport()->height() - 5);
  QContextMenuEvent outside(QContextMenuEvent::Mouse, belowRows, list->viewport()->mapToGlobal(belowRows));
  QApplication::sendEvent(list->viewport(), &outside);
  EXPECT_FALSE(menu->isVisible()) << "only a row has the menu";
}
