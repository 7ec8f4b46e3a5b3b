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
