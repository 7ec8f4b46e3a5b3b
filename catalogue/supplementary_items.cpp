#include "catalogue/supplementary_items.h"

#include "platform/files.h"
#include "platform/table_binding.h"

namespace tarvano {

namespace {
constexpr int kPName = 1, kUnit = 2, kPrice = 3, kArts = 4, kClass = 5;
}  // namespace

QString SupplementaryTablePath() { return files::runDirectory() + QStringLiteral("/系统数据库/附加.edb"); }

QString SupplementaryCategory() { return QStringLiteral("附加"); }

QString SupplementaryEntryText(const QString& name) { return QStringLiteral("附加-") + name; }

int AppendSupplementaryRow(TableBinding& list, const CatalogueItem& item) {
  const int row = list.rowCount() + 1;
  list.insertRows(row, 1);
  if (list.rowCount() != row) return 0;
  list.setCell(row, kClass, SupplementaryCategory());
  list.setCell(row, kPName, item.name);
  list.setCell(row, kUnit, item.unit);
  list.setCell(row, kPrice, item.price);
  list.setCell(row, kArts, item.arts);
  return row;
}

}  // namespace tarvano
