#pragma once
// 另存为窗口: copies the customer chosen in 客户窗口 (its parent) under a new name, as a new
// master row (through 客户窗口's binding) and copies of its two quote files. The boxes start
// with their form texts.
#include "customers/ui/customer_form.h"
#include "platform/ui/window.h"

class QPushButton;

namespace tarvano {

class CustomerListWindow;

class SaveAsWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"另存为窗口";

  explicit SaveAsWindow(QWidget* parent = nullptr);

  // 确定. Refuses a new name that cannot name a file, that is longer than the master table's
  // name column holds or that a stored customer already has (letter case disregarded);
  // copies nothing while 客户窗口's find box holds a text that cannot name a file, nor when
  // the master table could not take the new row.
  void SaveCustomerAs();

  CustomerBoxes boxes;
  QPushButton* okButton = nullptr;       // 按钮2 确定
  QPushButton* cancelButton = nullptr;   // 按钮1 取消

 private:
  CustomerListWindow* const list_;  // the parent, or nullptr
};

}  // namespace tarvano
