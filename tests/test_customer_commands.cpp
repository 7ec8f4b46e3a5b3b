// 文件>新建 and 文件>打开 from 主窗口's menu: what they clear, close and open, with and without
// a quote open.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "catalogue/ui/add_item_window.h"
#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "customers/ui/customer_dialog.h"
#include "customers/ui/customer_list_window.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/ui/focus.h"
#include "tests/support/customer_list_fixture.h"
#include "tests/support/price_lists.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvano;
using namespace tarvano::test;

namespace {

// Customer name that the quotes here are opened under and that 客户窗口 is searched for. The open
// tests find it there, so the workspace's customer table holds it from the start.
const QString kSample = QStringLiteral("示例客户");

// Compares each action's whole caption, trailing spaces included, and returns nullptr when no 文件
// menu item matches. A caption that differs only in padding is therefore not found.
QAction* menuItem(MainControls& w, const QString& caption) {
  for (QAction* a : w.fileMenu->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

// Reads through a TableBinding of its own on the customer's quote file, so the value is what is
// stored on disk and not what 主窗口's binding still holds. Rows are counted from 1, as the callers
// use them.
QString quoteCell(const QString& customer, int row, int column) {
  TableBinding b;
  b.setFile(QuoteTablePath(customer));
  return b.cell(row, column);
}

// Fixture for tests that can leave 客户信息窗口 or 客户窗口 loaded. Teardown destroys both and lets queued
// events run, so a window left open by one test cannot take part in the next.
class CustomerCommandsTest : public ::testing::Test {
 protected:
  // The body runs before the member ws is destroyed, so the windows go while the workspace they
  // were opened in still exists.
  ~CustomerCommandsTest() override {
    destroyLoadedWindow<CustomerDialog>();
    destroyLoadedWindow<CustomerListWindow>();
    settle();
  }
  MainControls& w() { return ws.controls(); }
  Workspace ws;
};

}  // namespace

// "&F" marks the menu's keyboard mnemonic. The item captions carry trailing spaces and must match
// exactly, because menuItem compares the whole text.
TEST_F(CustomerCommandsTest, MenuCaptions) {
  EXPECT_EQ(w().fileMenu->title(), QStringLiteral("文件(&F)"));
  EXPECT_EQ(menuItem(w(), QStringLiteral("新建        ")), w().newCustomerAction);
  EXPECT_EQ(menuItem(w(), QStringLiteral("打开        ")), w().openCustomerAction);
}

// Each case starts from a fresh Workspace, optionally opens a two-row quote with an unstored
// quantity, then triggers one command and checks what it cleared, closed and opened. 新建 with a
// quote open is the only case that leaves the cover down. 打开 is the only command that writes the
// sheets.
TEST(CustomerCommands, BothCommandsClearTheWorkAreaAndOpenTheirWindow) {
  enum Command { kNew, kOpen };
  enum Before { kJustStarted, kQuoteOpen, kQuoteClosedByExit };
  struct Case {
    Command command;
    Before before;
    const char* window;
    DialogMode mode;
    bool coverInFront;
    bool sheetsWritten;  // CloseCurrentCustomer ran
  } cases[] = {
      {kNew, kJustStarted, "客户信息窗口", kNewCustomerMode, true, false},
      {kNew, kQuoteOpen, "客户信息窗口", kNewCustomerMode, false, false},
      {kOpen, kJustStarted, "客户窗口", kExistingCustomerMode, true, false},
      {kOpen, kQuoteOpen, "客户窗口", kExistingCustomerMode, true, true},
      {kOpen, kQuoteClosedByExit, "客户窗口", kExistingCustomerMode, true, true},
  };
  for (const Case& c : cases) {
    // The enum is printed as its number: 0 just started, 1 quote open, 2 closed by 退出.
    SCOPED_TRACE(testing::Message() << c.window << " after " << int(c.before));
    Workspace fresh;
    MainControls& mw = fresh.controls();
    // The sheet file is removed before the command, so whether it exists afterwards shows whether
    // the command wrote the sheets.
    const QString print = files::runDirectory() + QStringLiteral("/print.html");
    if (c.before != kJustStarted) {
      fresh.openQuote(kSample, {{QStringLiteral("墙面乳胶漆"), QStringLiteral("25"), {QStringLiteral("2")}, QStringLiteral("50")},
                                {QStringLiteral("吊顶"), QStringLiteral("120"), {}, QStringLiteral("0")}});
      // A quantity typed and not yet stored.
      mw.partBox(1)->clear();
      // keyClicks only types, with no Enter and no change of focus, so "7" sits in the box
      // unstored. The later read from disk then shows that the command stored it.
      QTest::keyClicks(mw.partBox(1), QStringLiteral("7"));
      // The removal below still comes after 退出, so in this case a print.html found afterwards was
      // written by 打开 itself, as the table expects.
      if (c.before == kQuoteClosedByExit) click(mw.exitButton);
    }
    // A grade is checked here so the test can see that both commands clear every grade box.
    mw.gradeBoxes[1]->setChecked(true);
    static_cast<void>(files::removeFile(print));  // there is none yet right after start

    (c.command == kNew ? mw.newCustomerAction : mw.openCustomerAction)->trigger();

    // Looks the window up by the title-like name in the case, so one check covers both commands.
    Form* opened = loadedWindow(QString::fromUtf8(c.window));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->parentWidget(), &mw.window);
    EXPECT_EQ(state().CustomerDialogMode, c.mode);
    for (QRadioButton* r : mw.gradeBoxes) EXPECT_FALSE(r->isChecked()) << r->objectName().toStdString();
    EXPECT_FALSE(mw.binding().isOpen());
    for (int k = 1; k <= kPartBoxes; ++k) EXPECT_EQ(mw.partBox(k)->text(), QString()) << "box " << k;
    // Only 新建 is required to empty the item's detail boxes. After 打开 they are not checked.
    if (c.command == kNew) {
      for (QLineEdit* box : {mw.categoryBox, mw.nameBox, mw.unitBox, mw.priceBox, mw.totalQuantityBox, mw.subtotalBox})
        EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
    }
    EXPECT_EQ(coverInFront(mw), c.coverInFront);
    EXPECT_EQ(files::exists(print), c.sheetsWritten);
    if (c.before != kJustStarted) {
      // Read from disk after the binding was closed, so "7" proves the command stored the quantity
      // that was typed and never confirmed.
      EXPECT_EQ(quoteCell(kSample, 1, quote_column::part(1)), QStringLiteral("7")) << "the typed quantity is stored";
      // The item list keeps its two entries although the binding is closed, as checked above.
      EXPECT_EQ(mw.itemList->count(), 2) << "the list stays until a customer is opened";
      EXPECT_EQ(mw.partLabel(1)->text(), QStringLiteral("部位1"));
    }
    // A plain TEST with no fixture, so each case destroys the window it opened before the next
    // Workspace is made.
    destroyWindow(opened);
  }
}

// With a quote open, 新建 takes the cover down. 取消 must bring it back and unload the dialog.
TEST_F(CustomerCommandsTest, CancelAfterNewCoversTheWorkAreaAgain) {
  ws.openQuote(kSample, {{QStringLiteral("墙面乳胶漆"), QStringLiteral("25"), {}, QStringLiteral("0")}});
  w().newCustomerAction->trigger();
  ASSERT_FALSE(coverInFront(w()));
  auto* d = loadedWindow<CustomerDialog>();
  click(d->cancelButton);
  settle();
  EXPECT_TRUE(coverInFront(w()));
  EXPECT_EQ(loadedWindow<CustomerDialog>(), nullptr);
}

TEST_F(CustomerCommandsTest, OpenClosesADialogLeftOpenSoItsPartsReachNoOtherCustomer) {
  // A new customer's dialog is left open while a stored customer is opened.
  w().newCustomerAction->trigger();
  auto* first = loadedWindow<CustomerDialog>();
  first->partNameBox->setText(QStringLiteral("阳台"));
  click(first->addPartButton);
  // The sample's row is captured before anything else runs, so a part from the first dialog (阳台)
  // turning up in it later fails the comparison.
  const QStringList sampleRow = masterRow(1);

  w().openCustomerAction->trigger();
  Form* list = loadedWindow<CustomerListWindow>();
  ASSERT_NE(list, nullptr);
  // The name is put into 客户窗口's find box, then the two buttons are clicked to open that customer.
  control<QLineEdit>(list, QStringLiteral("客户姓名编辑框"))->setText(kSample);
  click(control<QPushButton>(list, QStringLiteral("按钮1")));
  click(control<QPushButton>(list, QStringLiteral("确定按钮")));
  settle();

  auto* second = loadedWindow<CustomerDialog>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->boxes.name->text(), kSample) << "the dialog shows the customer chosen";
  click(second->okButton);
  settle();
  EXPECT_EQ(masterRow(1), sampleRow) << "the sample keeps its parts";
  // The first part label shows the sample's own first part, not the 阳台 added in the abandoned
  // dialog.
  EXPECT_EQ(w().partLabel(1)->text(), QStringLiteral("客厅"));
  EXPECT_EQ(state().CurrentCustomerName, kSample);
}

