// 客户信息窗口 driven as a user does: a new customer, refused names, an existing customer
// saved by each way of closing, deleting, the placeholder, the date pickers and Enter.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "customers/ui/customer_dialog.h"
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/ui/date_box.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "tests/support/customer_list_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace tarvano;
using namespace tarvano::test;

namespace {

// The customer the workspace's master table holds in row 1. existingCustomer(1) opens it with the
// dates 2026-03-01 to 2026-05-15.
const QString kSample = QStringLiteral("示例客户");

// Raw bytes of the master table, or an empty array when it cannot be read. Compared byte for byte
// to show that nothing was written.
QByteArray masterBytes() { return files::readFile(CustomerMasterTablePath()).value_or(QByteArray()); }

// Returns nullptr when no 客户信息窗口 is loaded, which the tests use to see that the dialog closed.
CustomerDialog* loadedDialog() {
  return loadedWindow<CustomerDialog>();
}

// Fixture for the dialog tests. Teardown destroys a dialog that is still loaded and settles events
// before the workspace goes.
class CustomerDialogTest : public ::testing::Test {
 protected:
  ~CustomerDialogTest() override {
    if (CustomerDialog* d = loadedDialog()) destroyWindow(d);
    settle();
  }

  MainControls& w() { return ws.controls(); }

  // 文件>新建.
  CustomerDialog* newCustomer() {
    // Returns the dialog the command loaded, or nullptr if none was.
    w().newCustomerAction->trigger();
    return loadedDialog();
  }

  // What 客户窗口 does before it opens the dialog for the customer in `row`.
  CustomerDialog* existingCustomer(int row) {
    // Sets the mode, row, name and grade in the shared state from the master row, then loads the
    // dialog over 主窗口. The dialog reads these fields to show the stored customer.
    state().CustomerDialogMode = kExistingCustomerMode;
    state().CustomerRow = row;
    state().CurrentCustomerName = masterCell(row, master_column::kName);
    state().CustomerGrade = masterCell(row, master_column::kGrade);
    return loadWindow<CustomerDialog>(&w().window, false);
  }

  // Replaces the text of name, address, phone, other contact, start date and end date, in that
  // order.
  void fill(CustomerDialog* d, const QStringList& six) {
    retypeEach({d->boxes.name, d->boxes.address, d->boxes.phone, d->boxes.otherContact, d->boxes.startDate, d->boxes.endDate}, six);
  }

  // Each part goes in through the part name box and the add button, in order. That order is the
  // order the parts land in columns 8 onwards.
  void choose(CustomerDialog* d, const QStringList& parts) {
    for (const QString& part : parts) {
      d->partNameBox->setText(part);
      click(d->addPartButton);
    }
  }

  Workspace ws;
};

}  // namespace

