#include "sheets/quote_sheet.h"

#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/text.h"

namespace tarvano {

namespace {

using namespace sheets;

constexpr QStringView kQuoteSheetFile = u"/print.html";

constexpr QStringView kHeadStart = u"<head><br>";
constexpr QStringView kTitle = u"<center><font size=3 ><b>工程报价单</b><font></center><br>";
constexpr QStringView kHeadEnd = u"</head>";
constexpr QStringView kTableOpen = u"<table   border=1 width=640 style=\"border-collapse:collapse\">";
constexpr QStringView kHeaderRow =
    u"<tr><th  width=10%><font size=3 >项目名称</font></th><th width=5%><font size=3 >数量</font></th>"
    u"<th width=5%><font size=3 >单位</font></th><th width=5%><font size=3 >单价(元)</font></th>"
    u"<th width=5%><font size=3 >小计(元)</font></th><th width=30%><font size=3 >工艺材料及说明</font></th>";
constexpr QStringView kRowStart = u"<tr>";
constexpr QStringView kCentredCellStart = u"<td><center><font size=3 >";
constexpr QStringView kCentredCellEnd = u"</font></center></td>";
constexpr QStringView kPlainCellStart = u"<td><font size=3 >";
constexpr QStringView kPlainCellEnd = u"</font></td>";
constexpr QStringView kFootnoteRow =
    u"<tr><th colspan=6> 注：1.本报价中水工水料项目不含暖气改动费用<br>2.本合同所有项目工程量以实际运算为准</th>";

using namespace quote_column;

// Estimated printed lines: a row takes one line plus one for every full 40 bytes of its
// description. The first page holds the title and the customer lines, so it takes two
// lines fewer than the others.
constexpr int kDescriptionBytesPerLine = 40;
constexpr int kFirstPageLines = 32;
constexpr int kLaterPageLines = 34;

QString header(const SheetCustomer& customer, const QString& grandTotalText) {
  return kPageStart % kHeadStart % kPicture % kTitle %
         customerLines(customer, grandTotalText, u"&nbsp &nbsp &nbsp &nbsp &nbsp &nbsp", u"(元)</font><br><br>") %
         kHeadEnd % kBodyStart % kTableOpen % kHeaderRow;
}

// The row's quantity: the plain sum of its part cells, every one of them ("part21" too,
// though no box edits it). Summed whole, not truncated, so halves and square metres print
// the quantity the subtotal was priced on.
QString quantity(const TableBinding& binding, int row, int columns) {
  double sum = 0;
  for (int c = kFirstPart; c <= columns; ++c) sum += numbers::toNumber(binding.cell(row, c));
  return numbers::fromDouble(sum);
}

// Appends the row and returns the lines it takes.
int appendItemRow(QString& page, const TableBinding& binding, int row, int columns) {
  auto centred = [&](const QString& text) { page += kCentredCellStart % text % kCentredCellEnd; };
  const QString description = binding.cell(row, kDescription);
  page += kRowStart;
  centred(numbers::fromInt(row) + binding.cell(row, kName));
  centred(quantity(binding, row, columns));
  centred(binding.cell(row, kUnit));
  centred(binding.cell(row, kPrice));
  centred(binding.cell(row, kSubtotal));
  page += kPlainCellStart % description % kPlainCellEnd;
  return text::byteLength(description) / kDescriptionBytesPerLine + 1;
}

// Later pages repeat the picture and the table header, not the title or the customer lines.
void appendPageBreak(QString& page) {
  page += kTableEndBeforeBreak % kPageBreak % kPicture % kTableOpen % kHeaderRow;
}

}  // namespace

QString QuoteSheetPath() { return files::runDirectory() + kQuoteSheetFile.toString(); }

void WriteQuoteSheet(TableBinding& binding, const SheetCustomer& customer, const QString& grandTotalText) {
  QString page = header(customer, grandTotalText);
  const int rows = binding.rowCount();
  const int columns = binding.columnCount();

  // The first page is read by row number, without moving the binding.
  int lines = 0;
  int firstPageEnd = rows;
  for (int row = 1; row <= rows; ++row) {
    lines += appendItemRow(page, binding, row, columns);
    if (lines >= kFirstPageLines) {
      appendPageBreak(page);
      lines = 0;
      firstPageEnd = row;
      break;
    }
  }

  // Later pages walk the binding forward from the row that ended the first page. A row
  // without a name is left out there: it prints nothing and takes no lines. Once the walk
  // has left its first row the bound boxes only show rows, so the rows are read by number
  // and the binding is set on the last one at the end, where the walk ends. A store the
  // table refuses moves nothing and keeps the boxes' texts for the next store; the sheet
  // reads the stored cells either way.
  if (binding.goTo(firstPageEnd) && firstPageEnd < rows) static_cast<void>(binding.move(1));
  for (int row = firstPageEnd + 1; row <= rows; ++row) {
    if (binding.cell(row, kName).isEmpty()) continue;
    lines += appendItemRow(page, binding, row, columns);
    if (lines >= kLaterPageLines) {
      appendPageBreak(page);
      lines = 0;
    }
  }

  static_cast<void>(binding.goTo(rows));  // as above
  page += kFootnoteRow % kTableClose % kTableClose % kBodyEnd % kPageEnd;
  writePage(QuoteSheetPath(), page);
}

}  // namespace tarvano
