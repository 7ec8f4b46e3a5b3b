// Project parts in 客户信息窗口 as a user picks them, and where the chosen list lands: the
// master row, 主窗口's part labels and boxes, the printed part slots.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "customers/customer_master.h"
#include "customers/ui/customer_dialog.h"
#include "platform/table_binding.h"
#include "platform/ui/list_box.h"
#include "tests/support/customer_list_fixture.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvano;
using namespace tarvano::test;

namespace {

// Each test starts from a new-customer 客户信息窗口 loaded in a fresh Workspace, and the destructor
// closes whatever dialog is still loaded, so no test inherits another's chosen parts.
class ProjectPartsTest : public ::testing::Test {
 protected:
  ProjectPartsTest() {
    // The new-customer action is what loads the dialog, so d can only be looked up after it has
    // run.
    ws.controls().newCustomerAction->trigger();
    d = loadedWindow<CustomerDialog>();
  }
  ~ProjectPartsTest() override {
    // The if covers the case where no dialog is loaded any more when the test ends; settle() then
    // runs before the Workspace goes.
    if (Form* f = loadedWindow<CustomerDialog>()) destroyWindow(f);
    settle();
  }

  // Types a name into 工程部位编辑框 and presses 添加.
  void add(const QString& name) {
    // The box is filled first because 添加 takes its name from the box at the moment of the click.
    d->partNameBox->setText(name);
    click(d->addPartButton);
  }

  Workspace ws;
  CustomerDialog* d = nullptr;
};

}  // namespace

