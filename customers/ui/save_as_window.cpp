#include "customers/ui/save_as_window.h"

#include "customers/customer_master.h"
#include "customers/customer_names.h"
#include "customers/project_parts.h"
#include "customers/quote_templates.h"
#include "customers/ui/customer_dialog.h"
#include "customers/ui/customer_list_window.h"
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_box.h"
#include "platform/ui/message_box.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvano {

namespace {

const QString kWindowName = QStringLiteral("另存为窗口");

QLineEdit* addField(QWidget* group, int index, const QString& labelCaption, const QString& boxName) {
  const int y = 26 + index * 34;
  makeControl<QLabel>(group, QStringLiteral("标签%1").arg(index + 1), {12, y, 96, 24}, labelCaption);
  return makeControl<QLineEdit>(group, boxName, {110, y, 200, 24});
}

QDateEdit* addDatePicker(QWidget* group, const QString& name, QLineEdit* beside) {
  return makeDateBox(group, name, {beside->geometry().right() + 8, beside->y(), 120, 24}, beside);
}

}  // namespace

SaveAsWindow::SaveAsWindow(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("另存为"));
  setFixedSize(470, 300);
  auto* group = makeControl<QGroupBox>(this, "分组框1", {10, 8, 450, 282}, QStringLiteral("客户基本信息"));

  nameBox = addField(group, 0, QStringLiteral("客户姓名："), QStringLiteral("客户姓名编辑框"));
  nameBox->setText(QStringLiteral("新客户"));
  addressBox = addField(group, 1, QStringLiteral("工 程 地 址 ："), QStringLiteral("工程地址编辑框"));
  phoneBox = addField(group, 2, QStringLiteral("联系电话："), QStringLiteral("联系电话编辑框"));
  otherContactBox = addField(group, 3, QStringLiteral("其它联系方式："), QStringLiteral("其它联系方式编辑框"));
  startDateBox = addField(group, 4, QStringLiteral("开工日期："), QStringLiteral("开工日期编辑框"));
  endDateBox = addField(group, 5, QStringLiteral("竣工日期："), QStringLiteral("竣工日期编辑框"));
  startDatePicker = addDatePicker(group, QStringLiteral("日期框1"), startDateBox);
  endDatePicker = addDatePicker(group, QStringLiteral("日期框2"), endDateBox);

  okButton = makeControl<QPushButton>(group, "按钮2", {120, 236, 84, 30}, QStringLiteral("确定"));
  cancelButton = makeControl<QPushButton>(group, "按钮1", {230, 236, 84, 30}, QStringLiteral("取消"));

  connect(okButton, &QPushButton::clicked, this, [] { SaveCustomerAs(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { destroyWindow(this); });
}

void SaveCustomerAs() {
  auto* window = static_cast<SaveAsWindow*>(loadedWindow(kWindowName));
  CustomerListWindow* list = customerListWindow();
  if (!window || !list) return;
  const CustomerFields fields{window->nameBox->text(),    window->addressBox->text(),
                              window->phoneBox->text(),   window->otherContactBox->text(),
                              window->startDateBox->text(), window->endDateBox->text()};
  const QString oldName = list->findBox->text();
  if (RefusesNewCustomerFileName(fields.name)) return;
  // The find box may hold any typed text; it names the files that are copied.
  if (!IsUsableCustomerName(oldName)) {
    messageBox(QStringLiteral("未选择客户！"), kMbRetryCancelInformation, QStringLiteral("提示："));
    return;
  }
  TableBinding& master = list->binding();
  if (RefusesNewCustomerName(master, fields.name)) return;

  // The copies first, whole: a row whose quote could not be written names a customer that
  // never opens again.
  if (!CopyQuoteTable(oldName, fields.name)) {
    ShowCustomerFilesNotWritten();
    return;
  }
  const int row = AppendCustomerRow(master);
  if (row == 0) {
    RemoveQuoteTable(fields.name);
    ShowCustomerFilesNotWritten();
    return;
  }
  WriteCustomerFields(master, row, fields);
  if (const int source = SelectedCustomerIndex() + 1; source > 0)
    WritePartColumns(master, row, ReadPartColumns(master, source));
  tables::syncAll();

  LoadCustomerList();
  destroyWindow(window);
}

}  // namespace tarvano
