#pragma once
// A grid over a TableBinding: every row of the table, the column names (or the labels
// given for them) as headers, cells edited in place. Attached to a view, the view's current row follows the binding's and a
// row the user picks becomes the binding's current row.
//
// Cells are read from the binding only when the view paints them, so a table of any length
// costs no more than the rows on the screen. Other bindings on the same file share its rows,
// but they do not tell this one: the grid catches up whenever its window is activated (the
// user comes back from the window that stored) and whenever refresh() is called.
#include "platform/table_binding.h"

#include <QAbstractTableModel>
#include <QHash>

class QTableView;

namespace tarvano {

class TableGridModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Takes the binding's change listener. The binding must outlive the model's use.
  explicit TableGridModel(TableBinding* binding, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The view shows the model, and its in-place editor takes at most what the cell's column
  // holds (TableBinding::columnWidth, in GBK bytes; a memo any length).
  void attach(QTableView* view);

  // The header of a column named as a key shows the label instead of the column's name.
  void setHeaderLabels(QHash<QString, QString> labels);

  // Takes in what other bindings changed: a new row count resets the grid, anything else
  // repaints the cells on the screen.
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 Q_SIGNALS:
  void currentRowChanged(int row);  // 1-based; 0 or rowCount() + 1 when no row is current
  // The table refused a cell edit (setData returned false): the cell keeps its old text. Sent
  // while the view still closes its editor, so a window that answers with a message box
  // connects it queued.
  void editRefused();

 private:
  void bindingChanged();
  void followCurrentRow(QTableView* view, int row);

  TableBinding* binding_;
  int rows_ = 0;
  int columns_ = 0;
  int current_ = -1;
  QString file_;
  QHash<QString, QString> headerLabels_;  // column name -> header text
  bool following_ = false;  // the view is being moved to the binding's row
};

}  // namespace tarvano
