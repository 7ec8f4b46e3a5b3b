#pragma once
// The detail sheet "print1.html": per quoted item its name and, for each of the first 17
// project parts it has a quantity in, the part's name, that quantity and "；".
#include "sheets/sheet_parts.h"

#include <QString>

namespace tarvano {

class TableBinding;

// Run directory + "/print1.html".
QString DetailSheetPath();

// Rewrites DetailSheetPath() from the quote table open in `binding`, the customer (header
// lines and the part names of slots 1 to 17) and `grandTotalText` (the text of
// 合计金额编辑框). Makes every row current in turn and so ends on the last row.
void WriteDetailSheet(TableBinding& binding, const SheetCustomer& customer, const QString& grandTotalText);

// Appends one part's entry to a row's detail cell: part name + quantity + "；", nothing at
// all when the quantity is empty.
void WriteDetailEntry(QString& page, const QString& partName, const QString& quantity);

}  // namespace tarvano
