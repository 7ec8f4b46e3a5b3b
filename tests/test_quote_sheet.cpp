// The quote sheet "print.html", byte for byte. The expected pages are put together here from
// the page's own fragments; each case says where the page breaks fall.
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "sheets/quote_sheet.h"
#include "tests/support/page_layout.h"
#include "tests/support/run_dir.h"

#include <gtest/gtest.h>

#include <QDir>

#include <vector>

namespace tarvano {
namespace {

using test::join;
using test::kBreak;
using test::rowsFromTo;

// The writer emits these fragments in exactly this order, and expectedPage joins them the same
// way. Spacing inside them, the header row without a closing tag and the doubled table close are
// copied as the page has them.
const QString kPageStart = QStringLiteral("<html>");
const QString kHeadStart = QStringLiteral("<head><br>");
const QString kPicture = QStringLiteral("<center><img src=print.jpg></center><br>");
const QString kTitle = QStringLiteral("<center><font size=3 ><b>工程报价单</b><font></center><br>");
const QString kHeadEnd = QStringLiteral("</head>");
const QString kBodyStart = QStringLiteral("<body>");
const QString kTableOpen = QStringLiteral("<table   border=1 width=640 style=\"border-collapse:collapse\">");
const QString kHeaderRow = QStringLiteral(
    "<tr><th  width=10%><font size=3 >项目名称</font></th><th width=5%><font size=3 >数量</font></th><th "
    "width=5%><font size=3 >单位</font></th><th width=5%><font size=3 >单价(元)</font></th><th width=5%><font "
    "size=3 >小计(元)</font></th><th width=30%><font size=3 >工艺材料及说明</font></th>");
const QString kRowStart = QStringLiteral("<tr>");
const QString kCentredStart = QStringLiteral("<td><center><font size=3 >");
const QString kCentredEnd = QStringLiteral("</font></center></td>");
const QString kPlainStart = QStringLiteral("<td><font size=3 >");
const QString kPlainEnd = QStringLiteral("</font></td>");
const QString kTableEndBeforeBreak = QStringLiteral("</table><br>");
const QString kPageBreak = QStringLiteral("<div style=\"PAGE-BREAK-AFTER: always\"></div>");
const QString kFootnote = QStringLiteral(
    "<tr><th colspan=6> 注：1.本报价中水工水料项目不含暖气改动费用<br>2.本合同所有项目工程量以实际运算为准</th>");
const QString kTableClose = QStringLiteral("</table>");
const QString kBodyEnd = QStringLiteral("</body>");
const QString kPageEnd = QStringLiteral("</html>");

// The fixed parts of the three customer lines, in order.
const QString kLine1[] = {QStringLiteral("<font size=3>客户姓名:"), QStringLiteral("  &nbsp &nbsp 联系方法: "),
                          QStringLiteral(" <br>")};
const QString kLine2[] = {QStringLiteral("工程地址:"),
                          QStringLiteral("&nbsp &nbsp &nbsp &nbsp &nbsp &nbsp工程等级:"), QStringLiteral("<br>")};
const QString kLine3[] = {QStringLiteral("开工日期: "), QStringLiteral(" &nbsp &nbsp 竣工日期:"),
                          QStringLiteral("&nbsp &nbsp &nbsp &nbsp &nbsp &nbsp合计金额: "),
                          QStringLiteral("(元)</font><br><br>")};

// A transcription slip in the fragments above would make every expectation wrong in the
// same way as the writer; their byte lengths are known independently.
TEST(QuoteSheetFragments, HaveTheirByteLengths) {
  // Lengths are in GBK bytes because the page is written in GBK, and the address filler counts GBK
  // bytes. Each Chinese character takes two bytes, so "<html>" is 6 and kHeadEnd is 7.
  const std::vector<std::pair<QString, int>> fragments = {
      {kPageStart, 6},   {kHeadStart, 10}, {kPicture, 40},   {kTitle, 58},      {kHeadEnd, 7},
      {kBodyStart, 6},   {kTableOpen, 61}, {kHeaderRow, 287}, {kRowStart, 4},   {kCentredStart, 26},
      {kCentredEnd, 21}, {kPlainStart, 18}, {kPlainEnd, 12},  {kTableEndBeforeBreak, 12}, {kPageBreak, 44},
      {kFootnote, 106},  {kTableClose, 8}, {kBodyEnd, 7},     {kPageEnd, 7},     {kLine1[0], 22},
      {kLine1[1], 24},   {kLine1[2], 5},   {kLine2[0], 9},    {kLine2[1], 44},   {kLine2[2], 4},
      {kLine3[0], 10},   {kLine3[1], 22},  {kLine3[2], 45},   {kLine3[3], 19}};
  for (const auto& [fragment, bytes] : fragments) EXPECT_EQ(text::toGbk(fragment).size(), bytes) << fragment.toStdString();
}

// The default customer used by the layout cases. Its address 幸福路8号 is 4 × 2 + 1 = 9 GBK bytes, so
// it gets 41 − 9 = 32 fillers.
struct Customer {
  QString name = QStringLiteral("张三");
  QString phone = QStringLiteral("13800001111");
  QString address = QStringLiteral("幸福路8号");
  QString grade = QStringLiteral("中高级");
  QString start = QStringLiteral("2024-03-01");
  QString end = QStringLiteral("2024-05-30");
};

// One quote-table row. addItems stores every field except quantity, which is only the text the
// sheet is expected to print from the part cells.
struct Item {
  QString name;
  QString unit = QStringLiteral("平米");
  QString price = QStringLiteral("35");
  QString subtotal = QStringLiteral("0");
  QString description = QStringLiteral("水泥砂浆找平");
  std::vector<std::pair<int, QString>> parts = {};  // (k of "partk", text)
  QString quantity = QStringLiteral("0");           // what the sheet is to print
};

// Names run 项目1 to 项目n. Items have no part cells, so the expected quantity stays "0".
std::vector<Item> shortItems(int n) {
  std::vector<Item> items;
  for (int i = 1; i <= n; ++i) items.push_back({.name = u"项目" + QString::number(i)});
  return items;
}

QString centred(const QString& s) { return kCentredStart + s + kCentredEnd; }

// Each entry in layout is either kBreak or a 1-based table row number. Row numbers index items
// directly, so rows dropped by without() keep their numbers.
std::string expectedPage(const Customer& c, const QString& total, const std::vector<Item>& items,
                         const std::vector<int>& layout) {
  const int addressBytes = int(text::toGbk(c.address).size());
  // The filler is 41 minus the address's GBK bytes, never below zero.
  const QString filler = QStringLiteral("&nbsp").repeated(std::max(0, 41 - addressBytes));
  QString page = kPageStart + kHeadStart + kPicture + kTitle + kLine1[0] + c.name + kLine1[1] + c.phone + kLine1[2] +
                 kLine2[0] + c.address + filler + kLine2[1] + c.grade + kLine2[2] + kLine3[0] + c.start + kLine3[1] +
                 c.end + kLine3[2] + total + kLine3[3] + kHeadEnd + kBodyStart + kTableOpen + kHeaderRow;
  for (const int r : layout) {
    if (r == kBreak) {
      // A break closes the table and repeats only the picture and table head, so later pages have
      // no title or customer lines.
      page += kTableEndBeforeBreak + kPageBreak + kPicture + kTableOpen + kHeaderRow;
      continue;
    }
    const Item& it = items[size_t(r - 1)];
    // The name cell is the row number run straight into the name: row 3 prints "3项目3".
    page += kRowStart + centred(QString::number(r) + it.name) + centred(it.quantity) + centred(it.unit) +
            centred(it.price) + centred(it.subtotal) + kPlainStart + it.description + kPlainEnd;
  }
  return QString(page + kFootnote + kTableClose + kTableClose + kBodyEnd + kPageEnd).toStdString();
}

// SetUp creates 张三's quote table and points binding_ at its file, and WriteQuoteSheet reads the
// rows through that binding. TearDown clears any message-box responder a test installed.
class QuoteSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateQuoteTable(QStringLiteral("张三")));
    binding_.setFile(QuoteTablePath(QStringLiteral("张三")));
  }
  void TearDown() override { setMessageBoxResponder({}); }

  // The fields follow SheetCustomer's order, with its seventh member left empty.
  void setCustomer(const Customer& c) { customer_ = {c.name, c.phone, c.address, c.grade, c.start, c.end, {}}; }

  void addItems(const std::vector<Item>& items) {
    for (const Item& it : items) {
      ASSERT_TRUE(binding_.appendRow({}));
      // appendRow adds at the end, so the row count after it is the new row's 1-based number.
      const int row = binding_.rowCount();
      ASSERT_TRUE(binding_.setCell(row, quote_column::kName, it.name));
      ASSERT_TRUE(binding_.setCell(row, quote_column::kUnit, it.unit));
      ASSERT_TRUE(binding_.setCell(row, quote_column::kPrice, it.price));
      ASSERT_TRUE(binding_.setCell(row, quote_column::kSubtotal, it.subtotal));
      ASSERT_TRUE(binding_.setCell(row, quote_column::kDescription, it.description));
      // Part k goes to the column quote_column::part(k); the sheet sums these into the quantity.
      for (const auto& [k, text] : it.parts) ASSERT_TRUE(binding_.setCell(row, quote_column::part(k), text));
    }
  }

  std::string writtenPage() const { return test::pageText(run_.file(QStringLiteral("/print.html"))); }

  test::RunDir run_;
  TableBinding binding_;
  SheetCustomer customer_;
};