TEST_F(CustomerDialogTest, NewCustomerIsAppendedAndOpened) {
  // Another customer is open before 文件>新建; its row must not change.
  ws.openQuote(kSample, {{QStringLiteral("墙面乳胶漆"), QStringLiteral("25"), {QStringLiteral("2")}, QStringLiteral("50")}});
  // The open customer's row and the row count are taken before 新建, to show the new customer is
  // appended at the end and row 1 is untouched.
  const QStringList sampleBefore = masterRow(1);
  const int rowsBefore = masterRowCount();
  // Records each message box shown instead of showing it. An empty record means the save raised no
  // message.
  MessageBoxes boxes;

  CustomerDialog* d = newCustomer();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("客户信息"));
  EXPECT_EQ(d->parentWidget(), &w().window);
  EXPECT_EQ(d->boxes.name->text(), QStringLiteral("新客户"));
  // The available parts list holds 25 names, every name in 工程部位.edb.
  EXPECT_EQ(d->partList->count(), 25) << "every name of 工程部位.edb";
  EXPECT_FALSE(d->deleteButton->isEnabled()) << "a new customer owns nothing to delete";

  const QStringList six = {QStringLiteral("李四"), QStringLiteral("江南大道1号"), QStringLiteral("13911112222"),
                           QStringLiteral("QQ 12345"), QStringLiteral("2026-06-01"), QStringLiteral("2026-08-01")};
  fill(d, six);
  choose(d, {QStringLiteral("客厅"), QStringLiteral("厨房")});
  click(d->okButton);
  settle();

  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(loadedDialog(), nullptr) << "the dialog is gone";
  ASSERT_EQ(masterRowCount(), rowsBefore + 1);
  const QStringList row = masterRow(rowsBefore + 1);
  EXPECT_EQ(row.mid(0, 6), six);
  // No grade was picked, so the new row carries 中高级. 主窗口 marks the same grade with its second
  // grade box below.
  EXPECT_EQ(row[6], QStringLiteral("中高级"));
  EXPECT_EQ(row.mid(7, 2), (QStringList{QStringLiteral("客厅"), QStringLiteral("厨房")}));
  // Every column after the two chosen parts is empty. The column is reported counted from 1.
  for (int c = 9; c < row.size(); ++c) EXPECT_EQ(row[c], QString()) << "column " << c + 1;
  EXPECT_EQ(masterRow(1), sampleBefore);

  const AppState& s = state();
  EXPECT_EQ(s.CustomerRow, rowsBefore + 1);
  EXPECT_EQ(s.CurrentCustomerName, six[0]);
  EXPECT_EQ(s.CustomerAddress, six[1]);
  EXPECT_EQ(s.CustomerEndDate, six[5]);
  EXPECT_EQ(s.CustomerGrade, QStringLiteral("中高级"));
  EXPECT_EQ(s.PriceGrade, QStringLiteral("中高级"));
  EXPECT_EQ(s.ProjectParts[0], QStringLiteral("客厅"));
  EXPECT_EQ(s.ProjectParts[1], QStringLiteral("厨房"));
  EXPECT_EQ(s.ProjectParts[2], QString());

  // The quote files are the two images; the quote is open in 主窗口 and empty.
  EXPECT_EQ(files::readFile(QuoteTablePath(six[0])), QuoteTableTemplate());
  EXPECT_EQ(files::readFile(tables::memoPathFor(QuoteTablePath(six[0]))), MemoFileTemplate());
  EXPECT_EQ(w().binding().file(), QuoteTablePath(six[0]));
  EXPECT_EQ(w().itemList->count(), 0);
  EXPECT_EQ(list_box::selectedIndex(w().itemList), -1);
  EXPECT_TRUE(w().gradeBoxes[1]->isChecked());
  EXPECT_FALSE(w().gradeBoxes[0]->isChecked());
  EXPECT_FALSE(coverInFront(w()));
  EXPECT_TRUE(w().cover->pixmap().isNull());

  EXPECT_EQ(w().partLabel(1)->text(), QStringLiteral("客厅"));
  EXPECT_EQ(w().partLabel(2)->text(), QStringLiteral("厨房"));
  // Only the first two label and box pairs are visible, one for each chosen part.
  for (int k = 1; k <= kPartBoxes; ++k) {
    EXPECT_EQ(w().partLabel(k)->isVisibleTo(&w().window), k <= 2) << "pair " << k;
    EXPECT_EQ(w().partBox(k)->isVisibleTo(&w().window), k <= 2) << "pair " << k;
  }
}

TEST_F(CustomerDialogTest, PlaceholderNameIsStoredWhenUntouched) {
  CustomerDialog* d = newCustomer();
  click(d->okButton);
  EXPECT_EQ(masterCell(masterRowCount(), master_column::kName), QStringLiteral("新客户"));
  EXPECT_TRUE(files::exists(QuoteTablePath(QStringLiteral("新客户"))));
}

