#pragma once
// Editing the grade price lists: which file a grade names, finding the row an item name
// stands for, opening a row to modify and deleting one (a row is added with
// AppendCatalogueItem). Works on table bindings only; the windows of the catalogue editor
// wire their controls to these.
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

// Deletes the row and forces the change to the disk; false when the row names none.
[[nodiscard]] bool DeleteCatalogueRow(TableBinding& priceList, int row);

// Opens the price list in the binding on that row. When the row names no row of it, the
// table is closed again and false returned, so boxes bound afterwards show nothing and a
// later close stores nothing: typed texts must never land in a row nobody chose.
bool OpenCatalogueRow(TableBinding& binding, const QString& path, int row);

}  // namespace tarvano
