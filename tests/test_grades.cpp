// The grade radio boxes of 主窗口: a click re-prices the quote from the grade's price list,
// stores the grade in the customer's master row, recomputes and rewrites both sheets; Enter
// only recomputes; a box the program checks runs nothing.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "catalogue/quote_repricing.h"
#include "customers/customer_master.h"
#include "customers/customer_names.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"
#include "platform/text.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/window.h"
#include "tests/support/quote_roads.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace tarvano;
using namespace tarvano::test;

namespace {

// Row 1 of the shipped master table.
const QString kCustomer = QStringLiteral("示例客户");
const QStringList kGrades = {QStringLiteral("中级"), QStringLiteral("中高级"), QStringLiteral("高级")};

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Three items at rising prices per grade, and a row that only one grade carries.
void writeGradeLists() {
  writePriceList(kGrades[0], {{S("刷乳胶漆"), S("平米"), S("25"), S("两遍"), S("油漆")},
                              {S("铺地砖"), S("平米"), S("80"), S("砂浆"), S("泥工")},
                              {S("吊顶"), S("平米"), S("120"), S("石膏板"), S("木工")}});
  writePriceList(kGrades[1], {{S("铺地砖"), S("平米"), S("95"), S("砂浆"), S("泥工")},
                              {S("吊顶"), S("平米"), S("150"), S("石膏板"), S("木工")},
                              {S("刷乳胶漆"), S("平米"), S("30"), S("三遍"), S("油漆")}});
  writePriceList(kGrades[2], {{S("吊顶"), S("平米"), S("190.5"), S("石膏板"), S("木工")},
                              {S("刷乳胶漆"), S("平米"), S("38"), S("三遍"), S("油漆")},
                              {S("铺地砖"), S("平米"), S("120"), S("大板"), S("泥工")},
                              {S("艺术漆"), S("平米"), S("160"), S("进口"), S("油漆")}});
}

// part1 … part21 of a row: `parts` first, the rest empty.
std::vector<QString> parts(std::initializer_list<const char*> texts) {
  std::vector<QString> out;
  for (const char* t : texts) out.push_back(S(t));
  return out;
}

// A quote of three items whose prices and amounts are stale; the second carries a part21
// quantity that must never count.
std::vector<QuoteRow> threeItems() {
  std::vector<QString> withPart21(21);
  withPart21[0] = S("1.5");
  withPart21[19] = S("2");
  withPart21[20] = S("100");
  return {{S("刷乳胶漆"), S("1"), parts({"2", "3"}), S("5")},
          {S("铺地砖"), S("1"), withPart21, S("3.5")},
          {S("吊顶"), S("1"), parts({"", "", "4"}), S("4")}};
}

QString quotePath() { return QuoteTablePath(kCustomer); }
QString printPage(const char* name) { return files::runDirectory() + QStringLiteral("/") + S(name); }
QString pageText(const char* name) { return text::fromGbk(files::readFile(printPage(name)).value_or(QByteArray())); }
QByteArray bytesOf(const QString& path) { return files::readFile(path).value_or(QByteArray()); }

// 主窗口 with a quote open as 客户信息窗口 leaves it: the customer's row known, the grade
// checked, entry `selected` chosen by the user.
class GradeScene {
 public:
  explicit GradeScene(const std::vector<QuoteRow>& rows = threeItems(), int selected = 0) {
    writeGradeLists();
    ws.openQuote(kCustomer, rows, 20);
    AppState& s = state();
    s.CustomerRow = 1;
    s.CustomerGrade = s.PriceGrade = kGrades[1];
    w().gradeBoxes[1]->setChecked(true);
    if (selected >= 0 && selected < w().itemList->count()) clickEntry(w().itemList, selected);
    static_cast<void>(files::removeFile(printPage("print.html")));  // there may be none yet
    static_cast<void>(files::removeFile(printPage("print1.html")));  // there may be none yet
  }
  MainControls& w() { return ws.controls(); }
  QRadioButton* box(int i) { return control<QRadioButton>(&w().window, QStringLiteral("单选框%1").arg(i)); }
  QStringList row(int r) { return tableRow(quotePath(), r); }

