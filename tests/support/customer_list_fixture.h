#pragma once
// 主窗口 over a fresh run directory whose master table holds, after the shipped sample
// customer, three customers of our own with their quote files; 文件>打开 opens 客户窗口.
#include "customers/ui/customer_list_window.h"
#include "tests/support/workspace.h"

#include <QStringList>

#include <gtest/gtest.h>

class QTreeWidget;

namespace tarvano::test {

// All the master table's cells of a row, from column 1.
QStringList masterRow(int row);
// One cell of the master table (columns: master_column).
QString masterCell(int row, int column);
int masterRowCount();
// How many GBK bytes the master table's name column holds.
int masterNameWidth();
// Appends a customer row (cells from column 1); returns its row number.
int appendCustomer(const QStringList& cells);
// The same, with the customer's empty quote files.
int addCustomer(const QStringList& cells);
// The file names in "/客户/", sorted.
QStringList customerFiles();
// The captions of the list view's rows, top to bottom.
QStringList captions(const QTreeWidget* list);

class CustomerListTest : public ::testing::Test {
 protected:
  CustomerListTest();
  ~CustomerListTest() override;

  // 文件>打开; the 客户窗口 it loaded.
  CustomerListWindow* openList();
  // A user's click on list row `index` (a double-click when asked).
  void clickRow(int index, bool twice = false);

  CustomerListWindow* listWindow() { return loadedWindow<CustomerListWindow>(); }

  Workspace ws;
  // Rows 2 to 4 of the master table, under the shipped sample customer in row 1.
  QStringList zhang, li, wang;
};

}  // namespace tarvano::test
