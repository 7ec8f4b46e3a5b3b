#include "sheets/detail_sheet.h"

#include "customers/project_parts.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/text.h"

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

constexpr QStringView kDetailSheetFile = u"/print1.html";

// Estimated printed lines: a row takes one line plus one for every full 44 bytes of its
// quantities; a page is full once it passes 30.
constexpr int kQuantityBytesPerLine = 44;
constexpr int kPageLines = 30;

QString header(const SheetCustomer& customer, const QString& grandTotalText) {
  return kPageStart % kBodyStart % kPicture % kTitle %
         customerLines(customer, grandTotalText, u"&nbsp &nbsp &nbsp &nbsp &nbsp", u"(元)<br><br></font>") % kTableOpen %
         kHeaderRow;
}

}  // namespace

void WriteDetailEntry(QString& page, const QString& partName, const QString& quantity) {
  if (quantity.isEmpty()) return;
  page += partName % quantity % u"；";
}

QString DetailSheetPath() { return files::runDirectory() + kDetailSheetFile.toString(); }

void WriteDetailSheet(TableBinding& binding, const SheetCustomer& customer, const QString& grandTotalText) {
  QString page = header(customer, grandTotalText);
  const int rows = binding.rowCount();
  int lines = 0;
  // The sheet visits every row in turn. Leaving the first row stores what the bound boxes
  // hold; after that they only show rows, so the rows are read by number and the binding
  // is set on the last one at the end, as the walk would leave it, without showing every
  // row in 主窗口's boxes on the way. A store the table refuses moves nothing and keeps the
  // boxes' texts for the next store; the sheet reads the stored cells either way.
  static_cast<void>(binding.goTo(1));
  for (int row = 1; row <= rows; ++row) {
    page += kRowStart % binding.cell(row, quote_column::kName) % kNameCellEnd;
    int quantityBytes = 0;
    // "part1" … "part17"; the later parts never reach this sheet.
    for (int k = 1; k <= kPrintedProjectParts; ++k) {
      const QString quantity = binding.cell(row, quote_column::part(k));
      WriteDetailEntry(page, customer.partNames[size_t(k - 1)], quantity);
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
  static_cast<void>(binding.goTo(rows));  // the boxes only show rows now: nothing to store
  page += kTableClose % kBodyEnd % kPageEnd;
  writePage(DetailSheetPath(), page);
}

}  // namespace tarvano
