#include "catalogue/quote_repricing.h"

#include "catalogue/catalogue_items.h"
#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "platform/table_binding.h"
#include "platform/text.h"

#include <algorithm>

namespace tarvano {

namespace {
// The quantities that count in an item's total: part1 … part20, the columns of the part boxes.
constexpr int kCountedParts = 20;
}  // namespace

QHash<QString, QString> FirstPriceOfEachName(const TableBinding& priceList) {
  QHash<QString, QString> prices;
  const int rows = priceList.rowCount();
  prices.reserve(rows);
  for (int row = 1; row <= rows; ++row) {
    const QString name = priceList.cell(row, price_column::kName);
    if (!prices.contains(name)) prices.insert(name, priceList.cell(row, price_column::kPrice));
  }
  return prices;
}

QString TotalQuantityText(const TableBinding& quote, int row) {
  double sum = 0;
  for (int k = 0; k < kCountedParts; ++k) sum += numbers::toNumber(quote.cell(row, quote_column::part(k + 1)));
  return numbers::fromDouble(sum);
}

QString ItemAmount(const QString& price, const QString& totalQuantity) {
  return numbers::fromDouble(numbers::toNumber(price) * numbers::toNumber(totalQuantity));
}

bool RepriceQuoteRows(TableBinding& quote, const QHash<QString, QString>& prices, const QStringList& entries) {
  const int n = std::min(int(entries.size()), quote.rowCount());
  for (int row = 1; row <= n; ++row) {
    const auto found = prices.constFind(entries[row - 1]);
    if (found != prices.cend() && !quote.setCell(row, quote_column::kPrice, found.value())) return false;
    // The amount is priced on the cell as stored (a price longer than the column is cut),
    // which is what 单价编辑框 shows when the item is next recomputed.
    if (!quote.setCell(row, quote_column::kSubtotal,
                       ItemAmount(quote.cell(row, quote_column::kPrice), TotalQuantityText(quote, row))))
      return false;
  }
  return true;
}

bool StoreGradeInMasterRow(TableBinding& master, int row, const QString& customerName, const QString& grade) {
  if (row < 1 || row > master.rowCount() || master.cell(row, master_column::kName) != customerName) return true;
  return master.setCell(row, master_column::kGrade, grade);
}

// The binding carries no boxes, so opening and closing its tables stores nothing.
bool RepriceQuoteForGrade(const GradeChange& change) {
  TableBinding table;
  table.setFile(change.priceListPath);
  const QHash<QString, QString> prices = FirstPriceOfEachName(table);

  bool written = true;
  if (!change.quotePath.isEmpty()) {
    table.setFile(change.quotePath);
    written = RepriceQuoteRows(table, prices, change.entries);
  }

  table.setFile(change.masterPath);
  written = StoreGradeInMasterRow(table, change.customerRow, change.customerName, change.grade) && written;
  table.setFile(QString());
  return written;
}

}  // namespace tarvano
