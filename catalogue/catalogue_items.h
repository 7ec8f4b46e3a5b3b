#pragma once
// Rows of a price list (or of the supplementary list, which has the same five columns) and
// how one of them becomes a quote row. Names and categories are matched byte for byte:
// letter case and blanks count, and the first matching row in table order wins.
#include <QString>
#include <QStringList>

namespace tarvano {

class TableBinding;

// Run directory + "/系统数据库/" + grade + ".edb": the grade's price list.
QString PriceListPath(const QString& grade);

// Run directory + "/系统数据库/项目类别.edb"; column 1 holds the categories.
QString CategoryTablePath();

// The columns of a price list (and of the supplementary list) that the program uses:
// PName, Unit, Price, Arts (craft and material), Class (category).
namespace price_column {
inline constexpr int kName = 1, kUnit = 2, kPrice = 3, kArts = 4, kClass = 5;
}

// One row of a price list: columns 1 PName, 2 Unit, 3 Price, 4 Arts, 5 Class.
struct CatalogueItem {
  QString name;
  QString unit;
  QString price;
  QString arts;
  QString category;
};

// Column 1 of every row, in table order (the category table).
QStringList FirstColumnOfEveryRow(const TableBinding& table);

// PName of every row whose Class equals the category, in table order, a name as often as
// rows carry it.
QStringList ItemNamesInCategory(const TableBinding& priceList, const QString& category);

// The first row whose PName equals the name; 0 when there is none.
int FindCatalogueRow(const TableBinding& priceList, const QString& name);

CatalogueItem ReadCatalogueItem(const TableBinding& priceList, int row);

// Appends a row holding the item's PName, Unit, Price, Arts and Class to a price list or to
// the supplementary list (whose rows carry SupplementaryCategory()), whole or not at all, and
// forces it to the disk. Returns the new row, or 0 when no row could be appended (no table
// open, or the table refused it): then nothing was written.
[[nodiscard]] int AppendCatalogueItem(TableBinding& list, const CatalogueItem& item);

// Appends a quote row holding 项目类别, 项目名称, 计量单位, 单价 and 说明; 合计 and the part
// columns stay empty. The row goes in whole or not at all: returns its number, or 0 when the
// binding could not append it (no table open, or the table refused), and then nothing was
// written.
[[nodiscard]] int AppendItemToQuote(TableBinding& quote, const CatalogueItem& item);

}  // namespace tarvano