// A row chosen later in a 客户窗口 left open would make that customer the current one under
// the new customer's dialog and quote; 文件>新建 closes the list.
TEST_F(CustomerCommandsTest, NewClosesACustomerListLeftOpen) {
  w().openCustomerAction->trigger();
  ASSERT_TRUE(isLoaded(QStringLiteral("客户窗口")));
  w().newCustomerAction->trigger();
  EXPECT_FALSE(isLoaded(QStringLiteral("客户窗口")));
  auto* d = loadedWindow<CustomerDialog>();
  ASSERT_NE(d, nullptr);
  d->boxes.name->setText(QStringLiteral("新人"));
  click(d->okButton);
  settle();
  EXPECT_EQ(state().CurrentCustomerName, QStringLiteral("新人"));
  // The row the state names must hold the new name. If the list were still open it could have
  // retargeted CustomerRow.
  EXPECT_EQ(masterCell(state().CustomerRow, master_column::kName), QStringLiteral("新人"));
  // The add-item window is opened and destroyed with nothing added. This only makes 主窗口 bind a
  // quote, which must be 新人's.
  click(w().addItemButton);
  destroyWindow(loadedWindow<AddItemWindow>());
  settle();
  EXPECT_EQ(w().binding().file(), QuoteTablePath(QStringLiteral("新人")));
}