  Workspace ws;
};

// The amount a row must carry: its price × the sum of its part1 … part20.
QString amountOf(const QStringList& row) {
  double quantity = 0;
  for (int c = quote_column::kFirstPart; c < quote_column::kFirstPart + 20; ++c) quantity += numbers::toNumber(row[c - 1]);
  return numbers::fromDouble(numbers::toNumber(row[quote_column::kPrice - 1]) * quantity);
}

QString sumOfAmounts(const QString& path) {
  double total = 0;
  for (int r = 1; r <= tableRowCount(path); ++r) total += numbers::toNumber(tableRow(path, r)[quote_column::kSubtotal - 1]);
  return numbers::fromDouble(total);
}

}  // namespace

TEST(Grades, AClickRepricesFromTheGradesOwnListAndStoresTheGrade) {
  struct Case {
    int box;
    QString grade;
    QStringList prices;   // of the three items
    QStringList amounts;  // part21 left out
  } cases[] = {
      {1, kGrades[0], {S("25"), S("80"), S("120")}, {S("125"), S("280"), S("480")}},
      {2, kGrades[1], {S("30"), S("95"), S("150")}, {S("150"), S("332.5"), S("600")}},
      {3, kGrades[2], {S("38"), S("120"), S("190.5")}, {S("190"), S("420"), S("762")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grade.toStdString());
    GradeScene scene;
    const QString master = CustomerMasterTablePath();
    const QStringList masterBefore = tableRow(master, 1);
    std::map<QString, QByteArray> listsBefore;
    for (const QString& g : kGrades) listsBefore[g] = bytesOf(PriceListPath(g));
    const QStringList row1Before = scene.row(1);

    click(scene.box(c.box));

    const AppState& s = state();
    EXPECT_EQ(s.PriceGrade, c.grade);
    EXPECT_EQ(s.CustomerGrade, c.grade);
    for (int r = 1; r <= 3; ++r) {
      const QStringList row = scene.row(r);
      EXPECT_EQ(row[quote_column::kPrice - 1], c.prices[r - 1]) << "row " << r;
      EXPECT_EQ(row[quote_column::kSubtotal - 1], c.amounts[r - 1]) << "row " << r;
    }
    // Only 单价 and 合计 change: row 1's quantities stay its own while entry 0 is selected.
    QStringList row1 = scene.row(1);
    for (int col : {quote_column::kPrice, quote_column::kSubtotal}) row1[col - 1] = row1Before[col - 1];
    EXPECT_EQ(row1, row1Before);

    QStringList masterAfter = masterBefore;
    masterAfter[master_column::kGrade - 1] = c.grade;
    EXPECT_EQ(tableRow(master, 1), masterAfter);
    for (const QString& g : kGrades) EXPECT_EQ(bytesOf(PriceListPath(g)), listsBefore[g]) << g.toStdString();

    const QString total = sumOfAmounts(quotePath());
    EXPECT_EQ(scene.w().grandTotalBox->text(), total);
    for (const char* page : {"print.html", "print1.html"})
      EXPECT_TRUE(pageText(page).contains(QStringLiteral("合计金额: ") + total)) << page;

    EXPECT_EQ(scene.w().binding().file(), quotePath());
    EXPECT_EQ(scene.w().binding().currentRow(), 1);
    EXPECT_EQ(list_box::selectedIndex(scene.w().itemList), 0);
    EXPECT_EQ(scene.w().priceBox->text(), c.prices[0]);
    EXPECT_TRUE(scene.box(c.box)->isChecked());
  }
}

// Entry texts are looked up byte for byte; the first row of a name gives the price, and a
// price that is not a number is copied as it is and counts as its leading number.
TEST(Grades, EachEntryTakesThePriceOfTheFirstRowOfExactlyItsName) {
  struct Case {
    QString entry, price;
    std::vector<QString> parts;
    QString newPrice, amount;
  } cases[] = {
      {S("铺地砖"), S("80"), parts({"2", "3"}), S("120"), S("600")},          // the first of two rows
      {S("铺地砖"), S("80"), parts({"10"}), S("120"), S("1200")},             // the same item again, its own amount
      {S("刷乳胶漆"), S("25"), parts({"4"}), S("25"), S("100")},              // the list has it with a trailing blank
      {S("PVC吊顶"), S("70"), parts({"2"}), S("70"), S("140")},               // the list has it in lower case
      {S("附加-开荒保洁"), S("450"), parts({"1"}), S("700"), S("700")},        // the whole text, prefix included
      {S("附加-成品保护"), S("600"), parts({"1"}), S("600"), S("600")},        // a supplementary item not in the list
      {S("石膏线"), S("10"), parts({"3"}), S("12元"), S("36")},
      {S("踢脚线"), S("15"), parts({"3"}), S("面议"), S("0")},
  };
  std::vector<QuoteRow> rows;
  for (const Case& c : cases) rows.push_back({c.entry, c.price, c.parts, {}});
  GradeScene scene(rows, -1);
  writePriceList(kGrades[2], {{S("铺地砖"), S("平米"), S("120"), {}, {}},
                              {S("刷乳胶漆 "), S("平米"), S("38"), {}, {}},
                              {S("铺地砖"), S("平米"), S("999"), {}, {}},
                              {S("pvc吊顶"), S("平米"), S("60"), {}, {}},
                              {S("附加-开荒保洁"), S("项"), S("700"), {}, {}},
                              {S("石膏线"), S("米"), S("12元"), {}, {}},
                              {S("踢脚线"), S("米"), S("面议"), {}, {}}});

  click(scene.box(3));

  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].entry.toStdString());
    const QStringList row = scene.row(int(i) + 1);
    EXPECT_EQ(row[quote_column::kPrice - 1], cases[i].newPrice);
    EXPECT_EQ(row[quote_column::kSubtotal - 1], cases[i].amount);
  }
}

