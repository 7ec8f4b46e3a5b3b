#pragma once
// 登录窗口: the way into 报价管理器窗口. A user is picked from the users file and signs in
// with a password; three wrong ones end the attempt and, while 报价管理器窗口 is not open,
// the program.
#include "platform/ui/window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvano {

class SignInWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"登录窗口";

  explicit SignInWindow(QWidget* parent = nullptr);

  void created() override;
  bool mayClose() override;

  QComboBox* userBox = nullptr;         // 用户组合框
  QLineEdit* passwordBox = nullptr;     // 口令编辑框
  QPushButton* signInButton = nullptr;  // 登录按钮
  QPushButton* cancelButton = nullptr;  // 取消按钮

 private:
  void buildControls();
  void wireHandlers();
  void signIn();

};

// 主窗口's 数据库>报价管理 opens it without blocking, with 主窗口 as parent; 报价管理器窗口's
// 重登录 opens it blocking and without a parent, and returns when it is gone.
void OpenSignInWindow(QWidget* parent, bool blocking);

}  // namespace tarvano
