#pragma once
// The supplementary list ("/系统数据库/附加.edb"): work items outside the three price lists
// that any quote may use, in the five columns of a price list. Rows saved here carry the
// category "附加", and an item added from here shows in the quote's item list with the
// prefix "附加-" until the quote is opened again.
#include "catalogue/catalogue_items.h"

#include <QString>

namespace tarvano {

// Run directory + "/系统数据库/附加.edb".
QString SupplementaryTablePath();

// The category of every row saved in the supplementary list.
QString SupplementaryCategory();

// The item-list text of a supplementary row added to a quote: "附加-" + its name.
QString SupplementaryEntryText(const QString& name);

}  // namespace tarvano
