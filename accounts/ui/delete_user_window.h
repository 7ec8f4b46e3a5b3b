#pragma once
// 删除用户窗口: the default administrator deletes users other than the default administrator.
#include "platform/ui/window.h"

class QComboBox;
class QPushButton;

namespace tarvano {

class DeleteUserWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"删除用户窗口";

  explicit DeleteUserWindow(QWidget* parent = nullptr);

  void created() override;

  QComboBox* userBox = nullptr;         // 用户组合框
  QPushButton* deleteButton = nullptr;  // 删除按钮
  QPushButton* cancelButton = nullptr;  // 取消按钮

 private:
  void deleteUser();

};

}  // namespace tarvano
