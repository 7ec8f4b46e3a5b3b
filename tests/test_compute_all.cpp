// Compute-all in 主窗口, driven as a user: the total, the stored edits and the view after it.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "customers/quote_templates.h"
#include "customers/ui/customer_dialog.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/browser_view.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/window.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvano;
using namespace tarvano::test;

namespace {

std::vector<QuoteRow> items() {
  return {{QStringLiteral("铲除墙皮"), QStringLiteral("30"), {QStringLiteral("2")}, QStringLiteral("60")},
          {QStringLiteral("墙面乳胶漆"), QStringLiteral("25"), {QStringLiteral("10"), QStringLiteral("4")}, QStringLiteral("350")},
          {QStringLiteral("吊顶"), QStringLiteral("120"), {QStringLiteral("1")}, QStringLiteral("120")}};
}

QString sheet(const Workspace& ws, const char* name) {
  return text::fromGbk(files::readFile(ws.runDir().file(QString::fromLatin1(name))).value_or(QByteArray()));
}

}  // namespace

TEST(ComputeAll, FirstEntryEditsReachRowOneBeforeTheTotal) {
  Workspace ws;
  ws.openQuote(QStringLiteral("张三"), items(), 20);
  MainControls& w = ws.controls();
  w.itemList->setCurrentRow(0);
  w.partBox(13)->setText(QStringLiteral("4"));
  w.partBox(20)->setText(QStringLiteral("7"));
  click(w.computeAllButton);
  EXPECT_EQ(w.binding().cell(1, quote_column::part(13)), QStringLiteral("4"));
  EXPECT_EQ(w.binding().cell(1, quote_column::part(20)), QStringLiteral("7"));
  // The quantities were put in the boxes without leaving one, so the total still takes the
  // old subtotal; the recomputed one reaches the row when the table is reopened.
  EXPECT_EQ(w.grandTotalBox->text(), QStringLiteral("530"));
  EXPECT_EQ(w.binding().cell(1, quote_column::kSubtotal), QStringLiteral("390")) << "30 × (2 + 4 + 7)";
  EXPECT_EQ(list_box::selectedIndex(w.itemList), 0);
  EXPECT_EQ(w.binding().currentRow(), 1);
  EXPECT_EQ(w.totalQuantityBox->text(), QStringLiteral("13"));
}

TEST(ComputeAll, EnterInAPartBoxCountsTheEdit) {
  Workspace ws;
  ws.openQuote(QStringLiteral("张三"), items());
  MainControls& w = ws.controls();
  w.itemList->setCurrentRow(1);
  typeInto(w.partBox(3), QStringLiteral("2"));
  pressEnter(w.partBox(3));
  EXPECT_EQ(w.binding().cell(2, quote_column::part(3)), QStringLiteral("2"));
  EXPECT_EQ(w.binding().cell(2, quote_column::kSubtotal), QStringLiteral("400"));
  EXPECT_EQ(w.grandTotalBox->text(), QStringLiteral("580"));
  EXPECT_EQ(list_box::selectedIndex(w.itemList), 1);
  EXPECT_EQ(w.nameBox->text(), QStringLiteral("墙面乳胶漆"));
  EXPECT_EQ(w.totalQuantityBox->text(), QStringLiteral("16"));
}

TEST(ComputeAll, OnlyTheFirstEntryIsWrittenDirectly) {
  struct Case {
    const char* what;
    int selected;
    int rowAfter;
    QString nameShown;
  } cases[] = {
      {"second entry selected", 1, 2, QStringLiteral("墙面乳胶漆")},
      {"nothing selected: the boxes show the last row", -1, 3, QStringLiteral("吊顶")},
  };
  for (const auto& c : cases) {
    Workspace ws;
    ws.openQuote(QStringLiteral("张三"), items());
    MainControls& w = ws.controls();
    if (c.selected >= 0) w.itemList->setCurrentRow(c.selected);
    // A value the program put in a box of row 1 without a selection there is not stored by step 1.
    ASSERT_TRUE(w.binding().setCell(1, quote_column::part(1), QStringLiteral("2")));
    pressEnter(w.computeAllButton);
    EXPECT_EQ(w.binding().cell(1, quote_column::kSubtotal), QStringLiteral("60")) << c.what;
    EXPECT_EQ(list_box::selectedIndex(w.itemList), c.selected) << c.what;
    EXPECT_EQ(w.binding().currentRow(), c.rowAfter) << c.what;
    EXPECT_EQ(w.nameBox->text(), c.nameShown) << c.what;
    EXPECT_EQ(w.grandTotalBox->text(), QStringLiteral("530")) << c.what;
  }
}

