/*
 * Reads table rows through a short-lived TableBinding and drives lists and the customer windows
 * with mouse clicks at an item's centre; openStoredCustomer goes from 文件>打开 through 客户窗口 to 客户信息窗口
 * and settles events before returning.
 */
#include "tests/support/quote_roads.h"

#include "customers/ui/customer_dialog.h"
#include "customers/ui/customer_list_window.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/ui/window.h"
#include "tests/support/ui_helpers.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tarvano::test {

QStringList tableRow(const QString& path, int row) {
  TableBinding b;
  b.setFile(path);
  QStringList cells;
  for (int c = 1; c <= b.columnCount(); ++c) cells.push_back(b.cell(row, c));
  return cells;
}

int tableRowCount(const QString& path) {
  TableBinding b;
  b.setFile(path);
  return b.rowCount();
}

void clickEntry(QListWidget* list, int index) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
}

void openStoredCustomer(MainControls& w, int listRow) {
  w.openCustomerAction->trigger();
  Form* customers = loadedWindow<CustomerListWindow>();
  // ASSERT_NE returns from this helper only, so a window that did not load leaves a fatal failure
  // for the caller.
  ASSERT_NE(customers, nullptr);
  auto* list = control<QTreeWidget>(customers, QStringLiteral("超级列表框1"));
  // The click lands on the item's own rectangle in the viewport, so the selection changes as on a
  // real click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(listRow)).center());
  click(control<QPushButton>(customers, QStringLiteral("确定按钮")));
  Form* dialog = loadedWindow<CustomerDialog>();
  ASSERT_NE(dialog, nullptr);
  click(control<QPushButton>(dialog, QStringLiteral("按钮2")));
  settle();
}

}  // namespace tarvano::test
