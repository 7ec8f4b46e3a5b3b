#include "tests/support/quote_roads.h"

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

void openStoredCustomer(MainWindow& w, int listRow) {
  w.openCustomerAction->trigger();
  Form* customers = loadedWindow(QStringLiteral("客户窗口"));
  ASSERT_NE(customers, nullptr);
  auto* list = control<QTreeWidget>(customers, QStringLiteral("超级列表框1"));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(listRow)).center());
  click(control<QPushButton>(customers, QStringLiteral("确定按钮")));
  Form* dialog = loadedWindow(QStringLiteral("客户信息窗口"));
  ASSERT_NE(dialog, nullptr);
  click(control<QPushButton>(dialog, QStringLiteral("按钮2")));
  settle();
}

}  // namespace tarvano::test