// A second 新建 must build a new dialog object, with the half-typed address gone and the placeholder
// name back.
TEST_F(CustomerCommandsTest, NewAgainGivesAFreshDialog) {
  w().newCustomerAction->trigger();
  auto* first = loadedWindow<CustomerDialog>();
  first->boxes.address->setText(QStringLiteral("半填"));
  w().newCustomerAction->trigger();
  auto* second = loadedWindow<CustomerDialog>();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->boxes.address->text(), QString());
  EXPECT_EQ(second->boxes.name->text(), QStringLiteral("新客户"));
}

TEST_F(CustomerCommandsTest, EndToEndOpenTheSampleAddTwoItemsTypeQuantitiesAndCompute) {
  MainControls& mw = w();
  // Every grade lists two items at prices the test knows, whichever grade the sample has.
  writeCategories({QStringLiteral("拆除工程")});
  for (const char* grade : {"中级", "中高级", "高级"})
    writePriceList(QString::fromUtf8(grade),
                   {{QStringLiteral("拆除甲"), QStringLiteral("平米"), QStringLiteral("12"), {}, QStringLiteral("拆除工程")},
                    {QStringLiteral("拆除乙"), QStringLiteral("米"), QStringLiteral("48"), {}, QStringLiteral("拆除工程")}});
  // 文件>打开, find the sample in 客户窗口 and open it; 确定 in 客户信息窗口.
  mw.openCustomerAction->trigger();
  Form* list = loadedWindow<CustomerListWindow>();
  ASSERT_NE(list, nullptr);
  typeInto(control<QLineEdit>(list, QStringLiteral("客户姓名编辑框")), kSample);
  click(control<QPushButton>(list, QStringLiteral("按钮1")));
  click(control<QPushButton>(list, QStringLiteral("确定按钮")));
  auto* dialog = loadedWindow<CustomerDialog>();
  ASSERT_NE(dialog, nullptr);
  click(dialog->okButton);
  settle();
  // Item count after opening. The two additions are counted from here.
  const int itemsBefore = mw.itemList->count();
  ASSERT_GT(itemsBefore, 0);

  // Two items of the first category through 添加项目窗口.
  click(mw.addItemButton);
  Form* picker = loadedWindow<AddItemWindow>();
  ASSERT_NE(picker, nullptr);
  auto* categories = control<QComboBox>(picker, QStringLiteral("项目类别组合框"));
  categories->setCurrentIndex(0);
  auto* names = control<QListWidget>(picker, QStringLiteral("项目名称列表框"));
  ASSERT_GE(names->count(), 2);
  for (int i = 0; i < 2; ++i) {
    // Clicks the item's centre in the viewport, as a mouse does, to select the entry before 添加按钮
    // adds it.
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(i)).center());
    click(control<QPushButton>(picker, QStringLiteral("添加按钮")));
  }
  click(control<QPushButton>(picker, QStringLiteral("关闭按钮")));
  settle();
  ASSERT_EQ(mw.itemList->count(), itemsBefore + 2);

  // Quantities for the last item, then 全部计算.
  typeInto(mw.partBox(1), QStringLiteral("3"));
  typeInto(mw.partBox(2), QStringLiteral("2.5"));
  click(mw.computeAllButton);
  settle();

  const QString dir = files::runDirectory();
  EXPECT_TRUE(files::exists(dir + QStringLiteral("/print.html")));
  EXPECT_TRUE(files::exists(dir + QStringLiteral("/print1.html")));
  TableBinding quote;
  quote.setFile(QuoteTablePath(kSample));
  // The stored table has one row per listed item, so the last row is the last item added.
  ASSERT_EQ(quote.rowCount(), itemsBefore + 2);
  const int last = quote.rowCount();
  EXPECT_EQ(quote.cell(last, quote_column::part(1)), QStringLiteral("3"));
  EXPECT_EQ(quote.cell(last, quote_column::part(2)), QStringLiteral("2.5"));
  EXPECT_EQ(quote.cell(last, quote_column::kName), QStringLiteral("拆除乙"));
  EXPECT_EQ(quote.cell(last, quote_column::kSubtotal), QStringLiteral("264")) << "48 × (3 + 2.5)";
  // Sums every stored 合计 and compares it with the total box within 0.005, as both sides are parsed
  // from text into double.
  double sum = 0;
  for (int r = 1; r <= last; ++r) sum += quote.cell(r, quote_column::kSubtotal).toDouble();
  EXPECT_GT(sum, 0);
  EXPECT_NEAR(mw.grandTotalBox->text().toDouble(), sum, 0.005);
}

