#include "catalogue/supplementary_items.h"

#include "platform/files.h"
#include "platform/table_binding.h"

namespace tarvano {

using namespace price_column;

QString SupplementaryTablePath() { return files::systemTablePath(QStringLiteral("附加")); }

QString SupplementaryCategory() { return QStringLiteral("附加"); }

QString SupplementaryEntryText(const QString& name) { return QStringLiteral("附加-") + name; }

int AppendSupplementaryRow(TableBinding& list, const CatalogueItem& item) {
  CatalogueItem row = item;
  row.category = SupplementaryCategory();
  if (!list.appendRow(CatalogueRowCells(row))) return 0;
  return list.rowCount();
}

}  // namespace tarvano
