#include "sheets/detail_sheet.h"

#include "app/state.h"
#include "customers/quote_templates.h"
#include "platform/table_binding.h"
#include "platform/text.h"
#include "sheets/sheet_parts.h"

namespace tarvano {

namespace {

using namespace sheets;

constexpr QStringView kTitle = u"<p><center><font size=3 ><b>工程明细单</b><font></center><br>";
constexpr QStringView kTableOpen = u"<table border=1 width=640 style=\"border-collapse:collapse\">";
constexpr QStringView kHeaderRow =
    u"<tr><td  width=45%><font size=3 ><center><b>项目名称</b></center></font></td>"
    u"<td width=55%><font size=3 ><center><b>明细</b></center><font></td>";
constexpr QStringView kRowStart = u"<tr><td><font size=3 ><center>";
constexpr QStringView kNameCellEnd = u"</center></font></td><td><font size=3 >";
constexpr QStringView kDetailCellEnd = u"</font></td>";

constexpr int kPrintedParts = 17;  // "part1" … "part17"; the later parts never reach this sheet

// Estimated printed lines: a row takes one line plus one for every full 44 bytes of its
// quantities; a page is full once it passes 30.
constexpr int kQuantityBytesPerLine = 44;
constexpr int kPageLines = 30;

QString header(const AppState& s, const QString& grandTotalText) {
  return kPageStart % kBodyStart % kPicture % kTitle %
         customerLines(s, grandTotalText, u"&nbsp &nbsp &nbsp &nbsp &nbsp", u"(元)<br><br></font>") % kTableOpen %
         kHeaderRow;
}

}  // namespace

void WriteDetailEntry(QString& page, const QString& partName, const QString& quantity) {
  if (quantity.isEmpty()) return;
  page += partName % quantity % u"；";
}

void WriteDetailSheet(TableBinding& binding, const QString& grandTotalText) {
  const AppState& s = state();
  QString page = header(s, grandTotalText);
  const int rows = binding.rowCount();
  int lines = 0;
  // The sheet visits every row in turn. Leaving the first row stores what the bound boxes
  // hold; after that they only show rows, so the rows are read by number and the binding
  // is set on the last one at the end, as the walk would leave it, without showing every
  // row in 主窗口's boxes on the way.
  binding.goTo(1);
  for (int row = 1; row <= rows; ++row) {
    page += kRowStart % binding.cell(row, quote_column::kName) % kNameCellEnd;
    int quantityBytes = 0;
    for (int k = 1; k <= kPrintedParts; ++k) {
      const QString quantity = binding.cell(row, quote_column::kFirstPart + k - 1);
      WriteDetailEntry(page, s.ProjectParts[size_t(k - 1)], quantity);
      quantityBytes += text::byteLength(quantity);
    }
    page += kDetailCellEnd;
    lines += quantityBytes / kQuantityBytesPerLine + 1;
    // A break after the last row still starts a page: the sheet then ends on a page that
    // holds only the picture and an empty table.
    if (lines > kPageLines) {
      page += kTableEndBeforeBreak % kPageBreak % kPicture % kTableOpen % kHeaderRow;
      lines = 0;
    }
  }
  binding.goTo(rows);
  page += kTableClose % kBodyEnd % kPageEnd;
  writePage(QStringLiteral("/print1.html"), page);
}

}  // namespace tarvano
