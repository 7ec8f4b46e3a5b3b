// 另存为窗口 driven from 客户窗口 as a user does: copying the chosen customer under a new
// name, the names that are refused, and the date pickers.
#include "app/state.h"
#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "customers/ui/customer_dialog.h"
#include "customers/ui/customer_list_window.h"
#include "customers/ui/save_as_window.h"
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/ui/date_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "tests/support/customer_list_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/ui_helpers.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tarvano;
using namespace tarvano::test;

namespace {

SaveAsWindow* saveAsWindow() { return loadedWindow<SaveAsWindow>(); }

QByteArray quoteBytes(const QString& name, const char* extension) {
  const QString edb = QuoteTablePath(name);
  const QString path = QString::fromLatin1(extension) == QLatin1String("edb") ? edb : tables::memoPathFor(edb);
  return files::readFile(path).value_or(QByteArray("missing"));
}

QString refusalOfUnusableName() {
  MessageBoxes reference;
  ShowUnusableCustomerName();
  return reference.shown().at(0).text;
}

class SaveAsTest : public CustomerListTest {
 protected:
  // 客户窗口 with row `row` chosen (−1: none), then "另存客户为" from the row's menu.
  SaveAsWindow* openSaveAs(int row) {
    CustomerListWindow* w = openList();
    if (row >= 0) clickRow(row);
    control<QMenu>(w, QStringLiteral("a"))->actions().at(0)->trigger();
    return saveAsWindow();
  }

  void fill(SaveAsWindow* d, const QStringList& six) {
    retypeEach({d->boxes.name, d->boxes.address, d->boxes.phone, d->boxes.otherContact, d->boxes.startDate, d->boxes.endDate}, six);
  }
};

}  // namespace

TEST_F(SaveAsTest, OpensFromTheMenuAsAChildOfTheList) {
  SaveAsWindow* d = openSaveAs(2);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->parentWidget(), listWindow());
  EXPECT_EQ(d->windowTitle(), QStringLiteral("另存为"));
  EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("客户姓名编辑框"))->text(), QStringLiteral("新客户"));
  EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("工程地址编辑框"))->text(), QString());
  // Closing the list takes the child with it.
  click(listWindow()->cancelButton);
  settle();
  EXPECT_EQ(saveAsWindow(), nullptr);
}

TEST_F(SaveAsTest, ANewNameGetsARowWithTheSourcePartsAndCopiesOfTheQuoteFiles) {
  const QStringList six = {QStringLiteral("李四二"), QStringLiteral("解放路2号之二"), QStringLiteral("13800001111"),
                           QStringLiteral("QQ 9"), QStringLiteral("2026-07-01"), QStringLiteral("2026-09-01")};
  const int rowsBefore = masterRowCount();
  MessageBoxes boxes;
  SaveAsWindow* d = openSaveAs(2);  // 李四
  fill(d, six);
  click(control<QPushButton>(d, QStringLiteral("按钮2")));
  settle();

  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(saveAsWindow(), nullptr);
  ASSERT_EQ(masterRowCount(), rowsBefore + 1);
  const QStringList row = masterRow(rowsBefore + 1);
  EXPECT_EQ(row.mid(0, 6), six);
  EXPECT_EQ(row[6], QString()) << "the copy has no grade yet";
  EXPECT_EQ(row.mid(7), masterRow(3).mid(7)) << "the parts of 李四";
  EXPECT_EQ(row[7], li[7]);
  EXPECT_EQ(quoteBytes(six[0], "edb"), quoteBytes(li[0], "edb"));
  EXPECT_EQ(quoteBytes(six[0], "EDT"), quoteBytes(li[0], "EDT"));
  TableBinding copy;
  copy.setFile(QuoteTablePath(six[0]));
  EXPECT_EQ(copy.rowCount(), 1);
  EXPECT_EQ(copy.cell(1, quote_column::kName), QStringLiteral("铺地砖"));
  // The list shows the copy last, with nothing selected.
  CustomerListWindow* w = listWindow();
  EXPECT_EQ(captions(w->list).constLast(), six[0]);
  EXPECT_EQ(w->list->topLevelItemCount(), rowsBefore + 1);
  EXPECT_TRUE(w->list->selectedItems().isEmpty());
}