// A quantity typed into a part box and not left (the box keeps the focus) is priced before
// 主窗口's table closes for another reason: the stored row's 合计 matches its quantities, and
// the next compute-all adds the new amount.
TEST(CustomerCommands, ATypedQuantityIsPricedWhenTheTableClosesForAnotherReason) {
  const QString customer = QStringLiteral("张三");
  const std::vector<QuoteRow> rows = {
      {QStringLiteral("铲除墙皮"), QStringLiteral("30"), {QStringLiteral("2")}, QStringLiteral("60")},
      {QStringLiteral("墙面乳胶漆"), QStringLiteral("25"), {QStringLiteral("10"), QStringLiteral("4")}, QStringLiteral("350")},
      {QStringLiteral("吊顶"), QStringLiteral("120"), {QStringLiteral("1")}, QStringLiteral("120")}};
  enum Close { kCloseMainWindow, kNew, kOpen };
  for (const Close how : {kCloseMainWindow, kNew, kOpen}) {
    SCOPED_TRACE(how == kCloseMainWindow ? "closing 主窗口" : how == kNew ? "文件>新建" : "文件>打开");
    Workspace ws;
    ws.openQuote(customer, rows);
    MainControls& w = ws.controls();
    w.itemList->setCurrentRow(1);
    // typeInto appends to the box's text. The quantity stays only in the box until one of the
    // three ways of closing runs.
    typeInto(w.partBox(2), QStringLiteral("0"));  // "4" becomes "40"
    // Asserted so that the store can only come from the close, not from the box losing focus.
    ASSERT_EQ(focus::current(), w.partBox(2)) << "the box keeps the focus";
    switch (how) {
      case kCloseMainWindow: w.window.close(); break;
      case kNew: w.newCustomerAction->trigger(); break;
      case kOpen: w.openCustomerAction->trigger(); break;
    }
    EXPECT_EQ(quoteCell(customer, 2, quote_column::part(2)), QStringLiteral("40"));
    EXPECT_EQ(quoteCell(customer, 2, quote_column::kSubtotal), QStringLiteral("1250")) << "25 × (10 + 40)";

    // The quote opened afresh in a new 主窗口 totals what its rows hold.
    destroyWindow(&w.window);
    settle();
    auto* fresh = loadWindow<MainWindow>(nullptr, false);
    ASSERT_NE(fresh, nullptr);
    // Both names are set, so compute-all reopens this customer's quote.
    state().CurrentCustomerName = state().ItemListCustomerName = customer;
    fresh->binding().setFile(QuoteTablePath(customer));
    fresh->HideCoverPicture();  // as opening a customer does: nothing under the cover takes a click
    const MainControls f(*fresh);
    // The list is filled from the rows' names because compute-all totals only the listed entries.
    for (const QuoteRow& r : rows) f.itemList->addItem(r.name);
    click(f.computeAllButton);
    EXPECT_EQ(f.grandTotalBox->text(), QStringLiteral("1430")) << "60 + 1250 + 120";
    destroyWindow(fresh);
  }
}
