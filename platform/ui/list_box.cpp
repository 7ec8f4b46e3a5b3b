/*
 * Index-based list-box helpers that block the list's signals around each change they make, so
 * program-made selections raise no events; ListBox makes every click on an entry replace the
 * selection.
 */
#include "platform/ui/list_box.h"

#include <QSignalBlocker>

namespace tarvano::list_box {

int selectedIndex(const QListWidget* list) {
  const auto selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.constFirst());
}

void select(QListWidget* list, int index) {
  // Blocked before either branch, so clearing on an out-of-range index, such as select(list, -1),
  // raises no event either.
  const QSignalBlocker block(list);
  if (index < 0 || index >= list->count()) {
    list->clearSelection();
    return;
  }
  list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void removeAt(QListWidget* list, int index) {
  if (index < 0 || index >= list->count()) return;
  const QSignalBlocker block(list);
  delete list->takeItem(index);
  list->clearSelection();
}

void clear(QListWidget* list) {
  const QSignalBlocker block(list);
  list->clear();
}

QStringList texts(const QListWidget* list) {
  QStringList out;
  out.reserve(list->count());
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text());
  return out;
}

}  // namespace tarvano::list_box

namespace tarvano {

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent*) const {
  // A click outside any entry changes nothing, and a click on an entry always clears and selects,
  // so Ctrl cannot unchoose one.
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  return QItemSelectionModel::ClearAndSelect;
}

}  // namespace tarvano