// Each row is priced on its own part cells, with what the user typed and had not yet stored.
TEST(Grades, EveryRowIsPricedOnItsOwnQuantitiesAndWhatWasJustTyped) {
  enum Leave { kNothingTyped, kTypedThenClicked, kTypedAndClickedWithoutLeaving };
  struct Case {
    const char* what;
    int selected;
    Leave typed;
    QStringList amounts;
  } cases[] = {
      {"a later item selected", 2, kNothingTyped, {S("190"), S("420"), S("762")}},
      {"7 typed in 辑框2 of the second item", 1, kTypedThenClicked, {S("190"), S("1260"), S("762")}},
      {"the click takes no focus", 1, kTypedAndClickedWithoutLeaving, {S("190"), S("1260"), S("762")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GradeScene scene(threeItems(), c.selected);
    if (c.typed != kNothingTyped) typeInto(scene.w().partBox(2), S("7"));
    if (c.typed == kTypedAndClickedWithoutLeaving) scene.box(3)->click();
    else click(scene.box(3));

    for (int r = 1; r <= 3; ++r) EXPECT_EQ(scene.row(r)[quote_column::kSubtotal - 1], c.amounts[r - 1]) << "row " << r;
    EXPECT_EQ(scene.w().grandTotalBox->text(), sumOfAmounts(quotePath()));
    EXPECT_EQ(list_box::selectedIndex(scene.w().itemList), 0);
    EXPECT_EQ(scene.w().binding().currentRow(), 1);
  }
}

TEST(Grades, EnterOnABoxOnlyRecomputesAndTheProgramsCheckRunsNothing) {
  GradeScene scene;
  const QByteArray masterBefore = bytesOf(CustomerMasterTablePath());
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    // The program checks and unchecks: nothing is written or recomputed.
    scene.box(i)->setChecked(true);
    scene.box(i)->setChecked(false);
    EXPECT_FALSE(files::exists(printPage("print.html")));
    focus::give(scene.box(i));
    pressKey(scene.box(i), Qt::Key_A);
    EXPECT_FALSE(files::exists(printPage("print.html"))) << "another key does nothing";

    pressEnter(scene.box(i));
    EXPECT_TRUE(files::exists(printPage("print.html")));
    EXPECT_TRUE(files::exists(printPage("print1.html")));
    EXPECT_EQ(state().PriceGrade, kGrades[1]);
    EXPECT_EQ(bytesOf(CustomerMasterTablePath()), masterBefore);
    static_cast<void>(files::removeFile(printPage("print.html")));  // there may be none yet
  }
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(scene.row(r)[quote_column::kPrice - 1], S("1"));
  // Row 1's amount is recomputed from its boxes; the prices stay.
  EXPECT_EQ(scene.row(1)[quote_column::kSubtotal - 1], S("5"));
  EXPECT_EQ(scene.w().grandTotalBox->text(), S("12.5"));
}

TEST(Grades, TheGradeInUseReplacesAHandEditedPrice) {
  GradeScene scene;
  state().CustomerGrade = state().PriceGrade = kGrades[2];
  scene.w().gradeBoxes[2]->setChecked(true);
  TableBinding quote;
  quote.setFile(quotePath());
  ASSERT_TRUE(quote.setCell(2, quote_column::kPrice, S("999")));
  quote.setFile(QString());

  click(scene.box(3));

  EXPECT_EQ(scene.row(2)[quote_column::kPrice - 1], S("120"));
  EXPECT_EQ(scene.row(2)[quote_column::kSubtotal - 1], S("420"));
}

TEST(Grades, AnEmptyQuoteStillStoresTheGradeAndWritesTheSheets) {
  GradeScene scene({}, -1);
  const QByteArray quoteBefore = bytesOf(quotePath());

  click(scene.box(1));

  EXPECT_EQ(bytesOf(quotePath()), quoteBefore);
  EXPECT_EQ(tableRow(CustomerMasterTablePath(), 1)[master_column::kGrade - 1], kGrades[0]);
  EXPECT_TRUE(files::exists(printPage("print.html")));
  EXPECT_TRUE(files::exists(printPage("print1.html")));
  EXPECT_EQ(scene.w().grandTotalBox->text(), S("0"));
  EXPECT_EQ(list_box::selectedIndex(scene.w().itemList), -1);
}

// The grade goes into the master row only when that row holds the customer whose quote the
// item list shows; the quote re-priced is always that one.
TEST(Grades, OnlyTheListedCustomersOwnMasterRowTakesTheGrade) {
  struct Case {
    const char* what;
    int customerRow;  // 0 none, -1 past the last row, 2 another customer's
    QString currentName;
    bool written;
  } cases[] = {
      {"the customer's row", 1, kCustomer, true},
      {"CustomerRow 0", 0, kCustomer, false},
      {"past the last row", -1, kCustomer, false},
      {"another customer's row", 2, kCustomer, false},
      {"a refused new name left as the current one", 1, S("王五"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GradeScene scene;
    const QString master = CustomerMasterTablePath();
    TableBinding b;
    b.setFile(master);
    ASSERT_TRUE(b.appendRow(rowCells({{master_column::kName, S("王五")}, {master_column::kGrade, kGrades[1]}})));
    b.setFile(QString());
    ASSERT_TRUE(CreateQuoteTable(S("王五")));
    const QByteArray otherQuote = bytesOf(QuoteTablePath(S("王五")));
    const QByteArray masterBefore = bytesOf(master);
    state().CustomerRow = c.customerRow == -1 ? 3 : c.customerRow;
    state().CurrentCustomerName = c.currentName;

    click(scene.box(3));

    EXPECT_EQ(state().CustomerGrade, kGrades[2]);
    EXPECT_EQ(state().PriceGrade, kGrades[2]);
    if (c.written) EXPECT_EQ(tableRow(master, 1)[master_column::kGrade - 1], kGrades[2]);
    else EXPECT_EQ(bytesOf(master), masterBefore);
    EXPECT_EQ(scene.row(1)[quote_column::kPrice - 1], S("38")) << "the listed quote is re-priced";
    EXPECT_EQ(bytesOf(QuoteTablePath(S("王五"))), otherQuote);
  }
}

namespace {

// The click as a plain reading of its steps: 主窗口's own binding walks the price list row
// by row for every entry, reopening the tables as it goes. The fast form must leave the same
// bytes and the same window. (Entry 0 is not selected in these cases: with it selected, these
// steps would store the last row's boxes into row 1.)
void ClickAsStepByStep(MainControls& w, const QString& grade) {
  AppState& s = state();
  s.PriceGrade = grade;
  s.CustomerGrade = grade;
  TableBinding& b = w.binding();
  const QString P = PriceListPath(s.PriceGrade), Q = QuoteTablePath(s.ItemListCustomerName),
                M = CustomerMasterTablePath();
  b.setFile(P);
  const int n = w.itemList->count();
  for (int i = 1; i <= n; ++i) {
    const int rows = b.rowCount();
    for (int j = 1; j <= rows; ++j) {
      if (b.cell(j, price_column::kName) != w.itemList->item(i - 1)->text()) continue;
      const QString price = b.cell(j, price_column::kPrice);
      b.setFile(Q);
      ASSERT_TRUE(b.setCell(i, quote_column::kPrice, price));
      double quantity = 0;
      for (int k = 1; k <= 20; ++k) quantity += numbers::toNumber(b.cell(i, quote_column::part(k)));
      ASSERT_TRUE(b.setCell(i, quote_column::kSubtotal, numbers::fromDouble(numbers::toNumber(price) * quantity)));
      b.setFile(QString());
      break;
    }
    b.setFile(P);
  }
  b.setFile(M);
  ASSERT_TRUE(b.goTo(s.CustomerRow));
  if (b.cell(s.CustomerRow, master_column::kName) == s.ItemListCustomerName) {
    ASSERT_TRUE(b.setCell(s.CustomerRow, master_column::kGrade, s.CustomerGrade));
  }
  b.setFile(QString());
  b.setFile(Q);
  ASSERT_TRUE(b.first());
  for (int i = 1; i <= n; ++i) {
    ASSERT_TRUE(b.goTo(i));
    w.window.RecalcCurrentItem();
  }
  w.window.ComputeAllAndWriteSheets();
  ASSERT_TRUE(b.first());
  list_box::select(w.itemList, 0);
  ASSERT_TRUE(b.first());
  w.window.ComputeAllAndWriteSheets();
  w.window.ComputeAllAndWriteSheets();
}

struct Outcome {
  std::map<QString, QByteArray> files;
  QStringList boxes;
  QString bindingFile;
  int currentRow, selected;
};

Outcome outcomeOf(MainControls& w) {
  Outcome o;
  const QString quote = QuoteTablePath(kCustomer);
  for (const QString& path :
       {quote, tables::memoPathFor(quote), CustomerMasterTablePath(), printPage("print.html"), printPage("print1.html")})
    o.files[path.mid(files::runDirectory().size())] = bytesOf(path);
  for (QLineEdit* box : w.window.findChildren<QLineEdit*>()) o.boxes << box->objectName() + u'=' + box->text();
  o.bindingFile = w.binding().file().mid(files::runDirectory().size());
  o.currentRow = w.binding().currentRow();
  o.selected = list_box::selectedIndex(w.itemList);
  return o;
}

}  // namespace

TEST(Grades, TheFastFormLeavesWhatTheStepsLeave) {
  std::vector<QString> withPart21(21);
  withPart21[0] = S("2");
  withPart21[20] = S("50");
  const std::vector<QuoteRow> tricky = {
      {S("铺地砖"), S("1"), parts({"2", "3"}), S("5")},       {S("石膏线"), S("1"), parts({"1.25"}), {}},
      {S("附加-开荒保洁"), S("450"), parts({"1"}), S("450")}, {S("铺地砖"), S("1"), withPart21, {}},
      {S("刷乳胶漆"), S("7"), parts({"3"}), S("1")},
  };
  struct Case {
    const char* what;
    std::vector<QuoteRow> rows;
    int selected;
    bool typed;  // 9 typed into 辑框3 of the selected item and not stored
    int entriesWithoutRows;
  } cases[] = {
      {"duplicates, a price that is no number, part21, a later item", tricky, 4, false, 0},
      {"the same, with a quantity just typed", tricky, 3, true, 0},
      {"nothing selected", tricky, -1, false, 0},
      {"an empty list", {}, -1, false, 0},
      {"an entry beyond the last row", tricky, 2, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<Outcome> results[2];
    for (int fast = 0; fast < 2; ++fast) {
      GradeScene scene(c.rows, c.selected);
      writePriceList(kGrades[2], {{S("铺地砖"), S("平米"), S("120"), {}, {}},
                                  {S("石膏线"), S("米"), S("12.5元"), {}, {}},
                                  {S("铺地砖"), S("平米"), S("999"), {}, {}},
                                  {S("刷乳胶漆 "), S("平米"), S("38"), {}, {}}});
      for (int k = 0; k < c.entriesWithoutRows; ++k) scene.w().itemList->addItem(S("吊顶"));
      // Its header carries the time it was written, so each run checks it against itself.
      const QByteArray priceList = bytesOf(PriceListPath(kGrades[2]));
      if (c.typed) typeInto(scene.w().partBox(3), S("9"));
      if (fast) click(scene.box(3));
      else {
        focus::give(scene.box(3));
        ClickAsStepByStep(scene.w(), kGrades[2]);
      }
      results[fast] = outcomeOf(scene.w());
      EXPECT_EQ(bytesOf(PriceListPath(kGrades[2])), priceList) << (fast ? "fast" : "step by step");
    }
    for (const auto& [path, bytes] : results[0]->files)
      EXPECT_TRUE(bytes == results[1]->files[path]) << path.toStdString();
    EXPECT_EQ(results[0]->boxes, results[1]->boxes);
    EXPECT_EQ(results[0]->bindingFile, results[1]->bindingFile);
    EXPECT_EQ(results[0]->currentRow, results[1]->currentRow);
    EXPECT_EQ(results[0]->selected, results[1]->selected);
  }
}

namespace {

// The price of the first row of that name in the shipped price list of the grade.
QString shippedPrice(const QString& grade, const QString& name) {
  const QString path = PriceListPath(grade);
  for (int r = 1; r <= tableRowCount(path); ++r) {
    const QStringList row = tableRow(path, r);
    if (row[0] == name) return row[2];
  }
  return QStringLiteral("(not listed)");
}

}  // namespace

// The road of a stored customer: the shipped sample opened through 文件>打开, one
// supplementary and two price-list items added, quantities typed, 高级 clicked.
TEST(Grades, TheSampleCustomerRepricedAtTheTopGradeKeepsItWhenOpenedAgain) {
  Workspace ws;
  MainControls& w = ws.controls();
  openStoredCustomer(w, 0);
  ASSERT_EQ(w.itemList->count(), 6);
  ASSERT_EQ(state().PriceGrade, kGrades[1]);

  click(control<QPushButton>(&w.window, S("添加补充项目按钮")));
  Form* supplementary = loadedWindow(S("补充定额窗口"));
  ASSERT_NE(supplementary, nullptr);
  clickEntry(control<QListWidget>(supplementary, S("列表框1")), 0);
  click(control<QPushButton>(supplementary, S("按钮4")));
  click(control<QPushButton>(supplementary, S("按钮5")));

  click(control<QPushButton>(&w.window, S("添加项目按钮")));
  Form* picker = loadedWindow(S("添加项目窗口"));
  ASSERT_NE(picker, nullptr);
  auto* categories = control<QComboBox>(picker, S("项目类别组合框"));
  categories->setCurrentIndex(categories->findText(S("木工工程")));
  auto* names = control<QListWidget>(picker, S("项目名称列表框"));
  for (int i : {0, 1}) {
    clickEntry(names, i);
    click(control<QPushButton>(picker, S("添加按钮")));
  }
  click(control<QPushButton>(picker, S("关闭按钮")));
  settle();
  ASSERT_EQ(w.itemList->count(), 9);
  EXPECT_EQ(w.itemList->item(6)->text(), S("附加-成品保护"));

  for (int i = 6; i < 9; ++i) {
    clickEntry(w.itemList, i);
    typeInto(w.partBox(1), QString::number(i - 3));
    typeInto(w.partBox(2), S("1.5"));
  }
  click(control<QRadioButton>(&w.window, S("单选框3")));

  const QString quote = QuoteTablePath(kCustomer);
  ASSERT_EQ(tableRowCount(quote), 9);
  for (int r = 1; r <= 9; ++r) {
    const QStringList row = tableRow(quote, r);
    SCOPED_TRACE(row[0].toStdString());
    const QString expected = r == 7 ? S("600") : shippedPrice(kGrades[2], row[0]);
    EXPECT_EQ(row[quote_column::kPrice - 1], expected);
    EXPECT_EQ(row[quote_column::kSubtotal - 1], amountOf(row));
  }
  EXPECT_EQ(tableRow(quote, 9)[quote_column::kFirstPart - 1], S("5")) << "the quantity typed last is stored";
  EXPECT_EQ(w.grandTotalBox->text(), sumOfAmounts(quote));
  EXPECT_EQ(tableRow(CustomerMasterTablePath(), 1)[master_column::kGrade - 1], kGrades[2]);

  openStoredCustomer(w, 0);
  EXPECT_TRUE(control<QRadioButton>(&w.window, S("单选框3"))->isChecked());
  EXPECT_EQ(state().PriceGrade, kGrades[2]);
  EXPECT_EQ(w.itemList->item(6)->text(), S("成品保护")) << "a reopened quote lists the plain name";
}
