#pragma once
// 另存为窗口: copies the customer chosen in 客户窗口 under a new name, as a new master row
// (through 客户窗口's binding) and copies of its two quote files. The boxes start with
// their form texts.
#include "platform/ui/window.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace tarvano {

class SaveAsWindow : public Form {
  Q_OBJECT
 public:
  explicit SaveAsWindow(QWidget* parent = nullptr);

  QLineEdit* nameBox = nullptr;          // 客户姓名编辑框, "新客户"
  QLineEdit* addressBox = nullptr;       // 工程地址编辑框
  QLineEdit* phoneBox = nullptr;         // 联系电话编辑框
  QLineEdit* otherContactBox = nullptr;  // 其它联系方式编辑框
  QLineEdit* startDateBox = nullptr;     // 开工日期编辑框
  QLineEdit* endDateBox = nullptr;       // 竣工日期编辑框
  QDateEdit* startDatePicker = nullptr;  // 日期框1
  QDateEdit* endDatePicker = nullptr;    // 日期框2
  QPushButton* okButton = nullptr;       // 按钮2 确定
  QPushButton* cancelButton = nullptr;   // 按钮1 取消
};

// 确定 of 另存为窗口. Refuses a new name that cannot name a file, that is longer than the
// master table's name column holds or that a stored customer already has (letter case
// disregarded); copies nothing while 客户窗口's find box holds a text that cannot name a
// file, nor when the master table could not take the new row.
void SaveCustomerAs();

}  // namespace tarvano
