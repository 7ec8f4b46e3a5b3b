// The program speaks Chinese whatever the desktop's language: Qt's own buttons, the file
// dialogs, the date pickers' calendars, and one date form in every customer window.
#include "customers/ui/customer_dialog.h"
#include "customers/ui/save_as_window.h"
#include "platform/text.h"
#include "platform/ui/date_box.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/language.h"
#include "platform/ui/message_box.h"
#include "tests/support/ui_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <map>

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

// The users-file backup and restore dialogs as a person sees them: every filter shows its
// patterns once, and the list's headers, a folder's type, a file's type and every date
// modified are Chinese, the dates in the program's locale.
TEST_F(ChineseUiTest, FileDialogsShowEachPatternOnceAndChineseColumns) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Qt's dialog remembers its column widths in the user's settings: it starts here from none,
  // and leaves the user's settings as they were.
  QTemporaryDir settings;
  const auto settingsIn = [](const QString& path) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
  };
  settingsIn(settings.path());
  const auto restore =
      qScopeGuard([&] { settingsIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)); });
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("备份")));
  QFile backup(dir.filePath(QStringLiteral("用户.usb")));
  ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
  backup.write("not a users file");
  backup.close();

  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "backup" : "restore");
    QStringList filters, shownFilters, headers;
    std::map<QString, std::pair<QString, QString>> rows;  // name → type, date modified
    QStringList cut;  // texts drawn narrower than they need: elided
    const NextModal responder = onNextModalOf<QFileDialog>([&](QFileDialog* dialog) {
      filters = dialog->nameFilters();
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      for (int i = 0; types && i < types->count(); ++i) shownFilters << types->itemText(i);
      dialog->setDirectory(dir.path());
      dialog->setViewMode(QFileDialog::Detail);
      auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      if (!view) return dialog->reject();
      // The folder is read in the background.
      // (a folder still unread shows as fewer rows, which the checks below report)
      static_cast<void>(QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) >= 2; }, 5000));
      const QAbstractItemModel* model = view->model();
      for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
      for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        const auto text = [&](int c) { return model->index(r, c, view->rootIndex()).data().toString(); };
        rows[text(0)] = {text(2), text(3)};
        for (int c = 1; c <= 3; ++c) {
          const QModelIndex index = model->index(r, c, view->rootIndex());
          if (view->visualRect(index).width() < view->sizeHintForIndex(index).width()) cut << text(c);
        }
      }
      // The places beside the list: 计算机 and the home folder.
      if (auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"))) {
        for (int r = 0; r < places->model()->rowCount(); ++r) {
          const QModelIndex index = places->model()->index(r, 0);
          if (places->visualRect(index).right() > places->viewport()->width()) cut << index.data().toString();
        }
      }
      dialog->reject();
    });
    const auto chosen = showFileDialog({save, QStringLiteral("请选择文件："),
                                        QStringLiteral("用户信息备份文件(*.usb)|*.usb|所有文件(*.*)|*.*"),
                                        QStringLiteral("usb")});
    ASSERT_TRUE(responder.acted());
    EXPECT_FALSE(chosen.has_value());
    const QStringList once = {QStringLiteral("用户信息备份文件(*.usb)"), QStringLiteral("所有文件(*.*)")};
    EXPECT_EQ(filters.join(u'|').toStdString(), once.join(u'|').toStdString());
    EXPECT_EQ(shownFilters.join(u'|').toStdString(), once.join(u'|').toStdString());
    EXPECT_EQ(headers.join(u'|').toStdString(), "名称|体积|类型|修改日期");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(cut.join(u'|').toStdString(), "") << "every type, date and place is read whole";
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const QString& name : {QStringLiteral("备份"), QStringLiteral("用户.usb")}) {
      SCOPED_TRACE(name.toStdString());
      ASSERT_EQ(rows.count(name), 1u);
      const auto& [type, date] = rows[name];
      EXPECT_FALSE(type.isEmpty());
      EXPECT_FALSE(type.contains(latin)) << type.toStdString();
      const QDateTime modified = QFileInfo(dir.filePath(name)).lastModified();
      EXPECT_EQ(date.toStdString(), programLocale().toString(modified, QLocale::ShortFormat).toStdString());
      EXPECT_FALSE(date.contains(latin)) << date.toStdString();
    }
    EXPECT_EQ(rows[QStringLiteral("备份")].first.toStdString(), "文件夹");
  }
}

// "description|patterns|…" becomes Qt's filter list; a description that names its patterns
// already shows them once.
TEST(FileDialogs, FiltersShowTheirPatternsOnce) {
  struct Case {
    const char* filter;
    const char* qt;
  } cases[] = {
      {"用户信息备份文件(*.usb)|*.usb|所有文件(*.*)|*.*", "用户信息备份文件(*.usb);;所有文件(*.*)"},
      {"用户信息备份文件|*.usb", "用户信息备份文件 (*.usb)"},
      {"表格(*.edb; *.edt)|*.edt;*.edb", "表格(*.edb; *.edt)"},
      {"表格(*.edb)|*.edb;*.edt", "表格(*.edb) (*.edb *.edt)"},
      {"网页文件 (*.html)  |*.html", "网页文件 (*.html)  "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qtFileFilter(QString::fromUtf8(c.filter)).toStdString(), c.qt) << c.filter;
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
