#pragma once
// A window's data source and database provider: row-and-column access to one table, with
// boxes bound to columns that follow the current row.
//
// A bound box stores its text into the row it was showing when the current row changes or
// the table is closed, and only when the text differs from what the binding last showed
// (typed, or written by the program); a mere show never writes.
//
// Every write says whether the table took it. A refused write (a full disk, a file that may
// not grow) changes nothing, and a box whose text the table refused keeps it and still
// counts as changed, so the next store tries again:
// - a move whose store is refused does not happen: the current row stays, the boxes keep
//   what they hold, and the move returns false, so a window can say so and stay put;
// - opening or closing a file always happens, because whatever the caller reads next must be
//   the new file's. setFile returns false when the boxes could not be stored first: what
//   they held is then in no table. A window whose boxes may hold typed text calls
//   storeBoxes() first and stays where it is when that fails; a binding without boxes has
//   nothing to store, which is why setFile's result may go unread.
#include "platform/table_file.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tarvano {

class TableBinding;

// What a bound control offers the binding; adapters wrap the widgets. A box leaves its
// binding when it is destroyed, whichever of the two goes first.
class BoundBox {
 public:
  BoundBox() = default;
  BoundBox(const BoundBox&) {}  // a copy is bound to nothing
  BoundBox& operator=(const BoundBox&) { return *this; }
  virtual ~BoundBox();
  virtual QString boxText() const = 0;
  virtual void showText(const QString& text) = 0;

 private:
  friend class TableBinding;
  TableBinding* binding_ = nullptr;
};

// The cells of a new row from (column, text) pairs, for appendRow: each text at its column,
// the columns between empty.
std::vector<QString> rowCells(std::initializer_list<std::pair<int, QString>> columns);

class TableBinding {
 public:
  TableBinding() = default;
  ~TableBinding();
  TableBinding(const TableBinding&) = delete;
  TableBinding& operator=(const TableBinding&) = delete;

  // The provider's file: a path opens that table, "" closes it. Either first stores the
  // changed texts of the bound boxes into the current row; false when the table refused them.
  bool setFile(const QString& path);
  QString file() const { return file_; }
  bool isOpen() const { return table_ != nullptr; }

  int rowCount() const;
  int columnCount() const;
  QString columnName(int column) const;
  int columnWidth(int column) const;  // bytes a text cell holds; 0 for a memo, a missing column or no table
  int columnOf(const QString& name) const;

  QString cell(int row, int column) const;
  // False when there is no such cell or the table refused the write.
  [[nodiscard]] bool setCell(int row, int column, const QString& text);
  // A new last row holding `cells` (column 1 first; the rest empty), written whole or not at
  // all. Cells past the table's last column are dropped, as a write to a missing column
  // stores nothing. The current row and the boxes stay as they are; a binding past the end
  // stays past the new end, so the new row is not shown.
  [[nodiscard]] bool appendRow(const std::vector<QString>& cells);
  [[nodiscard]] bool deleteRows(int position, int count);  // only count 1

  // Stores the changed texts of the bound boxes into the current row now; false when the
  // table refused one of them (those boxes keep their texts and stay changed).
  [[nodiscard]] bool storeBoxes();

  // Moves may stop one place before the first row or after the last (0 or rowCount() + 1):
  // no row is current there, the boxes show "" and nothing is stored. Each stores the boxes
  // first and returns false only when that was refused: then nothing moved. A row that names
  // none (goTo out of range, any move without a table) changes nothing and returns true.

  [[nodiscard]] bool first();
  [[nodiscard]] bool last();
  [[nodiscard]] bool goTo(int row);
  [[nodiscard]] bool move(int by);
  int currentRow() const { return current_; }

  void bind(BoundBox* box, const QString& column);
  void unbind(BoundBox* box);

  // Called after the rows, their cells or the current row changed (a grid follows it).
  void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  struct Binding {
    BoundBox* box;
    QString column;
    QString shown;
  };
  bool isRow(int row) const { return row >= 1 && row <= rowCount(); }
  int columnFor(const Binding& b) const;
  bool storeChangedBoxes(bool* wrote = nullptr);
  void showCurrentRow();
  bool changeRow(int row);
  void notify();

  QString file_;
  tables::TablePtr table_;
  int current_ = 0;
  std::vector<Binding> boxes_;
  std::function<void()> listener_;
};

}  // namespace tarvano
