#pragma once
// Filling a list box with the item names of one category of a price list; the item picker
// and the catalogue editor both show a category this way.
#include <QString>

class QListWidget;

namespace tarvano {

class TableBinding;

// Clears the list, then adds the PName of every row whose Class equals the category, in
// table order. Nothing is selected afterwards.
void ListItemsOfCategory(QListWidget* list, const TableBinding& priceList, const QString& category);

}  // namespace tarvano