TEST_F(CustomerDialogTest, NewNamesAreCheckedBeforeAnythingIsWritten) {
  // A stored ASCII name, so the cases can show that duplicates are found regardless of letter
  // case.
  addCustomer({QStringLiteral("Wang Wu")});
  const QString unusable = QStringLiteral("客户姓名不能包含 \\ / : * ? \" < > | 等字符！");
  const QString duplicate = QStringLiteral("有重复文件名，请另输入新用户名！");
  const QString empty = QStringLiteral("客户姓名不能为空，请输入客户姓名！");
  // The name column holds so many GBK bytes; the quote files would carry a longer name whole.
  const int width = masterNameWidth();
  ASSERT_GT(width, 1);
  struct Case {
    QString name;
    QString message;  // empty: accepted
    // Zero for the accepted cases, which expect no box at all.
    int flags = 0;
  } cases[] = {
      {QStringLiteral("Wang Wu"), duplicate, kMbRetryCancelExclamation},
      {QStringLiteral("WANG WU"), duplicate, kMbRetryCancelExclamation},
      {QStringLiteral("wang wu"), duplicate, kMbRetryCancelExclamation},
      {kSample, duplicate, kMbRetryCancelExclamation},
      {QStringLiteral("a/b"), unusable, kMbExclamation},
      {QStringLiteral("..\\系统数据库\\中级"), unusable, kMbExclamation},
      {QStringLiteral("a:b"), unusable, kMbExclamation},
      {QStringLiteral("谁?"), unusable, kMbExclamation},
      {QStringLiteral("Tab\there"), unusable, kMbExclamation},
      // Half a surrogate pair would be written as a stand-in and share another name's files.
      {QStringLiteral("张") + QChar(0xD83D), unusable, kMbExclamation},
      {QChar(0xDE00) + QStringLiteral("张"), unusable, kMbExclamation},
      // A customer named "" could never be opened again from 客户窗口.
      {QString(), empty, kMbExclamation},
      {QString(width - 1, u'a') + QStringLiteral("长"), QStringLiteral("客户姓名太长，请另输入新用户名！"), kMbExclamation},  // one byte too many
      {QStringLiteral("Wang Wu "), QString()},  // a trailing space makes another name
      {QStringLiteral(" "), QString()},         // a blank is a name like any other
      {QStringLiteral("张😀"), QString()},      // a whole surrogate pair is a character
      {QString(width, u'a'), QString()},        // as long as the column holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    // Master bytes and the customer file list are taken before each case, so a refusal can be
    // shown to write nothing.
    const QByteArray before = masterBytes();
    const QStringList filesBefore = customerFiles();
    MessageBoxes boxes;
    CustomerDialog* d = newCustomer();
    d->boxes.name->setText(c.name);
    click(d->okButton);
    // An accepted name closes the dialog, appends its row at the end and creates its quote file.
    // The loop then settles and moves on.
    if (c.message.isEmpty()) {
      EXPECT_TRUE(boxes.shown().empty());
      EXPECT_EQ(masterCell(masterRowCount(), master_column::kName), c.name);
      EXPECT_TRUE(files::exists(QuoteTablePath(c.name)));
      settle();
      continue;
    }
    // A refused name shows exactly one box with its own text, flags and title. The dialog stays
    // open, and the table and the files are unchanged.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, c.message);
    EXPECT_EQ(boxes.shown()[0].flags, c.flags);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("警告！"));
    EXPECT_EQ(loadedDialog(), d) << "the dialog stays open";
    EXPECT_EQ(masterBytes(), before);
    EXPECT_EQ(customerFiles(), filesBefore);
    // 取消 after a refusal stores nothing either.
    click(d->cancelButton);
    settle();
    EXPECT_EQ(masterBytes(), before);
    EXPECT_EQ(customerFiles(), filesBefore);
  }
}

TEST_F(CustomerDialogTest, ExistingCustomerFieldsAreSavedByEveryCloseAndPartsOnlyByOk) {
  enum Close { kOk, kCancel, kCloseBox };
  for (const Close how : {kOk, kCancel, kCloseBox}) {
    SCOPED_TRACE(int(how));
    // A fresh stored customer with three parts for each way of closing, so one case's save cannot
    // affect the next.
    const int row = addCustomer({QStringLiteral("赵六"), QStringLiteral("旧地址"), QStringLiteral("1"), QString(),
                                 QStringLiteral("2026-01-01"), QStringLiteral("2026-02-01"), QStringLiteral("高级"),
                                 QStringLiteral("客厅"), QStringLiteral("主卧"), QStringLiteral("厨房")});
    CustomerDialog* d = existingCustomer(row);
    // Recorded first, so the close box case can be checked to leave the cover as it found it.
    const bool coverBefore = coverInFront(w());
    // An existing customer's name box is disabled, so the name cannot change, and 删除用户 is enabled.
    EXPECT_FALSE(d->boxes.name->isEnabled());
    EXPECT_TRUE(d->deleteButton->isEnabled());
    EXPECT_EQ(d->boxes.name->text(), QStringLiteral("赵六"));
    EXPECT_EQ(d->boxes.address->text(), QStringLiteral("旧地址"));
    EXPECT_EQ(list_box::texts(d->chosenPartList),
              (QStringList{QStringLiteral("客厅"), QStringLiteral("主卧"), QStringLiteral("厨房")}));

    d->boxes.address->clear();
    typeInto(d->boxes.address, QStringLiteral("新地址"));
    // Removes 主卧, the middle part. After OK the remaining parts close up and the third column is
    // left empty.
    list_box::select(d->chosenPartList, 1);
    click(d->removePartButton);
    switch (how) {
      case kOk: click(d->okButton); break;
      case kCancel: click(d->cancelButton); break;
      case kCloseBox: d->close(); break;
    }
    settle();
    EXPECT_EQ(loadedDialog(), nullptr);
    const QStringList cells = masterRow(row);
    EXPECT_EQ(cells[0], QStringLiteral("赵六"));
    EXPECT_EQ(cells[1], QStringLiteral("新地址"));
    EXPECT_EQ(cells[6], QStringLiteral("高级"));
    const QStringList parts = cells.mid(7, 3);
    if (how == kOk) {
      EXPECT_EQ(parts, (QStringList{QStringLiteral("客厅"), QStringLiteral("厨房"), QString()}));
      EXPECT_EQ(state().ProjectParts[1], QStringLiteral("厨房"));
      EXPECT_EQ(state().PriceGrade, QStringLiteral("高级"));
    } else {
      EXPECT_EQ(parts, (QStringList{QStringLiteral("客厅"), QStringLiteral("主卧"), QStringLiteral("厨房")}));
    }
    // 高级 is the third grade box. It is marked whichever way the dialog was closed.
    EXPECT_TRUE(w().gradeBoxes[2]->isChecked()) << "the customer's grade is marked on every close";
    EXPECT_EQ(w().binding().file(), QuoteTablePath(QStringLiteral("赵六")));
    if (how != kCloseBox) EXPECT_EQ(coverInFront(w()), how == kCancel) << "取消 closes the customer";
    else EXPECT_EQ(coverInFront(w()), coverBefore) << "the close box leaves the customer as it was";
  }
}

