#pragma once
// Re-pricing a customer's quote from one grade's price list, as a grade choice does: every
// item whose list entry names a price-list row byte for byte takes that row's price, every
// item's amount is recomputed from its own part cells, and the customer's master row keeps
// the grade. No widget and no process-wide state: the caller hands in the paths, the entry
// texts and the customer.
#include <QHash>
#include <QString>
#include <QStringList>

namespace tarvano {

class TableBinding;

// The Price text of the first row of each PName, from one pass over the list: looking a
// name up here gives what a search from row 1 downwards finds, so a later row of the same
// name never wins.
QHash<QString, QString> FirstPriceOfEachName(const TableBinding& priceList);

// An item's total quantity as 总数量编辑框 shows it: the numbers of part1 … part20 added in
// that order (part21 has no box and never counts), written as text.
QString TotalQuantityText(const TableBinding& quote, int row);

// An item's amount: price × total quantity, both read from their texts, written as text. The
// quantity is taken as its box shows it, so the amount is the same whether it comes from the
// part boxes or from the row's cells.
QString ItemAmount(const QString& price, const QString& totalQuantity);

// Rows 1 … n of the quote, n the smaller of the entry count and the row count (entry k − 1
// stands for row k): the row whose entry text is a name of `prices` takes that price as the
// same text; every one of them gets 合计 := ItemAmount of its price and its own quantities.
// Stops at the first write the table refuses and returns false: the rows before it are
// re-priced, that one and the rest are as they were.
[[nodiscard]] bool RepriceQuoteRows(TableBinding& quote, const QHash<QString, QString>& prices,
                                    const QStringList& entries);

// Master column 7 of `row` := grade, only when the row exists and its column 1 is the
// customer's name: a row number left over from another customer must not take this one's grade.
// Returns false only when the table refused the write; a row left alone is no failure.
[[nodiscard]] bool StoreGradeInMasterRow(TableBinding& master, int row, const QString& customerName,
                                         const QString& grade);

struct GradeChange {
  QString grade;
  QString priceListPath;
  QString quotePath;     // "" when there is no quote to re-price
  QString masterPath;
  QString customerName;  // whose quote it is, and whose master row takes the grade
  int customerRow = 0;   // the master row that should hold the customer
  QStringList entries;   // the item list's texts, top to bottom
};

// The whole re-pricing: the price list read once, the quote rows re-priced and recomputed,
// the grade stored. Each table is opened in a binding of its own, so nothing but the quote's
// 单价 and 合计 cells and that one master cell is written. False when the quote or the master
// table refused a write; the grade is stored even when the quote could not be re-priced
// whole, since it is the customer's choice either way.
[[nodiscard]] bool RepriceQuoteForGrade(const GradeChange& change);

}  // namespace tarvano
