#include "catalogue/catalogue_editor.h"

#include "customers/customer_master.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"

namespace tarvano {

using namespace price_column;

QString PriceListPathOfGrade(int index) {
  if (index < 0 || index >= Grades().size()) return {};
  return PriceListPath(Grades()[index]);
}

int LocateCatalogueRow(const TableBinding& priceList, const QString& name) {
  const int row = FindCatalogueRow(priceList, name);
  return row != 0 ? row : priceList.rowCount() + 1;
}

int ChooseCatalogueRow(TableBinding& priceList, const QString& name) {
  const int row = LocateCatalogueRow(priceList, name);
  priceList.goTo(row);  // a row past the last changes nothing
  return row;
}

int AppendCatalogueItem(TableBinding& priceList, const CatalogueItem& item) {
  const int row = priceList.rowCount() + 1;
  priceList.insertRows(row, 1);
  if (priceList.rowCount() != row) return 0;
  priceList.setCell(row, kClass, item.category);
  priceList.setCell(row, kUnit, item.unit);
  priceList.setCell(row, kName, item.name);
  priceList.setCell(row, kPrice, item.price);
  priceList.setCell(row, kArts, item.arts);
  tables::syncAll();
  return row;
}

bool DeleteCatalogueRow(TableBinding& priceList, int row) {
  if (!priceList.deleteRows(row, 1)) return false;
  tables::syncAll();
  return true;
}

bool OpenCatalogueRow(TableBinding& binding, const QString& path, int row) {
  binding.setFile(path);
  if (row >= 1 && row <= binding.rowCount()) {
    binding.goTo(row);
    return true;
  }
  binding.setFile(QString());
  return false;
}

}  // namespace tarvano