TEST_F(CustomerDialogTest, ReloadedPartsDropEmptyEntriesAndEndAtTheFirstBlank) {
  struct Case {
    QStringList stored;  // columns 8 onwards
    QStringList shown;
  } cases[] = {
      {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
       {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
      {{QStringLiteral("A"), QString(), QStringLiteral("C")}, {QStringLiteral("A"), QStringLiteral("C")}},
      {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral(" "), QStringLiteral("D")},
       {QStringLiteral("A"), QStringLiteral("B")}},
      {{QStringLiteral("A"), QStringLiteral("\u3000"), QStringLiteral("C")}, {QStringLiteral("A")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.join(u'|').toStdString());
    // Name P, five empty fields and grade 中级 fill columns 1 to 7, so the stored parts start at
    // column 8.
    QStringList cells = {QStringLiteral("P"), {}, {}, {}, {}, {}, QStringLiteral("中级")};
    const int row = addCustomer(cells + c.stored);
    CustomerDialog* d = existingCustomer(row);
    // An empty entry is skipped. A blank, either an ASCII space or the ideographic space U+3000,
    // ends the list there.
    EXPECT_EQ(list_box::texts(d->chosenPartList), c.shown);
    destroyWindow(d);
    settle();
  }
}

TEST_F(CustomerDialogTest, ExistingCustomerOkOpensTheQuoteAndSelectsTheFirstItem) {
  CustomerDialog* d = existingCustomer(1);
  click(d->okButton);
  settle();
  ASSERT_GT(w().itemList->count(), 0);
  EXPECT_EQ(w().itemList->item(0)->text(), QStringLiteral("铲除墙面原有涂层"));
  EXPECT_EQ(list_box::selectedIndex(w().itemList), 0);
  EXPECT_EQ(w().binding().currentRow(), 1);
  // The sample's fourth part labels pair 4, and pair 5 is hidden, so four parts are shown.
  EXPECT_EQ(w().partLabel(4)->text(), QStringLiteral("卫生间"));
  EXPECT_FALSE(w().partBox(5)->isVisibleTo(&w().window));
  EXPECT_FALSE(w().grandTotalBox->text().isEmpty());
  EXPECT_EQ(state().ProjectParts[3], QStringLiteral("卫生间"));
  // The boxes show the selected first item, so computing at once keeps every row as it was.
  EXPECT_EQ(w().partBox(1)->text(), w().binding().cell(1, quote_column::part(1)));
  // Columns 7 through 26 of every row are copied before and after compute-all. They must not
  // change, because the boxes already showed row 1's stored values.
  QStringList before;
  for (int r = 1; r <= w().binding().rowCount(); ++r)
    for (int c = 7; c <= 26; ++c) before.push_back(w().binding().cell(r, c));
  click(w().computeAllButton);
  QStringList after;
  for (int r = 1; r <= w().binding().rowCount(); ++r)
    for (int c = 7; c <= 26; ++c) after.push_back(w().binding().cell(r, c));
  EXPECT_EQ(after, before);
}

TEST_F(CustomerDialogTest, DeletingTheShownCustomer) {
  struct Case {
    int answer;
    bool last;            // the customer stands in the last row
    bool findBoxEdited;   // 客户窗口's find box named another customer
  } cases[] = {
      {kAnswerCancel, true, false},
      {kAnswerOk, true, false},
      {kAnswerOk, false, false},
      {kAnswerOk, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answer << c.last << c.findBoxEdited);
    // Two customers are appended after the sample, so 乙 is always the last row and 甲 the row just
    // above it.
    const int first = addCustomer({QStringLiteral("甲"), QStringLiteral("甲地址"), {}, {}, {}, {}, QStringLiteral("中级")});
    const int second = addCustomer({QStringLiteral("乙"), QStringLiteral("乙地址"), {}, {}, {}, {}, QStringLiteral("高级")});
    const int target = c.last ? second : first;
    const QString name = masterRow(target)[0];
    // The row below the target. When the target is last there is no such row, and the value() call
    // below yields an empty grade.
    const QStringList next = masterRow(target + 1);
    const int rows = masterRowCount();
    CustomerDialog* d = existingCustomer(target);
    // The current name is changed to the sample's, as an edited find box in 客户窗口 would. The delete
    // must still remove only the target's row and files.
    if (c.findBoxEdited) state().CurrentCustomerName = kSample;
    // The queued answer is given to the confirmation box when it appears.
    MessageBoxes boxes({c.answer});
    click(d->deleteButton);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("是否要删除用户？"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("是否要删除用户？"));
    EXPECT_EQ(boxes.shown()[0].flags, kMbOkCancelInformation);
    if (c.answer != kAnswerOk) {
      EXPECT_EQ(loadedDialog(), d);
      EXPECT_EQ(masterRowCount(), rows);
      EXPECT_TRUE(files::exists(QuoteTablePath(name)));
      destroyWindow(d);
      settle();
    } else {
      EXPECT_EQ(loadedDialog(), nullptr);
      EXPECT_EQ(masterRowCount(), rows - 1);
      EXPECT_FALSE(files::exists(QuoteTablePath(name)));
      EXPECT_FALSE(files::exists(tables::memoPathFor(QuoteTablePath(name))));
      EXPECT_TRUE(files::exists(QuoteTablePath(kSample))) << "only the deleted row's files go";
      EXPECT_EQ(masterRow(target), next) << "the row that moved up is written back unchanged";
      EXPECT_EQ(state().CustomerGrade, next.value(master_column::kGrade - 1));
      // Deleting 甲 moves 乙 up, and the 高级 box becomes checked. Deleting the last row leaves no
      // grade checked.
      EXPECT_EQ(w().gradeBoxes[2]->isChecked(), !c.last) << "the next customer's grade, or none";
      EXPECT_FALSE(w().gradeBoxes[0]->isChecked());
      EXPECT_TRUE(coverInFront(w()));
    }
    // Back to the sample alone for the next case.
    while (masterRowCount() > 1) {
      TableBinding b;
      b.setFile(CustomerMasterTablePath());
      ASSERT_TRUE(b.deleteRows(b.rowCount(), 1));
    }
    // An auto-exclusive radio button cannot be unchecked with setChecked(false). Exclusivity is
    // turned off for the call, so every grade box starts the next case clear.
    for (QRadioButton* r : w().gradeBoxes) {
      r->setAutoExclusive(false);
      r->setChecked(false);
      r->setAutoExclusive(true);
    }
  }
}

TEST_F(CustomerDialogTest, PlaceholderGoesOnALeftMousePressOnly) {
  enum How { kLeftPress, kRightPress, kKeyboardFocus };
  struct Case {
    How how;
    QString before, after;
  } cases[] = {
      {kLeftPress, QStringLiteral("新客户"), QString()},
      {kRightPress, QStringLiteral("新客户"), QStringLiteral("新客户")},
      {kKeyboardFocus, QStringLiteral("新客户"), QStringLiteral("新客户")},
      {kLeftPress, QStringLiteral("新客户A"), QStringLiteral("新客户A")},
  };
  CustomerDialog* d = newCustomer();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.how));
    d->boxes.name->setText(c.before);
    // Focus is moved away first, so each case reaches the name box from another control.
    focus::give(d->boxes.address);
    switch (c.how) {
      case kLeftPress: QTest::mouseClick(d->boxes.name, Qt::LeftButton); break;
      case kRightPress: QTest::mouseClick(d->boxes.name, Qt::RightButton); break;
      case kKeyboardFocus: focus::give(d->boxes.name); break;
    }
    // Only a left press clears the name, and only when it is exactly the placeholder. 新客户A is
    // kept.
    EXPECT_EQ(d->boxes.name->text(), c.after);
  }
}