// The appended entry is the name plus the count of list entries that begin with it, with no number
// when the count is zero. For example, with {XY, XY} and name X, both entries start with X, giving
// X2. An empty name is a prefix of every entry, so three entries give "3".
TEST_F(ProjectPartsTest, AddedNamesAreNumberedByHowManyEntriesStartWithThem) {
  struct Case {
    const char* what;
    QStringList before;  // added first, in order
    QString name;
    QString appended;
  } cases[] = {
      {"first X", {}, QStringLiteral("X"), QStringLiteral("X")},
      {"second X", {QStringLiteral("X")}, QStringLiteral("X"), QStringLiteral("X1")},
      {"third X", {QStringLiteral("X"), QStringLiteral("X")}, QStringLiteral("X"), QStringLiteral("X2")},
      {"prefix of chosen names", {QStringLiteral("XY"), QStringLiteral("XY")}, QStringLiteral("X"), QStringLiteral("X2")},
      {"case counts", {QStringLiteral("x")}, QStringLiteral("X"), QStringLiteral("X")},
      {"a longer name is no prefix", {QStringLiteral("X")}, QStringLiteral("XY"), QStringLiteral("XY")},
      {"Chinese", {QStringLiteral("客厅")}, QStringLiteral("客"), QStringLiteral("客1")},
      {"empty box, three entries", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QString(), QStringLiteral("3")},
      {"empty box, empty list", {}, QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list is cleared directly so each case counts only its own entries.
    d->chosenPartList->clear();
    for (const QString& name : c.before) add(name);
    add(c.name);
    // Stops the case if an add was refused, so item() below reads a row that exists.
    ASSERT_EQ(d->chosenPartList->count(), c.before.size() + 1);
    EXPECT_EQ(d->chosenPartList->item(d->chosenPartList->count() - 1)->text(), c.appended);
    EXPECT_EQ(d->partNameBox->text(), c.name) << "the box keeps its text";
  }
}

// X, X, X become X, X1, X2. Removing row 1 (X1) leaves two entries starting with X, so the next X
// is numbered X2 again: the number follows the count, not the highest suffix.
TEST_F(ProjectPartsTest, RemovingAnEntryLowersTheCountAgain) {
  add(QStringLiteral("X"));
  add(QStringLiteral("X"));
  add(QStringLiteral("X"));
  list_box::select(d->chosenPartList, 1);
  click(d->removePartButton);
  add(QStringLiteral("X"));
  EXPECT_EQ(list_box::texts(d->chosenPartList),
            (QStringList{QStringLiteral("X"), QStringLiteral("X2"), QStringLiteral("X2")}));
  // 移除 with nothing selected removes nothing.
  list_box::select(d->chosenPartList, -1);
  click(d->removePartButton);
  EXPECT_EQ(d->chosenPartList->count(), 3);
}

TEST_F(ProjectPartsTest, ClickingAPartNameCopiesItAndADoubleClickAddsIt) {
  QListWidget* list = d->partList;
  // Row 2 is the third name, so the list must hold more than two.
  ASSERT_GT(list->count(), 2);
  const QRect second = list->visualItemRect(list->item(2));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(d->partNameBox->text(), list->item(2)->text());
  // A single click only copies the name; nothing is chosen yet.
  EXPECT_EQ(d->chosenPartList->count(), 0);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(list_box::texts(d->chosenPartList), QStringList{list->item(2)->text()});
}

TEST_F(ProjectPartsTest, TwentyFivePartsOnATwentyFourColumnMasterTable) {
  QStringList names;
  // Zero-padded names such as 部位01 and 部位10 never begin with one another, so every add keeps its
  // text unnumbered.
  for (int i = 1; i <= 25; ++i) names.push_back(QStringLiteral("部位%1").arg(i, 2, 10, QLatin1Char('0')));
  for (const QString& name : names) add(name);
  d->boxes.name->setText(QStringLiteral("多部位客户"));
  click(d->okButton);
  settle();

  MainControls& w = ws.controls();
  const QStringList row = masterRow(state().CustomerRow);
  ASSERT_EQ(row.size(), 24);
  // The 24-column row keeps seven other fields ahead of the parts, so only 24 − 7 = 17 of the 25
  // names are stored.
  EXPECT_EQ(row.mid(7), names.mid(0, 17)) << "the row keeps the first C − 7";
  for (int k = 1; k <= kPartBoxes; ++k) {
    // The labels follow the dialog's list, not the shortened master row.
    EXPECT_EQ(w.partLabel(k)->text(), names[k - 1]);
    EXPECT_TRUE(w.partBox(k)->isVisibleTo(&w.window));
  }
  for (int k = 1; k <= 17; ++k) EXPECT_EQ(state().ProjectParts[size_t(k - 1)], names[k - 1]);
  // Slots 18 to 20 stay empty because only 17 names reached the row.
  for (int k = 18; k <= 20; ++k) EXPECT_EQ(state().ProjectParts[size_t(k - 1)], QString());
}

// Pairs 1 to 8 are shown with old texts to stand for an earlier customer. After three parts are
// saved, only pairs 1 to 3 stay visible, and every later label loses its text.
TEST_F(ProjectPartsTest, FewerPartsHideThePairsAnEarlierCustomerShowed) {
  MainControls& w = ws.controls();
  for (int k = 1; k <= 8; ++k) {
    w.partLabel(k)->setText(QStringLiteral("旧%1").arg(k));
    w.partLabel(k)->show();
    w.partBox(k)->show();
  }
  add(QStringLiteral("客厅"));
  add(QStringLiteral("主卧"));
  add(QStringLiteral("厨房"));
  d->boxes.name->setText(QStringLiteral("三部位客户"));
  click(d->okButton);
  settle();
  for (int k = 1; k <= kPartBoxes; ++k) {
    SCOPED_TRACE(k);
    // isVisibleTo(&w.window) checks visibility against the main window, so it holds even when that
    // window is not on screen.
    EXPECT_EQ(w.partLabel(k)->isVisibleTo(&w.window), k <= 3);
    EXPECT_EQ(w.partBox(k)->isVisibleTo(&w.window), k <= 3);
    if (k > 3) {
      EXPECT_EQ(w.partLabel(k)->text(), QString());
    }
  }
  EXPECT_EQ(w.partLabel(3)->text(), QStringLiteral("厨房"));
}