// Enter pressed and released on the button, the item list or a part box computes; another
// key does not, nor an Enter release whose press went to another control or window.
TEST(ComputeAll, OnlyAnEnterPressedAndReleasedOnTheControlComputes) {
  Workspace ws;
  ws.openQuote(QStringLiteral("张三"), items());
  MainControls& w = ws.controls();
  for (QWidget* control : std::initializer_list<QWidget*>{w.computeAllButton, w.itemList, w.partBox(1)}) {
    SCOPED_TRACE(control->objectName().toStdString());
    w.grandTotalBox->clear();
    focus::give(control);
    pressKey(control, Qt::Key_A);
    EXPECT_TRUE(w.grandTotalBox->text().isEmpty());
    QTest::keyRelease(control, Qt::Key_Return);
    EXPECT_TRUE(w.grandTotalBox->text().isEmpty());
    pressEnter(control);
    EXPECT_EQ(w.grandTotalBox->text(), QStringLiteral("530"));
  }
}

// 主窗口 reopens the quote whose items its list shows, also when the current customer's
// name has meanwhile become another's (a refused new name, a row chosen in 客户窗口).
TEST(ComputeAll, ReopensTheQuoteTheItemListShows) {
  Workspace ws;
  ws.openQuote(QStringLiteral("李四"), {{QStringLiteral("别人的项目"), QStringLiteral("1"), {}, QStringLiteral("1")}});
  ws.openQuote(QStringLiteral("张三"), items());
  state().CurrentCustomerName = QStringLiteral("李四");
  MainControls& w = ws.controls();
  click(w.computeAllButton);
  EXPECT_EQ(w.binding().file(), QuoteTablePath(QStringLiteral("张三")));
  EXPECT_EQ(w.grandTotalBox->text(), QStringLiteral("530"));
  EXPECT_TRUE(sheet(ws, "/print.html").contains(QStringLiteral("吊顶")));
  EXPECT_FALSE(sheet(ws, "/print.html").contains(QStringLiteral("别人的项目")));
}

TEST(ComputeAll, TheTotalRunsOverTheListedEntriesOnly) {
  Workspace ws;
  ws.openQuote(QStringLiteral("张三"), items());
  MainControls& w = ws.controls();
  delete w.itemList->takeItem(2);  // three rows, two entries
  click(w.computeAllButton);
  EXPECT_EQ(w.grandTotalBox->text(), QStringLiteral("410"));
  EXPECT_TRUE(sheet(ws, "/print.html").contains(QStringLiteral("吊顶"))) << "the sheets list every row";
  EXPECT_TRUE(sheet(ws, "/print1.html").contains(QStringLiteral("吊顶")));
}

TEST(ComputeAll, EmptyQuoteTotalsZero) {
  Workspace ws;
  ws.openQuote(QStringLiteral("张三"), {});
  click(ws.controls().computeAllButton);
  EXPECT_EQ(ws.controls().grandTotalBox->text(), QStringLiteral("0"));
  EXPECT_TRUE(files::exists(ws.runDir().file(QStringLiteral("/print.html"))));
  EXPECT_TRUE(files::exists(ws.runDir().file(QStringLiteral("/print1.html"))));
}

// Summing in single precision would print 16777216 beside subtotals of 16777216 and 1.
TEST(ComputeAll, TheTotalKeepsEveryUnit) {
  Workspace ws;
  ws.openQuote(QStringLiteral("张三"), {{QStringLiteral("甲"), QStringLiteral("16777216"), {QStringLiteral("1")}, QStringLiteral("16777216")},
                                        {QStringLiteral("乙"), QStringLiteral("1"), {QStringLiteral("1")}, QStringLiteral("1")},
                                        {QStringLiteral("丙"), QStringLiteral("0.1"), {QStringLiteral("1")}, QStringLiteral("0.1")},
                                        {QStringLiteral("丁"), QStringLiteral("0.2"), {QStringLiteral("1")}, QStringLiteral("0.2")}});
  click(ws.controls().computeAllButton);
  EXPECT_EQ(ws.controls().grandTotalBox->text(), QStringLiteral("16777217.3"));
  EXPECT_TRUE(sheet(ws, "/print.html").contains(QStringLiteral("16777217.3")));
}

TEST(ComputeAll, TheBrowserControlsPointAtThePages) {
  Workspace ws;
  ws.openQuote(QStringLiteral("张三"), items());
  click(ws.controls().computeAllButton);
  EXPECT_EQ(ws.controls().quoteSheetView->address(), ws.runDir().file(QStringLiteral("/print.html")));
  EXPECT_EQ(ws.controls().detailSheetView->address(), ws.runDir().file(QStringLiteral("/print1.html")));
}

// With no customer named there is no quote: nothing is opened, so no missing file is
// reported, whether compute-all runs by itself or inside 退出 and 取消.
TEST(ComputeAll, WithNoCustomerNamedNothingIsLookedFor) {
  Workspace ws;
  MainControls& w = ws.controls();
  ::testing::internal::CaptureStderr();
  click(w.computeAllButton);
  click(w.exitButton);
  w.newCustomerAction->trigger();
  Form* dialog = loadedWindow<CustomerDialog>();
  ASSERT_NE(dialog, nullptr);
  click(control<QPushButton>(dialog, QStringLiteral("按钮3")));
  settle();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("tarvano:"), std::string::npos) << err;
  EXPECT_FALSE(w.binding().isOpen());
  EXPECT_EQ(w.grandTotalBox->text(), QStringLiteral("0"));
}
