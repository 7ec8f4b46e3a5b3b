/*
 * Builds the six labelled customer edit boxes and their two date pickers, moves CustomerFields
 * into and out of those boxes, and turns each NewCustomerResult into the message the user sees.
 * makeCustomerBoxes must run first. fields() and show() then read and write the boxes it returned,
 * in master column order 1 to 6.
 */
#include "customers/ui/customer_form.h"

#include "platform/ui/controls.h"
#include "platform/ui/date_box.h"
#include "platform/ui/message_box.h"

#include <QLabel>
#include <QLineEdit>

namespace tarvano {

namespace {
void ShowDuplicateCustomerName() {
  messageBox(QStringLiteral("有重复文件名，请另输入新用户名！"), kMbRetryCancelExclamation, QStringLiteral("警告！"));
}
}  // namespace

QString NewCustomerPlaceholder() { return QStringLiteral("新客户"); }

CustomerBoxes makeCustomerBoxes(QWidget* group, const CustomerBoxPlaces& at) {
  CustomerBoxes b;
  int row = 0;
  // Each call places one label and edit box a row lower. With top 24 and rowStep 28, the fourth
  // box (其它联系方式) sits at y = 24 + 3·28 = 108. Its label is named 标签4 because row is incremented
  // before the name is built.
  const auto box = [&](const QString& caption, const char* boxName, int width) {
    const int y = at.top + row * at.rowStep;
    ++row;
    makeControl<QLabel>(group, QStringLiteral("标签%1").arg(row), {12, y, 96, 24}, caption);
    return makeControl<QLineEdit>(group, boxName, {110, y, width, 24});
  };
  b.name = box(QStringLiteral("客户姓名："), "客户姓名编辑框", at.textWidth);
  // The dialog clears this placeholder only on a mouse press. A box left untouched passes it to
  // the save as the customer's name.
  b.name->setText(NewCustomerPlaceholder());
  b.address = box(QStringLiteral("工 程 地 址 ："), "工程地址编辑框", at.textWidth);
  b.phone = box(QStringLiteral("联系电话："), "联系电话编辑框", at.textWidth);
  b.otherContact = box(QStringLiteral("其它联系方式："), "其它联系方式编辑框", at.textWidth);
  b.startDate = box(QStringLiteral("开工日期："), "开工日期编辑框", at.dateWidth);
  b.endDate = box(QStringLiteral("竣工日期："), "竣工日期编辑框", at.dateWidth);

  // Each picker takes the y of the box it stands beside, so it can only be made after that box
  // exists.
  const auto picker = [&](const QString& pickerName, QLineEdit* beside) {
    return makeDateBox(group, pickerName, {at.pickerX, beside->y(), at.pickerWidth, 24}, beside);
  };
  b.startPicker = picker(QStringLiteral("日期框1"), b.startDate);
  b.endPicker = picker(QStringLiteral("日期框2"), b.endDate);
  return b;
}

CustomerFields CustomerBoxes::fields() const {
  return {name->text(), address->text(), phone->text(), otherContact->text(), startDate->text(), endDate->text()};
}

void CustomerBoxes::show(const CustomerFields& fields) {
  name->setText(fields.name);
  address->setText(fields.address);
  phone->setText(fields.phone);
  otherContact->setText(fields.otherContact);
  startDate->setText(fields.startDate);
  endDate->setText(fields.endDate);
}

void ShowUnusableCustomerName() {
  messageBox(QStringLiteral("客户姓名不能包含 \\ / : * ? \" < > | 等字符！"), kMbExclamation, QStringLiteral("警告！"));
}

void ShowCustomerFilesNotWritten() { showNotWritten(QStringLiteral("客户文件"), QStringLiteral("客户未保存")); }

void ShowNoCustomerChosen() {
  messageBox(QStringLiteral("未选择客户！"), kMbRetryCancelInformation, QStringLiteral("提示："));
}

void ShowNewCustomerResult(NewCustomerResult result) {
  const QString warning = QStringLiteral("警告！");
  switch (result) {
    case NewCustomerResult::Stored: return;
    case NewCustomerResult::NameEmpty:
      messageBox(QStringLiteral("客户姓名不能为空，请输入客户姓名！"), kMbExclamation, warning);
      return;
    case NewCustomerResult::NameUnusable: ShowUnusableCustomerName(); return;
    case NewCustomerResult::SourceUnusable: ShowNoCustomerChosen(); return;
    case NewCustomerResult::NameTooLong:
      messageBox(QStringLiteral("客户姓名太长，请另输入新用户名！"), kMbExclamation, warning);
      return;
    case NewCustomerResult::NameTaken: ShowDuplicateCustomerName(); return;
    // Both failures show one message, because in either case nothing of the new customer is left
    // written.
    case NewCustomerResult::FilesNotWritten:
    case NewCustomerResult::RowNotWritten: ShowCustomerFilesNotWritten(); return;
  }
}

}  // namespace tarvano
