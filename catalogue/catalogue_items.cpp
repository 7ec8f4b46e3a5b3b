/*
 * Builds the paths of the price lists and the category table, and reads and appends price-list
 * rows through a TableBinding whose rows run from 1 to rowCount(). Every lookup scans rows in
 * table order and compares texts exactly, so the first matching row wins. Each append hands the
 * whole row to a single appendRow call. The catalogue append then forces all tables to the disk,
 * while the quote append leaves that to its caller.
 */
#include "catalogue/catalogue_items.h"

#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"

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
    // Returning at the first match means a later row of the same name is never found.
    if (priceList.cell(row, kName) == name) return row;
  }
  // 0 can stand for "no row" because rows are counted from 1.
  return 0;
}

CatalogueItem ReadCatalogueItem(const TableBinding& priceList, int row) {
  return {priceList.cell(row, kName), priceList.cell(row, kUnit), priceList.cell(row, kPrice),
          priceList.cell(row, kArts), priceList.cell(row, kClass)};
}

int AppendCatalogueItem(TableBinding& list, const CatalogueItem& item) {
  if (!list.appendRow(rowCells({{kName, item.name},
                                {kUnit, item.unit},
                                {kPrice, item.price},
                                {kArts, item.arts},
                                {kClass, item.category}})))
    return 0;
  // This runs only after the row was accepted, so a refused append forces nothing to the disk.
  tables::syncAll();
  // The appended row is the last one, so the row count is its number: a list of 12 rows returns
  // 13.
  return list.rowCount();
}

int AppendItemToQuote(TableBinding& quote, const CatalogueItem& item) {
  namespace q = quote_column;
  if (!quote.appendRow(rowCells({{q::kCategory, item.category}, {q::kName, item.name}, {q::kUnit, item.unit},
                                 {q::kPrice, item.price}, {q::kDescription, item.arts}})))
    return 0;
  // The quote row is not forced to the disk here; the caller syncs once the append has succeeded.
  return quote.rowCount();
}

}  // namespace tarvano
