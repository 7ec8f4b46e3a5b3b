#include "platform/table_binding.h"

#include <algorithm>

namespace tarvano {

BoundBox::~BoundBox() {
  if (binding_) binding_->unbind(this);
}

// Boxes are left as they are: a window that goes away takes its typed texts with it unless
// it closed its table first.
TableBinding::~TableBinding() {
  for (Binding& b : boxes_) b.box->binding_ = nullptr;
  if (table_) table_->sync();
}

void TableBinding::setFile(const QString& path) {
  if (table_) {
    storeChangedBoxes();
    table_->sync();
  }
  table_.reset();
  file_ = path;
  if (!path.isEmpty()) table_ = tables::openTable(path);
  current_ = rowCount() > 0 ? 1 : 0;
  // Closing leaves the boxes showing what they showed; only an opened table refills them.
  if (table_) showCurrentRow();
  notify();
}

int TableBinding::rowCount() const { return table_ ? table_->rowCount() : 0; }

int TableBinding::columnCount() const { return table_ ? table_->columnCount() : 0; }

QString TableBinding::columnName(int column) const { return table_ ? table_->field(column).name : QString(); }

int TableBinding::columnWidth(int column) const { return table_ ? table_->field(column).width : 0; }

int TableBinding::columnOf(const QString& name) const { return table_ ? table_->columnOf(name) : 0; }

QString TableBinding::cell(int row, int column) const { return table_ ? table_->cell(row, column) : QString(); }

void TableBinding::setCell(int row, int column, const QString& text) {
  if (!table_ || !table_->setCell(row, column, text)) return;
  notify();
}

void TableBinding::insertRows(int position, int count) {
  if (!table_ || count != 1 || position != rowCount() + 1) return;
  const bool afterLast = current_ == rowCount() + 1;
  if (!table_->appendRow()) return;
  if (afterLast) current_ = rowCount() + 1;  // still past the end: the new row was not shown
  notify();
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

void TableBinding::first() {
  if (rowCount() > 0) changeRow(1);
}

void TableBinding::last() {
  if (rowCount() > 0) changeRow(rowCount());
}

void TableBinding::goTo(int row) {
  if (isRow(row)) changeRow(row);
}

void TableBinding::move(int by) {
  if (!table_) return;
  // Another binding on the same file may have deleted rows meanwhile.
  const long long from = std::clamp(current_, 0, rowCount() + 1);
  changeRow(int(std::clamp<long long>(from + by, 0, rowCount() + 1)));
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

// Only texts that differ from what was last shown are stored, so a box that merely shows a
// row never overwrites what the program wrote into that row meanwhile.
void TableBinding::storeChangedBoxes() {
  if (!table_ || !isRow(current_)) return;
  for (Binding& b : boxes_) {
    const int column = columnFor(b);
    const QString text = b.box->boxText();
    if (column == 0 || text == b.shown) continue;
    table_->setCell(current_, column, text);
    b.shown = text;
  }
}

// What a box reads back right after a show counts as unchanged, even if the widget
// adjusted the text on the way in.
void TableBinding::showCurrentRow() {
  for (Binding& b : boxes_) {
    b.box->showText(cell(current_, columnFor(b)));
    b.shown = b.box->boxText();
  }
}

void TableBinding::changeRow(int row) {
  storeChangedBoxes();
  current_ = row;
  showCurrentRow();
  notify();
}

void TableBinding::notify() {
  if (listener_) listener_();
}

}  // namespace tarvano
