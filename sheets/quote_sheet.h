#pragma once
// The quote sheet "print.html": the customer's header, one row per quoted item (number and
// name, quantity, unit, unit price, subtotal, craft and material text) and the footnote,
// split into printed pages by an estimate of printed lines.
#include "sheets/sheet_parts.h"

#include <QString>

namespace tarvano {

class TableBinding;

// Run directory + "/print.html".
QString QuoteSheetPath();

// Rewrites QuoteSheetPath() from the quote table open in `binding`, the customer's header
// lines and `grandTotalText` (the text of 合计金额编辑框). Leaves the binding on the table's
// last row (an empty table leaves it where it was).
void WriteQuoteSheet(TableBinding& binding, const SheetCustomer& customer, const QString& grandTotalText);

}  // namespace tarvano
