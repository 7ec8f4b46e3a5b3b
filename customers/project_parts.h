#pragma once
// Project parts without widgets: how a picked name is numbered, where a reloaded list ends,
// and how the chosen list lands in a customer's master row and in the printed part slots.
#include <QString>
#include <QStringList>

#include <array>

namespace tarvano {

class TableBinding;

// Parts printed on the detail sheet; the remaining slots of ProjectParts stay empty.
inline constexpr int kPrintedProjectParts = 17;

// The entry that adding `name` appends to the chosen list: the name itself, or the name
// followed by the number of chosen entries that start with it (GBK bytes, exact, case
// counts). A repeated X gives X, X1, X2; X after XY and XY1 gives X2; an empty name matches
// every entry, so it gives the list's length ("" when the list is empty).
QString NumberedPartName(const QStringList& chosen, const QString& name);

// The first entry that holds nothing but spaces (ASCII or full-width) and everything after
// it are dropped.
void CutAtFirstBlankPart(QStringList& parts);

// Master columns 8 to the last of the row: entry i − 8 of `parts`, or "" past its end, so
// names dropped from the list leave nothing behind. A table of 7 columns or fewer keeps none.
// False when the table refused a write; the columns before it are written. A row that names
// none is left alone, which is no failure.
[[nodiscard]] bool WritePartColumns(TableBinding& master, int row, const QStringList& parts);

// Master columns 8 to the last of the row, empty cells included.
QStringList ReadPartColumns(const TableBinding& master, int row);

// The printed slots 1 to 17 from master columns 8 to 24 ("" past the table's last column).
std::array<QString, kPrintedProjectParts> PrintedPartsOfRow(const TableBinding& master, int row);

}  // namespace tarvano
