#include "catalogue/catalogue_items.h"

#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"

namespace tarvano {

QString PriceListPath(const QString& grade) { return files::systemTablePath(grade); }

QString CategoryTablePath() { return files::systemTablePath(QStringLiteral("项目类别")); }

using namespace price_column;

QStringList FirstColumnOfEveryRow(const TableBinding& table) {
  QStringList texts;
  const int rows = table.rowCount();
  texts.reserve(rows);
  for (int row = 1; row <= rows; ++row) texts.append(table.cell(row, 1));
  return texts;
}

QStringList ItemNamesInCategory(const TableBinding& priceList, const QString& category) {
  QStringList names;
  const int rows = priceList.rowCount();
  for (int row = 1; row <= rows; ++row) {
    if (priceList.cell(row, kClass) == category) names.append(priceList.cell(row, kName));
  }
  return names;
}

int FindCatalogueRow(const TableBinding& priceList, const QString& name) {
  const int rows = priceList.rowCount();
  for (int row = 1; row <= rows; ++row) {
    if (priceList.cell(row, kName) == name) return row;
  }
  return 0;
}

CatalogueItem ReadCatalogueItem(const TableBinding& priceList, int row) {
  return {priceList.cell(row, kName), priceList.cell(row, kUnit), priceList.cell(row, kPrice),
          priceList.cell(row, kArts), priceList.cell(row, kClass)};
}

int AppendItemToQuote(TableBinding& quote, const CatalogueItem& item) {
  const int row = quote.rowCount() + 1;
  quote.insertRows(row, 1);
  if (quote.rowCount() != row) return 0;
  quote.setCell(row, quote_column::kCategory, item.category);
  quote.setCell(row, quote_column::kName, item.name);
  quote.setCell(row, quote_column::kUnit, item.unit);
  quote.setCell(row, quote_column::kPrice, item.price);
  quote.setCell(row, quote_column::kDescription, item.arts);
  return row;
}

}  // namespace tarvano