// setCustomer is never called, so every customer text is empty, the filler is the full 41, and the
// table has no rows.
TEST_F(QuoteSheetTest, EmptyTableGivesHeaderTableHeadAndFootnote) {
  WriteQuoteSheet(binding_, customer_, QStringLiteral("0"));
  // Spelled out once in full, without the helper that builds the other expectations.
  const QString expected =
      kPageStart + kHeadStart + kPicture + kTitle + kLine1[0] + kLine1[1] + kLine1[2] + kLine2[0] +
      QStringLiteral("&nbsp").repeated(41) + kLine2[1] + kLine2[2] + kLine3[0] + kLine3[1] + kLine3[2] +
      QStringLiteral("0") + kLine3[3] + kHeadEnd + kBodyStart + kTableOpen + kHeaderRow + kFootnote + kTableClose +
      kTableClose + kBodyEnd + kPageEnd;
  // Compares the raw file bytes with the GBK encoding, without pageText.
  const auto bytes = files::readFile(run_.file(QStringLiteral("/print.html")));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, text::toGbk(expected));
}

struct LayoutCase {
  const char* name;
  std::vector<Item> items;
  std::vector<int> layout;
};

// Test names carry the case's name, not its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

std::vector<Item> withLongDescription(std::vector<Item> items, int row, int bytes) {
  // The description is all 'x', one GBK byte per character, so bytes equal length.
  items[size_t(row - 1)].description = QString(bytes, u'x');
  return items;
}

