// 主窗口: 文件>新建 and 文件>打开, the two roads into a quote, a new customer through
// 客户信息窗口 and a stored one through 客户窗口. Both first clear the work area.
#include "app/state.h"
#include "app/ui/main_menus.h"
#include "app/ui/main_window.h"
#include "customers/ui/customer_dialog.h"
#include "customers/ui/customer_list_window.h"

#include <QAction>
#include <QLineEdit>

namespace tarvano {

void MainWindow::wireCustomerCommands(const MainMenus& menus) {
  connect(menus.newCustomerItem, &QAction::triggered, this, [this] { NewCustomerCommand(); });
  connect(menus.openCustomerItem, &QAction::triggered, this, [this] { OpenCustomerCommand(); });
}

bool MainWindow::ClearWorkArea() {
  if (!CloseQuoteTable()) return false;
  state().CustomerDialogMode = kNewCustomerMode;
  for (QLineEdit* box : {categoryBox_, nameBox_, unitBox_, priceBox_, totalQuantityBox_, subtotalBox_}) box->clear();
  for (int k = 1; k <= kPartBoxes; ++k) partBox(k)->clear();
  return true;
}

void MainWindow::NewCustomerCommand() {
  // A 客户信息窗口 left open works on the customer row and in the mode it was opened with;
  // the command is about to set up another, so it goes first, as its close box would.
  destroyLoadedWindow<CustomerDialog>();
  // A row chosen later in a 客户窗口 left open would make its customer the current one under
  // the new customer's dialog and quote.
  destroyLoadedWindow<CustomerListWindow>();
  if (!ClearWorkArea()) return;  // what was typed stays, with its customer
  loadWindow<CustomerDialog>(this, false);
  UncheckGradeBoxes();
}

void MainWindow::OpenCustomerCommand() {
  destroyLoadedWindow<CustomerDialog>();
  if (!ClearWorkArea()) return;  // what was typed stays, with its customer
  UncheckGradeBoxes();
  if (!state().CurrentCustomerName.isEmpty()) CloseCurrentCustomer();
  state().CustomerDialogMode = kExistingCustomerMode;
  loadWindow<CustomerListWindow>(this, false);
}

}  // namespace tarvano
