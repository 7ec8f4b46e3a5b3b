#pragma once
// What the grade and supplementary tests share besides their own price lists (price_lists.h):
// a user's click on a list entry, and opening a stored customer the way a user does, through
// 文件>打开.
#include "tests/support/price_lists.h"
#include "tests/support/workspace.h"

#include <QString>
#include <QStringList>

#include <vector>

class QListWidget;

namespace tarvano::test {

// Every cell of a table row, from column 1 ("" for each cell when there is no such row).
QStringList tableRow(const QString& path, int row);
int tableRowCount(const QString& path);

// A user's mouse click on entry `index` of the list.
void clickEntry(QListWidget* list, int index);

// 文件>打开, a click on row `listRow` of 客户窗口, 确定 there and 确定 in 客户信息窗口: the
// customer's quote is open in 主窗口 as after a real opening.
void openStoredCustomer(MainControls& w, int listRow);

}  // namespace tarvano::test
