#pragma once
// What 客户信息窗口 and 另存为窗口 share: the six boxes of a customer's base fields with their
// labels and the two date pickers beside the date boxes, and the refusals of a new name.
#include "customers/customer_master.h"
#include "customers/new_customer.h"

#include <QString>

class QDateEdit;
class QLineEdit;
class QWidget;

namespace tarvano {

// The text the name box starts with.
QString NewCustomerPlaceholder();

// Where the boxes go; the two windows differ only in spacing and widths.
struct CustomerBoxPlaces {
  int top;        // the name row's y; rows 客户姓名, 工程地址, 联系电话, 其它联系方式, 开工日期, 竣工日期
  int rowStep;
  int textWidth;  // the first four boxes
  int dateWidth;  // the two date boxes
  int pickerX;
  int pickerWidth;
};

// The boxes of the six base fields and the two date pickers.
struct CustomerBoxes {
  CustomerFields fields() const;
  void show(const CustomerFields& fields);

  QLineEdit* name = nullptr;
  QLineEdit* address = nullptr;
  QLineEdit* phone = nullptr;
  QLineEdit* otherContact = nullptr;
  QLineEdit* startDate = nullptr;
  QLineEdit* endDate = nullptr;
  QDateEdit* startPicker = nullptr;
  QDateEdit* endPicker = nullptr;
};

// 客户姓名编辑框 … 竣工日期编辑框 (labels 标签1 … 标签6) and 日期框1, 日期框2, built on `group`
// in this order. The name box holds NewCustomerPlaceholder(). The pickers are date boxes
// (platform/ui/date_box.h) that write into the date box beside them.
CustomerBoxes makeCustomerBoxes(QWidget* group, const CustomerBoxPlaces& places);

// A name no file can carry: refused by the customer dialogs and by 客户窗口's find box.
void ShowUnusableCustomerName();

// The customer's files (quote files or master row) could not be written: nothing was kept.
void ShowCustomerFilesNotWritten();
// 客户窗口's find box names no customer whose quote could be opened or copied.
void ShowNoCustomerChosen();

// The message for what storing a new customer came to; Stored shows none.
void ShowNewCustomerResult(NewCustomerResult result);

}  // namespace tarvano
