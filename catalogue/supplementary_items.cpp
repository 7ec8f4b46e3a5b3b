#include "catalogue/supplementary_items.h"

#include "platform/files.h"
#include "platform/table_binding.h"

namespace tarvano {

using namespace price_column;

QString SupplementaryTablePath() { return files::systemTablePath(QStringLiteral("附加")); }

QString SupplementaryCategory() { return QStringLiteral("附加"); }

QString SupplementaryEntryText(const QString& name) { return QStringLiteral("附加-") + name; }

int AppendSupplementaryRow(TableBinding& list, const CatalogueItem& item) {
  const int row = list.rowCount() + 1;
  list.insertRows(row, 1);
  if (list.rowCount() != row) return 0;
  list.setCell(row, kClass, SupplementaryCategory());
  list.setCell(row, kName, item.name);
  list.setCell(row, kUnit, item.unit);
  list.setCell(row, kPrice, item.price);
  list.setCell(row, kArts, item.arts);
  return row;
}

}  // namespace tarvano