TEST_F(CustomerDialogTest, PickedDatesFillTheirBoxes) {
  CustomerDialog* d = newCustomer();
  struct Case {
    QDateEdit* picker;
    QLineEdit* box;
  } cases[] = {{d->boxes.startPicker, d->boxes.startDate}, {d->boxes.endPicker, d->boxes.endDate}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picker->objectName().toStdString());
    // The box is given other text first, so the check shows the picked date replacing it in
    // yyyy-MM-dd form.
    typeInto(c.box, QStringLiteral("typed"));
    // The day shown already, picked in the pop-up.
    Q_EMIT c.picker->calendarWidget()->clicked(QDate(2026, 3, 5));
    EXPECT_EQ(c.box->text(), QStringLiteral("2026-03-05"));
    // Stepped in the field with the keyboard.
    c.picker->setDate(QDate(2026, 4, 10));
    focus::give(c.picker);
    c.picker->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(c.picker, Qt::Key_Up);
    EXPECT_EQ(c.box->text(), QStringLiteral("2026-04-11"));
  }
}

// A date picker shows and opens on the date its box holds: a stored customer's 开工 and 竣工
// dates, a date typed into the box; on today's while the box holds none. Escape in the open
// pop-up closes the pop-up alone.
TEST_F(CustomerDialogTest, DatePickersOpenOnTheDateTheirBoxHolds) {
  CustomerDialog* d = existingCustomer(1);  // 示例客户, 2026-03-01 to 2026-05-15
  ASSERT_NE(d, nullptr);
  // The dialog is shown and activated, and the test waits for it, so the mouse click and the
  // Escape below reach real windows.
  d->show();
  QApplication::setActiveWindow(d);
  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  // Counts clicks on 取消. Escape must close only the pop-up and never cancel the dialog.
  QSignalSpy cancelled(d->cancelButton, &QPushButton::clicked);
  struct Case {
    QDateEdit* picker;
    QLineEdit* box;
    QDate stored;
  } cases[] = {{d->boxes.startPicker, d->boxes.startDate, QDate(2026, 3, 1)},
               {d->boxes.endPicker, d->boxes.endDate, QDate(2026, 5, 15)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picker->objectName().toStdString());
    ASSERT_EQ(c.box->text(), dateText(c.stored));
    EXPECT_EQ(c.picker->date(), c.stored);
    // Opened as a person opens it: a click on its arrow.
    QTest::mouseClick(c.picker, Qt::LeftButton, {}, QPoint(c.picker->width() - 6, c.picker->height() / 2));
    QCalendarWidget* calendar = c.picker->calendarWidget();
    // Waits up to 2000 ms for the calendar pop-up to become visible.
    ASSERT_TRUE(QTest::qWaitFor([calendar] { return calendar->isVisible(); }, 2000)) << "the pop-up opened";
    EXPECT_EQ(calendar->selectedDate(), c.stored);
    EXPECT_EQ(calendar->yearShown(), c.stored.year());
    EXPECT_EQ(calendar->monthShown(), c.stored.month());
    EXPECT_EQ(c.box->text(), dateText(c.stored)) << "opening writes nothing";
    // Escape goes to the pop-up's own window handle, because the pop-up is a separate top-level
    // window.
    QTest::keyClick(calendar->window()->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([calendar] { return !calendar->isVisible(); }, 2000)) << "Escape closed the pop-up";
    EXPECT_EQ(loadedDialog(), d) << "and not the dialog";

    // The picker follows what is typed into the box, quietly.
    retypeEach({c.box}, {QStringLiteral("2026-07-20")});
    EXPECT_EQ(c.picker->date(), QDate(2026, 7, 20));
    // An unpadded date still sets the picker, and the box keeps the text exactly as typed.
    retypeEach({c.box}, {QStringLiteral("2008-5-3")});
    EXPECT_EQ(c.picker->date(), QDate(2008, 5, 3));
    EXPECT_EQ(c.box->text(), QStringLiteral("2008-5-3")) << "a date as typed stays as typed";
    // Text that is not a date, and an empty box, put the picker on today without changing the box.
    for (const QString& none : {QStringLiteral("下个月"), QString()}) {
      retypeEach({c.box}, {none});
      EXPECT_EQ(c.picker->date(), QDate::currentDate()) << none.toStdString();
      EXPECT_EQ(c.box->text(), none);
    }
  }
  EXPECT_EQ(cancelled.count(), 0);
  destroyWindow(d);
  settle();
  // A new customer's boxes hold no date: the pickers show today.
  CustomerDialog* fresh = newCustomer();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->boxes.startDate->text().isEmpty());
  EXPECT_EQ(fresh->boxes.startPicker->date(), QDate::currentDate());
  EXPECT_EQ(fresh->boxes.endPicker->date(), QDate::currentDate());
}