TEST_F(SaveAsTest, ANameAStoredCustomerHasIsRefused) {
  struct Case {
    QString name;
  } cases[] = {
      {QStringLiteral("李四")},  // the source's own name
      {QStringLiteral("张三")},
      {QStringLiteral("WANG")},  // differs from "Wang" only in letter case
      {QStringLiteral("wang")},
  };
  for (const auto& c : cases) {
    const int rowsBefore = masterRowCount();
    const QStringList filesBefore = customerFiles();
    MessageBoxes boxes;
    SaveAsWindow* d = openSaveAs(2);
    fill(d, {c.name});
    click(d->okButton);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1u) << c.name.toStdString();
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("有重复文件名，请另输入新用户名！"));
    EXPECT_EQ(boxes.shown()[0].flags, 53);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("警告！"));
    EXPECT_EQ(saveAsWindow(), d) << "the window stays open";
    EXPECT_EQ(masterRowCount(), rowsBefore);
    EXPECT_EQ(customerFiles(), filesBefore);
    destroyWindow(listWindow());
    settle();
  }
}

// A name becomes a path: nothing may be written or copied outside "/客户/".
TEST_F(SaveAsTest, ANameThatCannotNameAFileIsRefusedBeforeAnythingIsWritten) {
  const QString refusal = refusalOfUnusableName();
  const int width = masterNameWidth();
  ASSERT_GT(width, 1);
  struct Case {
    const char* what;
    QString newName;
    QString findBox;  // what 客户窗口's find box holds; the files copied are named by it
    QString message;
  } cases[] = {
      {"slash", QStringLiteral("../系统数据库/中级"), QStringLiteral("李四"), refusal},
      {"backslash", QStringLiteral("..\\系统数据库\\中级"), QStringLiteral("李四"), refusal},
      {"colon", QStringLiteral("李四:2"), QStringLiteral("李四"), refusal},
      {"question mark", QStringLiteral("李四?"), QStringLiteral("李四"), refusal},
      {"half a surrogate pair", QStringLiteral("李四") + QChar(0xD83D), QStringLiteral("李四"), refusal},
      // A customer named "" could never be opened again from 客户窗口.
      {"empty", QString(), QStringLiteral("李四"), QStringLiteral("客户姓名不能为空，请输入客户姓名！")},
      // The row would keep a cut name, the files the whole one.
      {"one byte longer than the name column", QString(width - 1, u'a') + QStringLiteral("长"), QStringLiteral("李四"),
       QStringLiteral("客户姓名太长，请另输入新用户名！")},
      {"a path in the find box", QStringLiteral("偷梁换柱"), QStringLiteral("../系统数据库/中级"),
       QStringLiteral("未选择客户！")},
  };
  const QString priceList = files::runDirectory() + QStringLiteral("/系统数据库/中级.edb");
  const auto priceListBytes = files::readFile(priceList);
  for (const auto& c : cases) {
    const int rowsBefore = masterRowCount();
    const QStringList filesBefore = customerFiles();
    MessageBoxes boxes;
    SaveAsWindow* d = openSaveAs(2);
    listWindow()->findBox->setText(c.findBox);
    d->boxes.name->setText(c.newName);  // pasted: no key types half a surrogate pair
    click(d->okButton);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1u) << c.what;
    EXPECT_EQ(boxes.shown()[0].text, c.message) << c.what;
    EXPECT_EQ(saveAsWindow(), d) << c.what;
    EXPECT_EQ(masterRowCount(), rowsBefore) << c.what;
    EXPECT_EQ(customerFiles(), filesBefore) << c.what;
    EXPECT_EQ(files::readFile(priceList), priceListBytes) << c.what;
    destroyWindow(listWindow());
    settle();
  }
}

