#include "platform/ui/table_grid_model.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>

namespace tarvano {

TableGridModel::TableGridModel(TableBinding* binding, QObject* parent)
    : QAbstractTableModel(parent), binding_(binding) {
  QPointer<TableGridModel> self(this);
  binding_->setChangeListener([self] {
    if (self) self->bindingChanged();
  });
  bindingChanged();
}

int TableGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : binding_->rowCount(); }

int TableGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : binding_->columnCount();
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return binding_->cell(index.row() + 1, index.column() + 1);
}

bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  binding_->setCell(index.row() + 1, index.column() + 1, value.toString());
  return binding_->cell(index.row() + 1, index.column() + 1) == value.toString();
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? QAbstractTableModel::flags(index) | Qt::ItemIsEditable : Qt::NoItemFlags;
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return binding_->columnName(section + 1);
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

void TableGridModel::attach(QTableView* view) {
  view->setModel(this);
  connect(this, &TableGridModel::currentRowChanged, view, [this, view](int row) {
    following_ = true;
    if (row >= 1 && row <= rowCount()) {
      const QModelIndex at = index(row - 1, std::max(0, view->currentIndex().column()));
      view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
      view->selectionModel()->clearSelection();
    }
    following_ = false;
  });
  connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now) {
            if (!following_ && now.isValid()) binding_->goTo(now.row() + 1);
          });
  if (binding_->currentRow() >= 1) Q_EMIT currentRowChanged(binding_->currentRow());
}

}  // namespace tarvano
