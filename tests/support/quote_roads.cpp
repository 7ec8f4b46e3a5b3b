#include "tests/support/quote_roads.h"

#include "customers/ui/customer_dialog.h"
#include "customers/ui/customer_list_window.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"
#include "platform/ui/window.h"
#include "tests/support/ui_helpers.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tarvano::test {

void writePriceList(const QString& grade, const std::vector<PriceRow>& rows) {
  const QString path = files::runDirectory() + QStringLiteral("/系统数据库/") + grade + QStringLiteral(".edb");
  tables::forgetFile(path);
  ASSERT_TRUE(tables::createTable(path, {{QStringLiteral("PName"), tables::kText, 50},
                                         {QStringLiteral("Unit"), tables::kText, 4},
                                         {QStringLiteral("Price"), tables::kText, 20},
                                         {QStringLiteral("Arts"), tables::kMemo, 0},
                                         {QStringLiteral("Class"), tables::kText, 50}}));
  TableBinding b;
  b.setFile(path);
  for (const PriceRow& r : rows) {
    b.insertRows(b.rowCount() + 1, 1);
    const int row = b.rowCount();
    const QStringList cells = {r.name, r.unit, r.price, r.arts, r.category};
    for (int c = 0; c < cells.size(); ++c) b.setCell(row, c + 1, cells[c]);
  }
}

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
  ASSERT_NE(customers, nullptr);
  auto* list = control<QTreeWidget>(customers, QStringLiteral("超级列表框1"));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(listRow)).center());
  click(control<QPushButton>(customers, QStringLiteral("确定按钮")));
  Form* dialog = loadedWindow<CustomerDialog>();
  ASSERT_NE(dialog, nullptr);
  click(control<QPushButton>(dialog, QStringLiteral("按钮2")));
  settle();
}

}  // namespace tarvano::test
