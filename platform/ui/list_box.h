#pragma once
// List-box operations as the program uses them: a selected index of −1 means none, and a
// selection made by the program raises no selection event.
#include <QListWidget>

namespace tarvano::list_box {

int selectedIndex(const QListWidget* list);
void select(QListWidget* list, int index);  // out of range: nothing selected
void removeAt(QListWidget* list, int index);
void clear(QListWidget* list);
QStringList texts(const QListWidget* list);  // the entries' texts, top to bottom

}  // namespace tarvano::list_box

namespace tarvano {

// A list box in which the user can choose an entry but not unchoose one: a click on the
// empty space or a Ctrl+click keeps the selection, as a single-choice list box does.
class ListBox : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
};

}  // namespace tarvano