TEST_F(SaveAsTest, WithNoRowChosenNoPartsAreWrittenButTheFindBoxFilesAreCopied) {
  const QString copyName = QStringLiteral("张三 ");  // a trailing blank makes another name
  const int rowsBefore = masterRowCount();
  MessageBoxes boxes;
  SaveAsWindow* d = openSaveAs(-1);
  listWindow()->findBox->setText(zhang[0]);
  fill(d, {copyName});
  click(d->okButton);
  settle();
  EXPECT_TRUE(boxes.shown().empty());
  ASSERT_EQ(masterRowCount(), rowsBefore + 1);
  const QStringList row = masterRow(rowsBefore + 1);
  EXPECT_EQ(row[0], copyName);
  for (int col = 7; col < row.size(); ++col) EXPECT_EQ(row[col], QString()) << "column " << col + 1;
  EXPECT_EQ(quoteBytes(copyName, "edb"), quoteBytes(zhang[0], "edb"));
  EXPECT_EQ(quoteBytes(copyName, "EDT"), quoteBytes(zhang[0], "EDT"));
}

// A full disk: the copies go in whole before the row, or nothing stays, and the user is
// told why.
TEST_F(SaveAsTest, ACopyWhoseFilesCannotBeWrittenWritesNothing) {
  const QByteArray before = files::readFile(CustomerMasterTablePath()).value_or(QByteArray());
  // The chosen customer's quote files are the empty images (2,060 and 512 bytes).
  ASSERT_GT(before.size(), QuoteTableTemplate().size() + MemoFileTemplate().size());
  const struct {
    const char* what;
    long long limit;
  } cases[] = {{"no room for the copies", 1000}, {"no room for the master row", before.size()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList filesBefore = customerFiles();
    MessageBoxes boxes;
    SaveAsWindow* d = openSaveAs(1);
    fill(d, {QStringLiteral("副本")});
    {
      FileSizeLimit full(c.limit);
      click(d->okButton);
    }
    settle();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("无法写入客户文件（磁盘已满或不可写），客户未保存！"));
    EXPECT_EQ(boxes.shown()[0].flags, kMbError);
    EXPECT_EQ(files::readFile(CustomerMasterTablePath()), before);
    EXPECT_EQ(customerFiles(), filesBefore) << "no quote file is left";
    EXPECT_EQ(saveAsWindow(), d) << "the window stays open";
    destroyWindow(listWindow());
    settle();
  }
}

TEST_F(SaveAsTest, CancelWritesNothing) {
  const int rowsBefore = masterRowCount();
  const QStringList filesBefore = customerFiles();
  SaveAsWindow* d = openSaveAs(2);
  fill(d, {QStringLiteral("王五")});
  click(control<QPushButton>(d, QStringLiteral("按钮1")));
  settle();
  EXPECT_EQ(saveAsWindow(), nullptr);
  EXPECT_EQ(masterRowCount(), rowsBefore);
  EXPECT_EQ(customerFiles(), filesBefore);
  EXPECT_NE(listWindow(), nullptr) << "客户窗口 stays";
}

TEST_F(SaveAsTest, APickedDateOverwritesItsBox) {
  SaveAsWindow* d = openSaveAs(2);
  struct Case {
    const char* picker;
    QLineEdit* box;
  } cases[] = {{"日期框1", d->boxes.startDate}, {"日期框2", d->boxes.endDate}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picker);
    auto* picker = control<QDateEdit>(d, QString::fromUtf8(c.picker));
    typeInto(c.box, QStringLiteral("下个月"));
    picker->setDate(QDate(2026, 7, 15));
    EXPECT_EQ(c.box->text(), QStringLiteral("2026-07-15"));
    // The day already shown, clicked or chosen with Enter in the pop-up, changes no date; it
    // is written all the same. While its box holds no date the picker shows today.
    typeInto(c.box, QStringLiteral("下个月"));
    Q_EMIT picker->calendarWidget()->clicked(picker->date());
    EXPECT_EQ(c.box->text(), dateText(QDate::currentDate()));
    typeInto(c.box, QStringLiteral("下个月"));
    Q_EMIT picker->calendarWidget()->activated(picker->date());
    EXPECT_EQ(c.box->text(), dateText(QDate::currentDate()));
  }
}
