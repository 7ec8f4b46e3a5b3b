/*
 * Fills a list box with the item names of one price-list category.
 */
#include "catalogue/ui/category_items.h"

#include "catalogue/catalogue_items.h"
#include "platform/ui/list_box.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace tarvano {

void ListItemsOfCategory(QListWidget* list, const TableBinding& priceList, const QString& category) {
  list_box::clear(list);
  // The blocker covers only the adding, so the new names reach no selection handler.
  const QSignalBlocker block(list);
  list->addItems(ItemNamesInCategory(priceList, category));
}

}  // namespace tarvano
