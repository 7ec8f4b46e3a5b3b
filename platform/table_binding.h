#pragma once
// A window's data source and database provider: row-and-column access to one table, with
// boxes bound to columns that follow the current row.
//
// A bound box stores its text into the row it was showing when the current row changes or
// the table is closed, and only when the text differs from what the binding last showed
// (typed, or written by the program); a mere show never writes.
#include "platform/table_file.h"

#include <QString>

#include <functional>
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

class TableBinding {
 public:
  TableBinding() = default;
  ~TableBinding();
  TableBinding(const TableBinding&) = delete;
  TableBinding& operator=(const TableBinding&) = delete;

  // The provider's file: a path opens that table, "" closes it. Either first stores the
  // changed texts of the bound boxes into the current row.
  void setFile(const QString& path);
  QString file() const { return file_; }
  bool isOpen() const { return table_ != nullptr; }

  int rowCount() const;
  int columnCount() const;
  QString columnName(int column) const;
  int columnWidth(int column) const;  // bytes a text cell holds; 0 for a memo, a missing column or no table
  int columnOf(const QString& name) const;

  QString cell(int row, int column) const;
  void setCell(int row, int column, const QString& text);
  void insertRows(int position, int count);  // only an append: position = rowCount() + 1, count 1
  [[nodiscard]] bool deleteRows(int position, int count);  // only count 1

  // Moves may stop one place before the first row or after the last (0 or rowCount() + 1):
  // no row is current there, the boxes show "" and nothing is stored.

  void first();
  void last();
  void goTo(int row);
  void move(int by);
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
  void storeChangedBoxes();
  void showCurrentRow();
  void changeRow(int row);
  void notify();

  QString file_;
  tables::TablePtr table_;
  int current_ = 0;
  std::vector<Binding> boxes_;
  std::function<void()> listener_;
};

}  // namespace tarvano
