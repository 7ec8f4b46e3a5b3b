/*
 * Helpers that read and append to the customer master table, each through its own short-lived
 * TableBinding, so every call sees the file as it stands at that moment. addCustomer also creates
 * the customer's quote table. The fixture adds three customers and gives 李四's quote one row. It
 * closes the three window types before settling, and drives the customer list with real mouse
 * events.
 */
#include "tests/support/customer_list_fixture.h"

#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "customers/ui/customer_dialog.h"
#include "customers/ui/save_as_window.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/ui/window.h"
#include "tests/support/ui_helpers.h"

#include <QAction>
#include <QDir>
#include <QTest>
#include <QTreeWidget>

namespace tarvano::test {

QStringList masterRow(int row) {
  TableBinding b;
  b.setFile(CustomerMasterTablePath());
  QStringList cells;
  // Columns are numbered from 1, so cells[0] holds column 1.
  for (int c = 1; c <= b.columnCount(); ++c) cells.push_back(b.cell(row, c));
  return cells;
}

// QStringList::value returns an empty string for an index past the end, so a column beyond the
// table gives "".
QString masterCell(int row, int column) { return masterRow(row).value(column - 1); }

int masterRowCount() {
  TableBinding b;
  b.setFile(CustomerMasterTablePath());
  return b.rowCount();
}

int masterNameWidth() {
  TableBinding b;
  b.setFile(CustomerMasterTablePath());
  return b.columnWidth(master_column::kName);
}

int appendCustomer(const QStringList& cells) {
  TableBinding b;
  b.setFile(CustomerMasterTablePath());
  EXPECT_TRUE(b.appendRow({cells.begin(), cells.end()}));
  // Once the append succeeds, the row count is the new row's number.
  return b.rowCount();
}

int addCustomer(const QStringList& cells) {
  const int row = appendCustomer(cells);
  // The quote table is named after the cell at the kName position. If the list is too short, value
  // gives an empty name.
  EXPECT_TRUE(CreateQuoteTable(cells.value(master_column::kName - 1)));
  return row;
}

QStringList customerFiles() {
  // Hidden files are listed too, and entries are sorted by name, so the result is stable for
  // comparisons.
  return QDir(files::runDirectory() + QStringLiteral("/客户")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList captions(const QTreeWidget* list) {
  QStringList out;
  // Only column 0 of each top-level item is read.
  for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
  return out;
}

CustomerListTest::CustomerListTest() {
  zhang = {QStringLiteral("张三"), QStringLiteral("人民路1号"), QStringLiteral("13911111111"), QStringLiteral("微信zs"),
           QStringLiteral("2026-01-05"), QStringLiteral("2026-02-20"), QStringLiteral("中级"), QStringLiteral("客厅"),
           QStringLiteral("厨房")};
  // The three customers have 9, 8 and 10 cells, and 李四's fourth cell is empty.
  li = {QStringLiteral("李四"), QStringLiteral("解放路2号"), QStringLiteral("13922222222"), QString(),
        QStringLiteral("2026-03-01"), QStringLiteral("2026-04-01"), QStringLiteral("高级"), QStringLiteral("主卧")};
  wang = {QStringLiteral("Wang"), QStringLiteral("长江路3号"), QStringLiteral("13933333333"), QStringLiteral("qq 3"),
          QStringLiteral("2026-05-01"), QStringLiteral("2026-06-30"), QStringLiteral("中高级"), QStringLiteral("客厅"),
          QStringLiteral("餐厅"), QStringLiteral("卫生间")};
  for (const QStringList* c : {&zhang, &li, &wang}) addCustomer(*c);
  // A quote that is not empty, so a copy shows whether it carried the rows.
  TableBinding quote;
  // li[0] is 李四, whose quote table addCustomer has just created.
  quote.setFile(QuoteTablePath(li[0]));
  EXPECT_TRUE(quote.appendRow(
      rowCells({{quote_column::kName, QStringLiteral("铺地砖")}, {quote_column::kPrice, QStringLiteral("80")}})));
}

CustomerListTest::~CustomerListTest() {
  destroyLoadedWindow<SaveAsWindow>();
  destroyLoadedWindow<CustomerListWindow>();
  destroyLoadedWindow<CustomerDialog>();
  settle();
}

CustomerListWindow* CustomerListTest::openList() {
  ws.controls().openCustomerAction->trigger();
  return loadedWindow<CustomerListWindow>();
}

void CustomerListTest::clickRow(int index, bool twice) {
  QTreeWidget* list = listWindow()->list;
  const QPoint at = list->visualItemRect(list->topLevelItem(index)).center();
  // A double-click is a click and then the second press, as a mouse sends them.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace tarvano::test
