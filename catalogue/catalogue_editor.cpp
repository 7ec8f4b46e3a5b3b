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
  // A row past the last changes nothing; and the list's binding has no boxes, so there is
  // nothing to store that could be refused.
  static_cast<void>(priceList.goTo(row));
  return row;
}

bool DeleteCatalogueRow(TableBinding& priceList, int row) {
  if (!priceList.deleteRows(row, 1)) return false;
  tables::syncAll();
  return true;
}

bool OpenCatalogueRow(TableBinding& binding, const QString& path, int row) {
  binding.setFile(path);
  if (row >= 1 && row <= binding.rowCount() && binding.goTo(row)) return true;
  binding.setFile(QString());
  return false;
}

}  // namespace tarvano
