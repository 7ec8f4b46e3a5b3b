// The program speaks Chinese whatever the desktop's language: Qt's own buttons, the date
// pickers' calendars, and one date form in every customer window.
#include "customers/ui/customer_dialog.h"
#include "customers/ui/save_as_window.h"
#include "platform/text.h"
#include "platform/ui/date_box.h"
#include "platform/ui/language.h"
#include "platform/ui/message_box.h"
#include "tests/support/ui_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tarvano;
using namespace tarvano::test;

namespace {

// The desktop speaks English; the program is asked for its own language as it starts.
class ChineseUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(useProgramLanguage(*qApp)) << "Qt's Chinese translations are missing";
  }
  void TearDown() override { QLocale::setDefault(desktop_); }

  QLocale desktop_;
};

TEST_F(ChineseUiTest, MessageBoxButtonsAreChinese) {
  struct Case {
    int flags;
    QStringList buttons;
  } cases[] = {
      {kMbOkCancelInformation, {QStringLiteral("确定"), QStringLiteral("取消")}},
      {kMbInformation, {QStringLiteral("确定")}},
  };
  for (const Case& c : cases) {
    QStringList shown;
    const NextModal responder = onNextModal([&shown](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) {
        modal->close();
        return;
      }
      for (QAbstractButton* b : box->buttons()) shown << b->text().remove(u'&');
      box->buttons().constLast()->click();
    });
    messageBox(QStringLiteral("是否要删除用户？"), c.flags, QStringLiteral("提示"));
    EXPECT_TRUE(responder.acted()) << c.flags;
    shown.sort();
    QStringList expected = c.buttons;
    expected.sort();
    EXPECT_EQ(shown, expected) << c.flags;
  }
}

TEST_F(ChineseUiTest, DatePickersShowChineseCalendars) {
  CustomerDialog dialog;
  SaveAsWindow saveAs;
  for (QDateEdit* picker : {dialog.boxes.startPicker, dialog.boxes.endPicker, saveAs.boxes.startPicker, saveAs.boxes.endPicker}) {
    SCOPED_TRACE(picker->objectName().toStdString());
    picker->setDate(QDate(2025, 12, 1));
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(picker->date());
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("十二月"));
  }
}

// Numbers keep the program's own rules under the Chinese locale.
TEST_F(ChineseUiTest, NumbersIgnoreTheLocale) {
  EXPECT_EQ(numbers::fromDouble(1234.5), QStringLiteral("1234.5"));
  EXPECT_EQ(numbers::toNumber(QStringLiteral("1234.5")), 1234.5);
}

// 客户信息窗口 and 另存为窗口 write and show a picked date in the same form, the date alone.
TEST(DateBoxes, BothCustomerWindowsUseTheOneDateForm) {
  CustomerDialog dialog;
  SaveAsWindow saveAs;
  const QDate day(2025, 3, 9);  // not today: a picker shows today from the start
  struct Case {
    QDateEdit* picker;
    QLineEdit* box;
  } cases[] = {{dialog.boxes.startPicker, dialog.boxes.startDate},
               {dialog.boxes.endPicker, dialog.boxes.endDate},
               {saveAs.boxes.startPicker, saveAs.boxes.startDate},
               {saveAs.boxes.endPicker, saveAs.boxes.endDate}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picker->objectName().toStdString() + " of " + c.picker->window()->windowTitle().toStdString());
    c.picker->setDate(day);
    EXPECT_EQ(c.box->text(), QStringLiteral("2025-03-09"));
    EXPECT_EQ(c.picker->text(), QStringLiteral("2025-03-09"));
    // The day already shown, picked again in the pop-up, writes the same text over a typed one.
    typeInto(c.box, QStringLiteral("下个月"));
    Q_EMIT c.picker->calendarWidget()->clicked(day);
    EXPECT_EQ(c.box->text(), dateText(day));
  }
}

}  // namespace
