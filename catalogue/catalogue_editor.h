#pragma once
// Editing the grade price lists: which file a grade names, finding the row an item name
// stands for, and adding, modifying and deleting rows. Works on table bindings only; the
// windows of the catalogue editor wire their controls to these.
#include "catalogue/catalogue_items.h"

#include <QString>
#include <QStringList>

namespace tarvano {

class TableBinding;

// The price list of the grade at that place of Grades(); "" for any other index.
QString PriceListPathOfGrade(int index);

// The first row whose PName equals the name, else row count + 1 (which names no row).
int LocateCatalogueRow(const TableBinding& priceList, const QString& name);

// Makes the located row the current one when it names a row; returns it either way.
int ChooseCatalogueRow(TableBinding& priceList, const QString& name);

// Appends a row holding the item's Class, Unit, PName, Price and Arts, whole or not at all, and
// forces it to the disk. Returns the new row, or 0 when no row could be appended (no table
// open, or the table refused it): then nothing was written.
[[nodiscard]] int AppendCatalogueItem(TableBinding& priceList, const CatalogueItem& item);

// Deletes the row and forces the change to the disk; false when the row names none.
[[nodiscard]] bool DeleteCatalogueRow(TableBinding& priceList, int row);

// Opens the price list in the binding on that row. When the row names no row of it, the
// table is closed again and false returned, so boxes bound afterwards show nothing and a
// later close stores nothing: typed texts must never land in a row nobody chose.
bool OpenCatalogueRow(TableBinding& binding, const QString& path, int row);

}  // namespace tarvano