std::vector<Item> withEmptyNames(std::vector<Item> items, std::initializer_list<int> rows) {
  for (const int r : rows) {
    items[size_t(r - 1)].name.clear();
    // Parts that would show in the next row's quantity if the skipped row were counted.
    items[size_t(r - 1)].parts = {{1, QStringLiteral("5")}};
    // Row 5 falls on the first page, where empty names still print, so its quantity is what the
    // sheet shows there.
    items[size_t(r - 1)].quantity = QStringLiteral("5");
  }
  return items;
}

// Rows on pages after the first skip empty names; those rows take no lines either.
std::vector<int> without(std::vector<int> layout, std::initializer_list<int> rows) {
  // std::erase drops every occurrence of each listed row.
  for (const int r : rows) std::erase(layout, r);
  return layout;
}

class QuoteSheetLayout : public QuoteSheetTest, public ::testing::WithParamInterface<LayoutCase> {};

// A page breaks once its line count reaches its limit, and the break comes after that row.
// Thirty-one one-line rows fit; the 32nd fills page one and leaves a trailing empty page. A
// 1240-byte description takes 1 + 1240 / 40 = 32 lines alone. With a 40-byte description in row 5,
// rows 1 to 31 make 32 lines, so row 32 moves on. In the empty-name case, page two holds rows 33
// to 68 minus 40 and 41, which is 34 rows.
TEST_P(QuoteSheetLayout, BreaksPagesWhereTheLinesRunOut) {
  const LayoutCase& c = GetParam();
  const Customer customer;
  setCustomer(customer);
  addItems(c.items);
  WriteQuoteSheet(binding_, customer_, QStringLiteral("8765.4"));
  EXPECT_EQ(writtenPage(), expectedPage(customer, QStringLiteral("8765.4"), c.items, c.layout));
}

