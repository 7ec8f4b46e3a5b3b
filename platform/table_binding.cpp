#include "platform/table_binding.h"

#include <algorithm>

namespace tarvano {

std::vector<QString> rowCells(std::initializer_list<std::pair<int, QString>> columns) {
  std::vector<QString> cells;
  for (const auto& [column, text] : columns) {
    if (column < 1) continue;
    if (cells.size() < size_t(column)) cells.resize(size_t(column));
    cells[size_t(column - 1)] = text;
  }
  return cells;
}

BoundBox::~BoundBox() {
  if (binding_) binding_->unbind(this);
}

// Boxes are left as they are: a window that goes away takes its typed texts with it unless
// it closed its table first.
TableBinding::~TableBinding() {
  for (Binding& b : boxes_) b.box->binding_ = nullptr;
  if (table_) table_->sync();
}

bool TableBinding::setFile(const QString& path) {
  bool stored = true;
  if (table_) {
    stored = storeChangedBoxes();
    table_->sync();
  }
  table_.reset();
  file_ = path;
  if (!path.isEmpty()) table_ = tables::openTable(path);
  current_ = rowCount() > 0 ? 1 : 0;
  // Closing leaves the boxes showing what they showed; only an opened table refills them.
  if (table_) showCurrentRow();
  notify();
  return stored;
}

int TableBinding::rowCount() const { return table_ ? table_->rowCount() : 0; }

int TableBinding::columnCount() const { return table_ ? table_->columnCount() : 0; }

QString TableBinding::columnName(int column) const { return table_ ? table_->field(column).name : QString(); }

int TableBinding::columnWidth(int column) const { return table_ ? table_->field(column).width : 0; }

int TableBinding::columnOf(const QString& name) const { return table_ ? table_->columnOf(name) : 0; }

QString TableBinding::cell(int row, int column) const { return table_ ? table_->cell(row, column) : QString(); }

bool TableBinding::setCell(int row, int column, const QString& text) {
  if (!table_ || !table_->setCell(row, column, text)) return false;
  notify();
  return true;
}

bool TableBinding::appendRow(const std::vector<QString>& cells) {
  if (!table_) return false;
  const bool afterLast = current_ == rowCount() + 1;
  const size_t columns = size_t(columnCount());
  const bool fits = cells.size() <= columns;
  if (!table_->appendRow(fits ? cells : std::vector<QString>(cells.begin(), cells.begin() + std::ptrdiff_t(columns))))
    return false;
  if (afterLast) current_ = rowCount() + 1;  // still past the end: the new row was not shown
  notify();
  return true;
}

bool TableBinding::deleteRows(int position, int count) {
  if (!table_ || count != 1 || !isRow(position)) return false;
  if (!table_->deleteRow(position)) return false;
  if (position < current_) {
    --current_;  // the same row, one place up; the boxes still show it
  } else if (position == current_) {
    // The texts typed for the deleted row go with it; the row that moved into its place,
    // else the new last row, becomes current.
    current_ = std::min(position, rowCount());
    showCurrentRow();
  }
  notify();
  return true;
}

bool TableBinding::first() { return rowCount() == 0 || changeRow(1); }

bool TableBinding::last() { return rowCount() == 0 || changeRow(rowCount()); }

bool TableBinding::goTo(int row) { return !isRow(row) || changeRow(row); }

bool TableBinding::move(int by) {
  if (!table_) return true;
  // Another binding on the same file may have deleted rows meanwhile.
  const long long from = std::clamp(current_, 0, rowCount() + 1);
  return changeRow(int(std::clamp<long long>(from + by, 0, rowCount() + 1)));
}

void TableBinding::bind(BoundBox* box, const QString& column) {
  if (!box) return;
  unbind(box);
  box->binding_ = this;
  boxes_.push_back({box, column, box->boxText()});
  if (!table_) return;
  Binding& b = boxes_.back();
  box->showText(cell(current_, columnFor(b)));
  b.shown = box->boxText();
}

void TableBinding::unbind(BoundBox* box) {
  const auto it = std::find_if(boxes_.begin(), boxes_.end(), [&](const Binding& b) { return b.box == box; });
  if (it == boxes_.end()) return;
  box->binding_ = nullptr;
  boxes_.erase(it);
}

int TableBinding::columnFor(const Binding& b) const { return columnOf(b.column); }

bool TableBinding::storeBoxes() {
  bool wrote = false;
  const bool stored = storeChangedBoxes(&wrote);
  if (wrote) notify();
  return stored;
}

// Only texts that differ from what was last shown are stored, so a box that merely shows a
// row never overwrites what the program wrote into that row meanwhile. A refused text stays
// changed, and the other boxes are still tried: each that went in counts as stored.
bool TableBinding::storeChangedBoxes(bool* wrote) {
  if (!table_ || !isRow(current_)) return true;
  bool stored = true;
  for (Binding& b : boxes_) {
    const int column = columnFor(b);
    const QString text = b.box->boxText();
    if (column == 0 || text == b.shown) continue;
    if (table_->setCell(current_, column, text)) {
      b.shown = text;
      if (wrote) *wrote = true;
    } else {
      stored = false;
    }
  }
  return stored;
}

// What a box reads back right after a show counts as unchanged, even if the widget
// adjusted the text on the way in.
void TableBinding::showCurrentRow() {
  for (Binding& b : boxes_) {
    b.box->showText(cell(current_, columnFor(b)));
    b.shown = b.box->boxText();
  }
}

bool TableBinding::changeRow(int row) {
  if (!storeChangedBoxes()) return false;
  current_ = row;
  showCurrentRow();
  notify();
  return true;
}

void TableBinding::notify() {
  if (listener_) listener_();
}

}  // namespace tarvano
