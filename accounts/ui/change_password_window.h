#pragma once
// 修改用户口令窗口: the signed-in user changes the own password after typing the old one.
#include "platform/ui/window.h"

class QLineEdit;
class QPushButton;

namespace tarvano {

class ChangePasswordWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"修改用户口令窗口";

  explicit ChangePasswordWindow(QWidget* parent = nullptr);

  void created() override;

  QLineEdit* userBox = nullptr;             // 用户编辑框, read-only
  QLineEdit* oldPasswordBox = nullptr;      // 原口令编辑框
  QLineEdit* newPasswordBox = nullptr;      // 新口令编辑框
  QLineEdit* confirmationBox = nullptr;     // 复核口令编辑框
  QPushButton* okButton = nullptr;          // 确定按钮
  QPushButton* cancelButton = nullptr;      // 取消按钮

 private:
  void unlockNewPassword();
  void changePassword();

  // The signed-in user's stored digest as it was when the window opened.
  QString currentUserDigest_;
};

}  // namespace tarvano
