#pragma once
// 添加新用户窗口: the default administrator adds users, one after another, until 取消.
#include "platform/ui/window.h"

class QLineEdit;
class QPushButton;

namespace tarvano {

class AddUserWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"添加新用户窗口";

  explicit AddUserWindow(QWidget* parent = nullptr);

  QLineEdit* nameBox = nullptr;          // 用户编辑框
  QLineEdit* passwordBox = nullptr;      // 口令编辑框
  QLineEdit* confirmationBox = nullptr;  // 复核口令编辑框
  QPushButton* okButton = nullptr;       // 确定按钮
  QPushButton* cancelButton = nullptr;   // 取消按钮

 private:
  void addUser();

};

}  // namespace tarvano