TEST_F(CustomerDialogTest, OneEnterPressSavesOnce) {
  // A refused duplicate keeps the dialog open, so every run of SaveCustomer shows one box.
  CustomerDialog* d = newCustomer();
  // The name duplicates a stored one, so each save shows one refusal box and keeps the dialog open
  // for the next target.
  d->boxes.name->setText(kSample);
  d->chosenPartList->addItem(QStringLiteral("客厅"));
  // Text boxes, lists, the OK button, a date picker and the dialog itself. Each must save on one
  // Enter press, and only once.
  const QList<QWidget*> targets = {d->boxes.name,  d->boxes.address,      d->chosenPartList, d->okButton,
                                   d->partList, d->boxes.startPicker, d};
  for (QWidget* target : targets) {
    SCOPED_TRACE(target->objectName().toStdString());
    MessageBoxes boxes;
    focus::give(target);
    pressEnter(target);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(loadedDialog(), d);
  }
  // And a name that passes is saved by one press, once.
  const int rows = masterRowCount();
  d->boxes.name->setText(QStringLiteral("回车客户"));
  pressEnter(d->chosenPartList);
  settle();
  EXPECT_EQ(masterRowCount(), rows + 1);
  EXPECT_EQ(loadedDialog(), nullptr);
}

// Enter on 取消 or 删除用户 is that button's click; in 工程部位编辑框 it does nothing.
TEST_F(CustomerDialogTest, EnterOnCancelDeleteOrThePartNameBoxDoesNotSave) {
  struct Case {
    const char* what;
    bool existing;  // an existing customer, else a new one named like a stored customer
    std::function<QWidget*(CustomerDialog*)> target;
    QStringList messages;
    bool staysOpen;
  } cases[] = {
      {"工程部位编辑框", false, [](CustomerDialog* d) { return d->partNameBox; }, {}, true},
      {"取消", false, [](CustomerDialog* d) { return d->cancelButton; }, {}, false},
      {"删除用户, answered with Cancel", true, [](CustomerDialog* d) { return d->deleteButton; },
       {QStringLiteral("是否要删除用户？")}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray before = masterBytes();
    CustomerDialog* d = c.existing ? existingCustomer(1) : newCustomer();
    // A new dialog gets a stored name, so a save would show a refusal and the expected empty
    // message list would fail.
    if (!c.existing) d->boxes.name->setText(kSample);  // a save would be refused with a message
    d->partNameBox->setText(QStringLiteral("阳台"));
    const int parts = d->chosenPartList->count();
    // Answers Cancel to the delete confirmation, so the existing customer survives.
    MessageBoxes boxes({kAnswerCancel});
    QWidget* target = c.target(d);
    focus::give(target);
    pressEnter(target);
    settle();
    QStringList shown;
    for (const MessageRecord& m : boxes.shown()) shown << m.text;
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(masterBytes(), before);
    // Asserted, because the checks after it use d only when the dialog is still loaded.
    ASSERT_EQ(loadedDialog() == d, c.staysOpen);
    if (c.staysOpen) {
      EXPECT_EQ(d->chosenPartList->count(), parts) << "Enter adds no part either";
      destroyWindow(d);
      settle();
    }
  }
}

// Enter pressed on the chosen-parts list saves and closes the dialog; its release then
// reaches 主窗口's item list, which did not see the press and must not compute again.
TEST_F(CustomerDialogTest, TheReleaseOfTheEnterThatSavedDoesNotComputeAgain) {
  CustomerDialog* d = existingCustomer(1);
  focus::give(d->chosenPartList);
  // Only the press goes to the dialog. The release is sent later to 主窗口's list after the dialog
  // has gone.
  QTest::keyPress(d->chosenPartList, Qt::Key_Return);
  settle();
  ASSERT_EQ(loadedDialog(), nullptr);
  // The save wrote print.html. It is removed so that a release which computed would write it
  // again.
  const QString print = files::runDirectory() + QStringLiteral("/print.html");
  ASSERT_TRUE(files::exists(print));
  ASSERT_TRUE(files::removeFile(print));
  w().itemList->setFocus();
  QTest::keyRelease(w().itemList, Qt::Key_Return);
  EXPECT_FALSE(files::exists(print));
}

// After a refused new name, 主窗口 holds again the quote whose items its list shows, not
// the quote of the name that was refused.
TEST_F(CustomerDialogTest, ARefusedNameLeavesTheListedCustomersQuoteOpen) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "取消" : "the close box");
    // Opens the sample through its dialog, so 主窗口 lists the sample's items before the refused
    // name.
    click(existingCustomer(1)->okButton);
    settle();
    ASSERT_GT(w().itemList->count(), 0);
    const QString stored = QStringLiteral("李四");
    addCustomer({stored});
    MessageBoxes boxes;
    CustomerDialog* d = newCustomer();
    // 李四 was stored just above, so OK refuses it with one box.
    d->boxes.name->setText(stored);
    click(d->okButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    if (cancel) click(d->cancelButton);
    else d->close();
    settle();
    EXPECT_EQ(w().binding().file(), QuoteTablePath(kSample));
    // The bound table's row count must match the listed items, as the sample's quote does.
    EXPECT_EQ(w().binding().rowCount(), w().itemList->count());
  }
}