// A first page takes 32 lines, later pages 34; a row takes one line plus one for every full
// 40 bytes of its description.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteSheetLayout,
    ::testing::Values(
        LayoutCase{"ThirtyOneShortRowsStayOnOnePage", shortItems(31), rowsFromTo(1, 31)},
        LayoutCase{"BreakOnTheLastRowLeavesAnEmptyTrailingPage", shortItems(32), join({rowsFromTo(1, 32), {kBreak}})},
        LayoutCase{"ThirtyThreeShortRows", shortItems(33), join({rowsFromTo(1, 32), {kBreak, 33}})},
        LayoutCase{"LaterPagesTakeThirtyFourRows", shortItems(67),
                   join({rowsFromTo(1, 32), {kBreak}, rowsFromTo(33, 66), {kBreak, 67}})},
        LayoutCase{"DescriptionOf1240BytesFillsTheFirstPage", withLongDescription(shortItems(2), 1, 1240),
                   {1, kBreak, 2}},
        LayoutCase{"DescriptionOf39BytesTakesOneLine", withLongDescription(shortItems(31), 5, 39), rowsFromTo(1, 31)},
        LayoutCase{"DescriptionOf40BytesTakesTwoLines", withLongDescription(shortItems(32), 5, 40),
                   join({rowsFromTo(1, 31), {kBreak, 32}})},
        LayoutCase{"EmptyNamePrintsOnTheFirstPageOnlyAndTakesNoLinesLater",
                   withEmptyNames(shortItems(70), {5, 40, 41}),
                   join({rowsFromTo(1, 32), {kBreak}, without(rowsFromTo(33, 68), {40, 41}), {kBreak},
                         rowsFromTo(69, 70)})}),
    [](const auto& info) { return std::string(info.param.name); });

// Each part cell is added as a number: 1.7 + 2.6 prints 4.3, and 0.5 + 0.5 prints 1. An empty cell
// and "abc" add nothing, " 4米" adds 4, and parts 20 and 21 both count.
TEST_F(QuoteSheetTest, QuantityIsThePlainSumOfEveryPartCell) {
  std::vector<Item> items = {
      {.name = QStringLiteral("半"), .parts = {{1, QStringLiteral("0.5")}, {2, QStringLiteral("0.5")}},
       .quantity = QStringLiteral("1")},
      {.name = QStringLiteral("小数"), .parts = {{1, QStringLiteral("1.7")}, {13, QStringLiteral("2.6")}},
       .quantity = QStringLiteral("4.3")},
      {.name = QStringLiteral("面积"), .parts = {{3, QStringLiteral("12.5")}}, .quantity = QStringLiteral("12.5")},
      {.name = QStringLiteral("空格"), .parts = {{1, QStringLiteral("2")}, {2, QString()}},
       .quantity = QStringLiteral("2")},
      {.name = QStringLiteral("二十一"), .parts = {{20, QStringLiteral("7")}, {21, QStringLiteral("3")}},
       .quantity = QStringLiteral("10")},
      {.name = QStringLiteral("负"), .parts = {{1, QStringLiteral("-1.5")}}, .quantity = QStringLiteral("-1.5")},
      {.name = QStringLiteral("文字"), .parts = {{1, QStringLiteral("abc")}, {2, QStringLiteral(" 4米")}},
       .quantity = QStringLiteral("4")},
      // Prices and subtotals print as stored, not as numbers.
      {.name = QStringLiteral("原样"), .price = QStringLiteral("12.50"), .subtotal = QStringLiteral("0012.50"),
       .parts = {{1, QStringLiteral("1")}}, .quantity = QStringLiteral("1")},
  };
  const Customer customer;
  setCustomer(customer);
  addItems(items);
  WriteQuoteSheet(binding_, customer_, QStringLiteral("1"));
  // The items' order is the row order, so rows 1 to n give the layout.
  EXPECT_EQ(writtenPage(), expectedPage(customer, QStringLiteral("1"), items, rowsFromTo(1, int(items.size()))));
}

