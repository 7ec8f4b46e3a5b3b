#include "platform/ui/table_grid_model.h"

#include "platform/table_file.h"
#include "platform/ui/bound_line_edit.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace tarvano {

namespace {

// The grid's in-place editor holds what the cell's column holds, as a bound box does.
class ColumnWidthDelegate final : public QStyledItemDelegate {
 public:
  ColumnWidthDelegate(const TableBinding* binding, QObject* parent) : QStyledItemDelegate(parent), binding_(binding) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      const TableBinding* binding = binding_;
      const int column = index.column() + 1;
      limitGbkBytes(line, [binding, column] { return binding->columnWidth(column); });
    }
    return editor;
  }

 private:
  const TableBinding* binding_;
};

}  // namespace

TableGridModel::TableGridModel(TableBinding* binding, QObject* parent)
    : QAbstractTableModel(parent), binding_(binding) {
  QPointer<TableGridModel> self(this);
  binding_->setChangeListener([self] {
    if (self) self->bindingChanged();
  });
  bindingChanged();
}

// The counts the view was last told of: another binding may have changed the table's since,
// and a view must never hear of rows it was not told about.
int TableGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TableGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

// A long text (a craft description) shows in full as the cell's tip.
QVariant TableGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)) return {};
  return binding_->cell(index.row() + 1, index.column() + 1);
}

// An edit in the grid is one user action: it reaches the disk before the next one. A refused
// edit changes nothing, so the view shows the old text again once its editor closes.
bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const QString text = value.toString();
  if (binding_->cell(index.row() + 1, index.column() + 1) == text) return true;
  if (!binding_->setCell(index.row() + 1, index.column() + 1, text)) {
    Q_EMIT editRefused();
    return false;
  }
  tables::syncAll();
  return true;
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? QAbstractTableModel::flags(index) | Qt::ItemIsEditable : Qt::NoItemFlags;
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    const QString name = binding_->columnName(section + 1);
    return headerLabels_.value(name, name);
  }
  return section + 1;
}

// The binding says only that something changed: a new table or another row count resets
// the grid, anything else repaints the cells.
void TableGridModel::bindingChanged() {
  if (binding_->rowCount() != rows_ || binding_->columnCount() != columns_ || binding_->file() != file_) {
    beginResetModel();
    rows_ = binding_->rowCount();
    columns_ = binding_->columnCount();
    file_ = binding_->file();
    endResetModel();
    current_ = -1;
  } else if (rows_ > 0 && columns_ > 0) {
    Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
  }
  if (binding_->currentRow() != current_) {
    current_ = binding_->currentRow();
    Q_EMIT currentRowChanged(current_);
  }
}

void TableGridModel::refresh() { bindingChanged(); }

bool TableGridModel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowActivate) refresh();
  return QAbstractTableModel::eventFilter(watched, event);
}

void TableGridModel::followCurrentRow(QTableView* view, int row) {
  following_ = true;
  if (row >= 1 && row <= rowCount()) {
    const QModelIndex at = index(row - 1, std::max(0, view->currentIndex().column()));
    view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else {
    view->selectionModel()->clearSelection();
  }
  following_ = false;
}

void TableGridModel::setHeaderLabels(QHash<QString, QString> labels) {
  headerLabels_ = std::move(labels);
  if (columns_ > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

void TableGridModel::attach(QTableView* view) {
  view->setModel(this);
  view->setItemDelegate(new ColumnWidthDelegate(binding_, view));
  view->window()->installEventFilter(this);
  connect(this, &TableGridModel::currentRowChanged, view, [this, view](int row) { followCurrentRow(view, row); });
  connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, view](const QModelIndex& now) {
            // A row whose boxes could not be stored stays current, and the view goes back to it.
            if (!following_ && now.isValid() && !binding_->goTo(now.row() + 1))
              followCurrentRow(view, binding_->currentRow());
          });
  if (binding_->currentRow() >= 1) Q_EMIT currentRowChanged(binding_->currentRow());
}

}  // namespace tarvano