// The message expected when a new customer's files cannot be written. It must match the dialog's
// text exactly.
const QString kFilesNotWritten = QStringLiteral("无法写入客户文件（磁盘已满或不可写），客户未保存！");

// A full disk, or a companion file that cannot be written: the quote files go in whole
// before the master row, or nothing stays, and the user is told why.
TEST_F(CustomerDialogTest, ANewCustomerWhoseFilesCannotBeWrittenWritesNothing) {
  const QString name = QStringLiteral("满盘客户");
  const QByteArray master = masterBytes();
  // The master table is larger than both templates together. A cap of its own size therefore lets
  // the quote pair through but not the master table once a row is added.
  ASSERT_GT(master.size(), QuoteTableTemplate().size() + MemoFileTemplate().size());
  enum Fault { kQuoteTooBig, kCompanionBlocked, kMasterRowTooBig };
  for (const Fault fault : {kQuoteTooBig, kCompanionBlocked, kMasterRowTooBig}) {
    SCOPED_TRACE(fault == kQuoteTooBig ? "no room for the quote table"
                 : fault == kCompanionBlocked ? "the companion cannot be written"
                                              : "no room for the master row");
    // A folder where the companion goes makes its write fail after the table's went in.
    const QString blocker = tables::memoPathFor(QuoteTablePath(name));
    // Only this fault makes the directory. It is removed at the end of the case, so the next case
    // and the final save start clear.
    if (fault == kCompanionBlocked) {
      ASSERT_TRUE(QDir().mkdir(blocker));
    }
    const QStringList filesBefore = customerFiles();
    // A failed save must not move the state's CustomerRow.
    const int customerRowBefore = state().CustomerRow;
    MessageBoxes boxes;
    CustomerDialog* d = newCustomer();
    fill(d, {name, QStringLiteral("地址")});
    choose(d, {QStringLiteral("客厅")});
    {
      // The quote table's image is 2,060 bytes, its companion's 512; the master table is
      // larger than both.
      std::optional<FileSizeLimit> full;
      // 1000 bytes is below the quote table's 2,060, so the first file write fails.
      if (fault == kQuoteTooBig) full.emplace(1000);
      if (fault == kMasterRowTooBig) full.emplace(master.size());
      // The optional ends with this block, so the limit covers only the OK click and not the
      // checks or the close that follow.
      click(d->okButton);
    }
    settle();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, kFilesNotWritten);
    EXPECT_EQ(boxes.shown()[0].flags, kMbError);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("警告！"));
    EXPECT_EQ(masterBytes(), master);
    EXPECT_EQ(customerFiles(), filesBefore);
    EXPECT_FALSE(files::exists(QuoteTablePath(name))) << "no half pair is left";
    EXPECT_EQ(state().CustomerRow, customerRowBefore);
    ASSERT_EQ(loadedDialog(), d) << "the dialog stays open";
    // Closing after a failed save must store no row, unlike an existing customer's close, which
    // saves fields.
    d->close();
    settle();
    EXPECT_EQ(masterBytes(), master) << "closing stores no row either";
    if (fault == kCompanionBlocked) {
      ASSERT_TRUE(QDir().rmdir(blocker));
    }
  }
  // With room again the same customer goes in whole.
  MessageBoxes boxes;
  // Without limit or directory, the same name now goes in with its row, its quote table and its
  // companion file.
  CustomerDialog* d = newCustomer();
  fill(d, {name});
  click(d->okButton);
  settle();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(masterRow(masterRowCount()).value(0), name);
  EXPECT_TRUE(files::exists(QuoteTablePath(name)));
  EXPECT_TRUE(files::exists(tables::memoPathFor(QuoteTablePath(name))));
}

TEST_F(CustomerDialogTest, EnterReleasedWithoutItsPressSavesNothing) {
  // The press that ended in the date pop-up, or in another window, is not this window's.
  CustomerDialog* d = newCustomer();
  // A name a save would accept, so only the missing press can explain that nothing is written.
  d->boxes.name->setText(QStringLiteral("新客户"));  // a name that a save would store
  const QByteArray master = masterBytes();
  const QStringList filesBefore = customerFiles();
  MessageBoxes boxes;
  // Only a release is sent, with no press before it in this window.
  QTest::keyRelease(d->boxes.name, Qt::Key_Return);
  settle();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(masterBytes(), master);
  EXPECT_EQ(customerFiles(), filesBefore);
}
