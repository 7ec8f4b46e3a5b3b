/*
 * Builds the customer boxes in a group box and, on 确定, stores a new customer through 客户窗口's master
 * binding, with the selected row's parts and an empty grade. On success it syncs all tables,
 * refills the parent's list and closes itself; on a refusal it shows the result message and stays
 * open with the boxes as typed.
 */
#include "customers/ui/save_as_window.h"

#include "customers/new_customer.h"
#include "customers/project_parts.h"
#include "customers/ui/customer_list_window.h"
#include "platform/table_file.h"
#include "platform/ui/controls.h"

#include <QGroupBox>
#include <QPushButton>

namespace tarvano {

// list_ is null when the parent is not a 客户窗口, and 确定 then does nothing.
SaveAsWindow::SaveAsWindow(QWidget* parent) : Form(parent), list_(qobject_cast<CustomerListWindow*>(parent)) {
  setWindowTitle(QStringLiteral("另存为"));
  setFixedSize(470, 300);
  auto* group = makeControl<QGroupBox>(this, "分组框1", {10, 8, 450, 282}, QStringLiteral("客户基本信息"));

  boxes = makeCustomerBoxes(
      group, {.top = 26, .rowStep = 34, .textWidth = 200, .dateWidth = 200, .pickerX = 317, .pickerWidth = 120});

  okButton = makeControl<QPushButton>(group, "按钮2", {120, 236, 84, 30}, QStringLiteral("确定"));
  cancelButton = makeControl<QPushButton>(group, "按钮1", {230, 236, 84, 30}, QStringLiteral("取消"));

  connect(okButton, &QPushButton::clicked, this, [this] { SaveCustomerAs(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { destroyWindow(this); });
  cancelOnEscape(cancelButton);
}

void SaveAsWindow::SaveCustomerAs() {
  if (!list_) return;
  TableBinding& master = list_->binding();
  // The copy takes the chosen row's parts, and no grade of its own.
  const int source = list_->SelectedCustomerIndex() + 1;
  const NewCustomerResult stored =
      StoreNewCustomer(master, {.fields = boxes.fields(),
                                .grade = QString(),
                                .parts = source > 0 ? ReadPartColumns(master, source) : QStringList(),
                                .copyOf = list_->ChosenName()});
  if (stored != NewCustomerResult::Stored) {
    ShowNewCustomerResult(stored);
    return;
  }
  tables::syncAll();

  // Refilled so the appended master row shows, keeping list row k − 1 on master row k.
  list_->LoadCustomerList();
  destroyWindow(this);
}

}  // namespace tarvano