struct HeaderCase {
  const char* name;
  Customer customer;
  QString total;
};

// Test names carry the case's name, not its bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class QuoteSheetHeader : public QuoteSheetTest, public ::testing::WithParamInterface<HeaderCase> {};

// The customer's texts and the total are written as given, with no escaping. The single item takes
// the customer's name and phone so that markup is checked in a table row too. Filler examples:
// 一二三四五六七八九十 is 20 bytes, giving 21 fillers; 39 'a' plus 路 is 41 bytes, giving none; 30 路 is 60
// bytes, and max(0, …) keeps it at none.
TEST_P(QuoteSheetHeader, PrintsTheCustomerAsStored) {
  const HeaderCase& c = GetParam();
  setCustomer(c.customer);
  std::vector<Item> items = shortItems(1);
  items[0].name = c.customer.name;  // markup in an item reaches the page as it does in the header
  items[0].description = c.customer.phone;
  addItems(items);
  WriteQuoteSheet(binding_, customer_, c.total);
  EXPECT_EQ(writtenPage(), expectedPage(c.customer, c.total, items, {1}));
}

// The filler is "&nbsp" for every byte the address falls short of 41.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteSheetHeader,
    ::testing::Values(
        HeaderCase{"EmptyAddressGets41Fillers", {.address = QString()}, QStringLiteral("0")},
        HeaderCase{"TwentyByteAddressGets21Fillers", {.address = QStringLiteral("一二三四五六七八九十")},
                   QStringLiteral("105")},
        HeaderCase{"FortyByteAddressGetsOne", {.address = QString(40, u'a')}, QStringLiteral("105")},
        HeaderCase{"FortyOneByteAddressGetsNone", {.address = QString(39, u'a') + u"路"}, QStringLiteral("105")},
        HeaderCase{"LongAddressGetsNone", {.address = QString(30, u'路')}, QStringLiteral("105")},
        HeaderCase{"MarkupIsWrittenUnchanged",
                   {.name = QStringLiteral("A&B<i>"), .phone = QStringLiteral("<b>1</b>&amp;"),
                    .address = QStringLiteral("<a href=x>路</a>")},
                   QStringLiteral("&lt;")},
        HeaderCase{"EmptyTextsPrintEmpty", {QString(), QString(), QString(), QString(), QString(), QString()},
                   QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaves the binding on the last row (the compute-all run restores the selection after).
TEST_F(QuoteSheetTest, EndsOnTheLastRow) {
  addItems(shortItems(40));
  // Moving to row 3 first shows that ending on row 40 comes from the writer, not from where
  // addItems left the binding.
  ASSERT_TRUE(binding_.goTo(3));
  WriteQuoteSheet(binding_, customer_, QStringLiteral("0"));
  EXPECT_EQ(binding_.currentRow(), 40);
}

TEST_F(QuoteSheetTest, PageThatCannotBeWrittenLeavesWhatIsThereAndSaysNothing) {
  // A folder in the page's place cannot be replaced by a file.
  const QString page = run_.file(QStringLiteral("/print.html"));
  // A folder with something inside now stands at the page's path.
  ASSERT_TRUE(QDir().mkpath(page + QStringLiteral("/old")));
  int boxes = 0;
  setMessageBoxResponder([&](const QString&, int, const QString&) {
    ++boxes;
    // The responder answers OK so a box would never block the test; it only counts how many boxes
    // appear, and none is expected.
    return int(kAnswerOk);
  });
  addItems(shortItems(2));
  WriteQuoteSheet(binding_, customer_, QStringLiteral("0"));
  EXPECT_TRUE(QDir(page + QStringLiteral("/old")).exists());
  EXPECT_EQ(boxes, 0);
}

}  // namespace
}  // namespace tarvano
