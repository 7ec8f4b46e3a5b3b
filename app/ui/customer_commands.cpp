#include "app/ui/customer_commands.h"

#include "app/state.h"
#include "app/ui/main_window.h"
#include "app/ui/quote_editing.h"
#include "customers/ui/customer_dialog.h"
#include "customers/ui/customer_list_window.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>

namespace tarvano {

namespace {

constexpr int kNewCustomer = 1;
constexpr int kExistingCustomer = 2;

// An exclusive radio box cannot simply be switched off; its group is suspended meanwhile.
void TurnOffGradeBoxes(MainWindow& w) {
  for (auto it = w.gradeBoxes.rbegin(); it != w.gradeBoxes.rend(); ++it) {
    QRadioButton* box = *it;
    box->setAutoExclusive(false);
    box->setChecked(false);
    box->setAutoExclusive(true);
  }
}

// A 客户信息窗口 left open works on the customer row and in the mode it was opened with;
// the command is about to set up another, so it goes first, as its close box would.
void CloseOpenCustomerDialog() {
  if (Form* dialog = loadedWindow(QStringLiteral("客户信息窗口"))) destroyWindow(dialog);
}

// A row chosen later in a 客户窗口 left open would make its customer the current one under
// the new customer's dialog and quote.
void CloseOpenCustomerList() {
  if (Form* list = loadedWindow(QStringLiteral("客户窗口"))) destroyWindow(list);
}

}  // namespace

void ClearWorkArea() {
  state().CustomerDialogMode = kNewCustomer;
  MainWindow* w = mainWindow();
  if (!w) return;
  CloseQuoteTable(*w);
  for (QLineEdit* box : {w->categoryBox, w->nameBox, w->unitBox, w->priceBox, w->totalQuantityBox, w->subtotalBox})
    box->clear();
  for (int k = 1; k <= kPartBoxes; ++k) w->partBox(k)->clear();
}

void NewCustomerCommand() {
  MainWindow* w = mainWindow();
  if (!w) return;
  CloseOpenCustomerDialog();
  CloseOpenCustomerList();
  ClearWorkArea();
  loadWindow<CustomerDialog>(w, false, QStringLiteral("客户信息窗口"));
  TurnOffGradeBoxes(*w);
}

void OpenCustomerCommand() {
  MainWindow* w = mainWindow();
  if (!w) return;
  CloseOpenCustomerDialog();
  TurnOffGradeBoxes(*w);
  ClearWorkArea();
  if (!state().CurrentCustomerName.isEmpty()) CloseCurrentCustomer();
  state().CustomerDialogMode = kExistingCustomer;
  loadWindow<CustomerListWindow>(w, false, QStringLiteral("客户窗口"));
}

void WireCustomerCommands(MainWindow& window) {
  // Wired once per window, however often this is called: a command must not run twice.
  static const char* const kWired = "customerCommandsWired";
  if (window.property(kWired).toBool()) return;
  window.setProperty(kWired, true);
  QObject::connect(window.newCustomerAction, &QAction::triggered, &window, [] { NewCustomerCommand(); });
  QObject::connect(window.openCustomerAction, &QAction::triggered, &window, [] { OpenCustomerCommand(); });
}

}  // namespace tarvano
