// 添加项目窗口: choosing a category and an item of the grade's price list, adding it to the
// open quote as an entry and a row, and what closing the picker leaves in 主窗口.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "catalogue/catalogue_items.h"
#include "catalogue/ui/add_item_window.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"
#include "platform/ui/list_box.h"
#include "platform/ui/window.h"
#include "tests/support/price_lists.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvano;
using namespace tarvano::test;

namespace {

// The customer whose quote every AddItem test opens; quote() reads this customer's table file by
// its path.
const QString kCustomer = QStringLiteral("李四");

// A price list that shows the matching rules: 铺地砖 in two categories, a name with a
// trailing blank, and two names that differ only in letter case.
const std::vector<PriceRow> kPriceList = {
    {QStringLiteral("铺地砖"), QStringLiteral("平米"), QStringLiteral("80"), QStringLiteral("水泥砂浆铺贴"), QStringLiteral("泥工")},
    {QStringLiteral("刷乳胶漆"), QStringLiteral("平米"), QStringLiteral("25"), QStringLiteral("两遍面漆"), QStringLiteral("油漆")},
    {QStringLiteral("铺地砖"), QStringLiteral("平米"), QStringLiteral("95"), QStringLiteral("瓷砖胶铺贴"), QStringLiteral("油漆")},
    {QStringLiteral("刷乳胶漆 "), QStringLiteral("平米"), QStringLiteral("30"), QStringLiteral("三遍面漆"), QStringLiteral("油漆")},
    {QStringLiteral("PVC吊顶"), QStringLiteral("平米"), QStringLiteral("70"), QStringLiteral("扣板"), QStringLiteral("木工")},
    {QStringLiteral("pvc吊顶"), QStringLiteral("平米"), QStringLiteral("60"), QStringLiteral("薄扣板"), QStringLiteral("木工")},
};
// Written as the category list in SetUp; the picker's combo box must show exactly these, in this
// order. 水电 carries no price row, so choosing it lists no names.
const QStringList kCategories = {QStringLiteral("泥工"), QStringLiteral("油漆"), QStringLiteral("木工"),
                                 QStringLiteral("水电")};

// Gathers the entries' texts in display order so a whole list can be compared in one EXPECT_EQ.
QStringList texts(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

QStringList texts(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// Each test starts from one quote row (拆旧), so the first added item becomes row 2 and entry index
// 1. The grade 中高级 selects kPriceList; 高级 holds a single 铺地砖 row priced 120.
class AddItem : public ::testing::Test {
 protected:
  void SetUp() override {
    writeCategories(kCategories);
    writePriceList(QStringLiteral("中高级"), kPriceList);
    writePriceList(QStringLiteral("高级"), {{QStringLiteral("铺地砖"), QStringLiteral("平米"), QStringLiteral("120"),
                                            QStringLiteral("大板铺贴"), QStringLiteral("泥工")}});
    // The picker takes its prices from the grade in use when it opens, so a test that wants
    // another grade sets it before openPicker.
    state().PriceGrade = QStringLiteral("中高级");
    // A single row priced 10, with no parts and no subtotal. itemList therefore starts with one
    // entry and the quote table with one row.
    ws.openQuote(kCustomer, {{QStringLiteral("拆旧"), QStringLiteral("10"), {}, {}}});
  }

  // The picker as 添加项目按钮 opens it.
  QWidget* openPicker() {
    click(ws.controls().addItemButton);
    // Null when the click loaded no picker; the first test asserts against that.
    return loadedWindow<AddItemWindow>();
  }

  QComboBox* categories(QWidget* p) { return control<QComboBox>(p, QStringLiteral("项目类别组合框")); }
  QListWidget* names(QWidget* p) { return control<QListWidget>(p, QStringLiteral("项目名称列表框")); }

  void chooseCategory(QWidget* p, const QString& category) {
    QComboBox* box = categories(p);
    // An exact, case-sensitive search. A category that is not listed gives -1, which clears the
    // combo box's choice.
    box->setCurrentIndex(box->findText(category, Qt::MatchExactly | Qt::MatchCaseSensitive));
  }

  // A user's click on the entry, or a double-click.
  void clickName(QWidget* p, int index, bool twice = false) {
    QListWidget* list = names(p);
    // The click lands at the centre of the entry's rectangle in the viewport, so it arrives as a
    // mouse event rather than through a selection call.
    const QPoint at = list->visualItemRect(list->item(index)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }

  void add(QWidget* p) { click(control<QPushButton>(p, QStringLiteral("添加按钮"))); }

  // The quote table as the file now holds it.
  TableBinding& quote() {
    // The reader is set empty and then set to the path again. Counts taken before and after an
    // addition then come from the file as it stands, not from an earlier read.
    reader.setFile(QString());
    reader.setFile(QuoteTablePath(kCustomer));
    return reader;
  }

  Workspace ws;
  // A reader separate from 主窗口's binding, so the checks see what was written to the file rather
  // than what the window holds.
  TableBinding reader;
};

}  // namespace

TEST_F(AddItem, OpensFromTheButtonWithTheCategoriesAndNothingChosen) {
  QWidget* p = openPicker();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->parentWidget(), &ws.window());
  EXPECT_EQ(p->windowTitle(), QStringLiteral("添加项目"));
  EXPECT_EQ(texts(categories(p)), kCategories);
  // -1 means no category is chosen yet.
  EXPECT_EQ(categories(p)->currentIndex(), -1);
  EXPECT_EQ(names(p)->count(), 0);
  EXPECT_EQ(control<QPushButton>(p, QStringLiteral("关闭按钮"))->text(), QStringLiteral("关闭"));
}

// The same picker steps through every category. Each choice must replace the names rather than
// append to them, and must leave no name selected.
TEST_F(AddItem, ACategoryListsItsNamesInTableOrder) {
  struct Case {
    QString category;
    QStringList names;
  } cases[] = {
      {QStringLiteral("泥工"), {QStringLiteral("铺地砖")}},
      {QStringLiteral("油漆"), {QStringLiteral("刷乳胶漆"), QStringLiteral("铺地砖"), QStringLiteral("刷乳胶漆 ")}},
      {QStringLiteral("木工"), {QStringLiteral("PVC吊顶"), QStringLiteral("pvc吊顶")}},
      {QStringLiteral("水电"), {}},  // no row carries it
  };
  QWidget* p = openPicker();
  for (const auto& c : cases) {
    chooseCategory(p, c.category);
    EXPECT_EQ(texts(names(p)), c.names) << c.category.toStdString();
    EXPECT_EQ(list_box::selectedIndex(names(p)), -1);
  }
}

// The lookup goes by name over the whole price list and takes the first match. Under 油漆, index 1
// is 铺地砖, yet the row added is the 泥工 one at 80, not the 油漆 one at 95.
TEST_F(AddItem, AddsTheFirstRowOfTheChosenNameAsEntryAndRow) {
  struct Case {
    QString category;
    int index;
    PriceRow expected;  // what the new quote row holds
  } cases[] = {
      {QStringLiteral("泥工"), 0, kPriceList[0]},
      // Listed under 油漆, but the first 铺地砖 of the list is the 泥工 one.
      {QStringLiteral("油漆"), 1, kPriceList[0]},
      {QStringLiteral("油漆"), 2, kPriceList[3]},  // the trailing blank makes it another item
      {QStringLiteral("木工"), 1, kPriceList[5]},  // and so does letter case
  };
  for (const auto& c : cases) {
    QWidget* p = openPicker();
    chooseCategory(p, c.category);
    clickName(p, c.index);
    // Each case adds to the same quote, so the counts are taken fresh rather than assumed.
    const int rowsBefore = quote().rowCount();
    const int selectedBefore = list_box::selectedIndex(ws.controls().itemList);
    add(p);
    MainControls& w = ws.controls();
    ASSERT_EQ(quote().rowCount(), rowsBefore + 1) << c.category.toStdString() << c.index;
    // Rows count from 1. With one row before the addition, the new row is 2 and its list entry is
    // index 1.
    const int row = rowsBefore + 1;
    EXPECT_EQ(w.itemList->count(), row);
    EXPECT_EQ(w.itemList->item(row - 1)->text(), c.expected.name);
    EXPECT_EQ(list_box::selectedIndex(w.itemList), selectedBefore) << "the new entry is not selected";
    TableBinding& q = quote();
    EXPECT_EQ(q.cell(row, quote_column::kName), c.expected.name);
    EXPECT_EQ(q.cell(row, quote_column::kCategory), c.expected.category);
    EXPECT_EQ(q.cell(row, quote_column::kUnit), c.expected.unit);
    EXPECT_EQ(q.cell(row, quote_column::kPrice), c.expected.price);
    EXPECT_EQ(q.cell(row, quote_column::kSubtotal), QString()) << "合计 waits for the next computation";
    EXPECT_EQ(q.cell(row, quote_column::kDescription), c.expected.arts);
    // Every column from 7 through 27 stays blank in a freshly added row.
    for (int col = 7; col <= 27; ++col) EXPECT_EQ(q.cell(row, col), QString()) << col;
    EXPECT_EQ(list_box::selectedIndex(names(p)), c.index) << "the picker keeps its choice";
    // Each case opens its own picker, so the previous one is destroyed and its events drained
    // before the next click.
    destroyWindow(static_cast<Form*>(p));
    settle();
  }
}

// The first item goes in through 添加按钮 and the second by double-click. Both take the 25 row of
// 刷乳胶漆, not the 30 row whose name has a trailing blank.
TEST_F(AddItem, AddingTwiceGivesTwoEntriesAndTwoRows) {
  QWidget* p = openPicker();
  chooseCategory(p, QStringLiteral("油漆"));
  clickName(p, 0);
  add(p);
  clickName(p, 0, /*twice=*/true);  // a double-click adds as well
  MainControls& w = ws.controls();
  ASSERT_EQ(w.itemList->count(), 3);
  EXPECT_EQ(w.itemList->item(1)->text(), QStringLiteral("刷乳胶漆"));
  EXPECT_EQ(w.itemList->item(2)->text(), QStringLiteral("刷乳胶漆"));
  ASSERT_EQ(quote().rowCount(), 3);
  EXPECT_EQ(quote().cell(2, quote_column::kPrice), QStringLiteral("25"));
  EXPECT_EQ(quote().cell(3, quote_column::kPrice), QStringLiteral("25"));
}

TEST_F(AddItem, TheGradeInUseWhenThePickerOpensGivesThePrices) {
  state().PriceGrade = QStringLiteral("高级");
  QWidget* p = openPicker();
  // Changing the grade after opening must not change the price: the result is 120 from 高级, not 80.
  state().PriceGrade = QStringLiteral("中高级");  // a grade chosen meanwhile waits for a reopened picker
  chooseCategory(p, QStringLiteral("泥工"));
  clickName(p, 0);
  add(p);
  EXPECT_EQ(quote().cell(2, quote_column::kPrice), QStringLiteral("120"));
}

// An entry without its row would put every later entry out of step with its row.
TEST_F(AddItem, AddsNothingWithoutAChosenItemOrAnOpenQuote) {
  struct Case {
    const char* what;
    std::function<void(QWidget*)> prepare;
  } cases[] = {
      {"no category chosen yet", [](QWidget*) {}},
      {"a category but no item",
       [this](QWidget* p) { chooseCategory(p, QStringLiteral("泥工")); }},
      {"another category drops the choice",
       [this](QWidget* p) {
         chooseCategory(p, QStringLiteral("泥工"));
         clickName(p, 0);
         chooseCategory(p, QStringLiteral("油漆"));
       }},
      {"主窗口 closed the customer",
       [this](QWidget* p) {
         chooseCategory(p, QStringLiteral("泥工"));
         clickName(p, 0);
         click(ws.controls().exitButton);  // 按钮7 退出
       }},
  };
  // Every case must end with only the original 拆旧 entry and row. The last case closes the customer
  // through 按钮7 before adding, and the file is still checked directly.
  for (const auto& c : cases) {
    QWidget* p = openPicker();
    c.prepare(p);
    add(p);
    EXPECT_EQ(ws.controls().itemList->count(), 1) << c.what;
    EXPECT_EQ(quote().rowCount(), 1) << c.what;
    destroyWindow(static_cast<Form*>(p));
    settle();
  }
}

TEST_F(AddItem, ClosingReopensTheQuoteOnItsLastRowAndSelectsTheLastEntry) {
  struct Case {
    const char* how;
    int additions;
    bool closeBox;
    QString nameMeanwhile;  // the current customer's name became another's while the picker was open
  } cases[] = {
      {"关闭 after two additions", 2, false, {}},
      {"the close box after one addition", 1, true, {}},
      // Browsing 客户窗口 names another customer; the list still shows this quote's items.
      {"关闭 after another customer was chosen", 1, false, QStringLiteral("张三")},
  };
  // 张三 gets a real quote table, so the third case's name points at an existing customer, yet 主窗口
  // still returns to 李四's file.
  ASSERT_TRUE(CreateQuoteTable(QStringLiteral("张三")));
  for (const auto& c : cases) {
    // Reset for each case because the third case changes the name. Additions accumulate across
    // cases on the same quote.
    state().CurrentCustomerName = kCustomer;
    QWidget* p = openPicker();
    // 木工 lists two names, so at most two additions use indices 0 and 1.
    chooseCategory(p, QStringLiteral("木工"));
    for (int i = 0; i < c.additions; ++i) {
      clickName(p, i);
      add(p);
    }
    if (!c.nameMeanwhile.isEmpty()) state().CurrentCustomerName = c.nameMeanwhile;
    // close() takes the window's close path, as the close box does, instead of 关闭按钮.
    if (c.closeBox) p->close();
    else click(control<QPushButton>(p, QStringLiteral("关闭按钮")));
    settle();
    MainControls& w = ws.controls();
    EXPECT_FALSE(isLoaded(QStringLiteral("添加项目窗口"))) << c.how;
    EXPECT_EQ(w.binding().file(), QuoteTablePath(kCustomer)) << c.how;
    EXPECT_EQ(w.binding().currentRow(), w.binding().rowCount()) << c.how;
    // The last entry is index count − 1, and 项目名称编辑框 shows that same entry's name.
    EXPECT_EQ(list_box::selectedIndex(w.itemList), w.itemList->count() - 1) << c.how;
    EXPECT_EQ(w.nameBox->text(), w.itemList->item(w.itemList->count() - 1)->text()) << c.how;
    EXPECT_EQ(w.subtotalBox->text(), QString()) << "nothing is recomputed";
  }
}

TEST(AddItemEmptyQuote, ClosingWithNoItemsSelectsNothing) {
  Workspace ws;
  state().PriceGrade = QStringLiteral("中高级");
  // A quote with no rows at all. After the picker closes, the binding is still open on zero rows
  // and the list selects nothing.
  ws.openQuote(kCustomer, {});
  click(ws.controls().addItemButton);
  QWidget* p = loadedWindow<AddItemWindow>();
  ASSERT_NE(p, nullptr);
  click(control<QPushButton>(p, QStringLiteral("关闭按钮")));
  settle();
  EXPECT_TRUE(ws.controls().binding().isOpen());
  EXPECT_EQ(ws.controls().binding().rowCount(), 0);
  EXPECT_EQ(list_box::selectedIndex(ws.controls().itemList), -1);
}
