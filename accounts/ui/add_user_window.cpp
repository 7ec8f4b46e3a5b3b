/*
 * Builds the fixed-size add-user window and checks each entry with CheckNewUser against the names
 * held in the application state before AddUser stores it. A rejected entry shows its message and,
 * in most cases, puts the focus back on the box to correct. A success clears all three boxes and
 * leaves the window open for the next user.
 */
#include "accounts/ui/add_user_window.h"

#include "accounts/ui/account_controls.h"
#include "accounts/user_admin.h"
#include "app/state.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen.h"
#include "platform/ui/message_box.h"

#include <QLineEdit>
#include <QPushButton>

namespace tarvano {

AddUserWindow::AddUserWindow(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("添加新用户"));
  setFixedSize(380, 250);
  // The pictures are placed after setFixedSize so they match the final size, and before the
  // controls so those lie on top.
  placePictures(this, 60, QStringLiteral("添加新用户"), QStringLiteral("用户名和口令各不超过五个汉字或十个字母"), false);
  nameBox = labelledBox(this, "透明标签1", QStringLiteral("用户名"), "用户编辑框", 78);
  passwordBox = labelledBox(this, "透明标签2", QStringLiteral("输入口令"), "口令编辑框", 114);
  confirmationBox = labelledBox(this, "透明标签3", QStringLiteral("复核口令"), "复核口令编辑框", 150);
  makePasswordBox(passwordBox);
  makePasswordBox(confirmationBox);
  okButton = makeControl<QPushButton>(this, "确定按钮", {132, 198, 92, 30}, QStringLiteral("确定"));
  cancelButton = makeControl<QPushButton>(this, "取消按钮", {240, 198, 92, 30}, QStringLiteral("取消"));
  screen::centre(this);

  // Only the cancel button makes itself the default when it gets the focus, so Enter there cancels
  // instead of adding.
  wireButtons(this, okButton,
              {{nameBox, okButton}, {passwordBox, okButton}, {confirmationBox, okButton}, {okButton, okButton},
               {cancelButton, cancelButton}},
              cancelButton);
  connect(okButton, &QPushButton::clicked, this, &AddUserWindow::addUser);
  cancelOnEscape(cancelButton);
}

void AddUserWindow::addUser() {
  const QString error = QStringLiteral("错误");
  // CheckNewUser returns a single result, so each press reports one problem only.
  switch (CheckNewUser(state().UserNames, nameBox->text(), passwordBox->text(), confirmationBox->text())) {
    case NewUserCheck::EmptyName:
      messageBox(QStringLiteral("用户名不能为空，请输入用户名！"), kMbInformation, error);
      focusAndSelectAll(nameBox);
      return;
    case NewUserCheck::NameTaken:
      // The name as typed, blanks and all, so the user sees what was compared.
      messageBox(QStringLiteral("用户名“") + nameBox->text() + QStringLiteral("”已经存在，请勿重复添加！"),
                 kMbInformation, error);
      // The focus is left where it was.
      return;
    case NewUserCheck::NameNotHeld:
      messageBox(QStringLiteral("用户名“") + nameBox->text() +
                     QStringLiteral("”不能使用：用户名不能含有“[”或“]”，也不能是“分类信息”，请换一个用户名！"),
                 kMbInformation, error);
      focusAndSelectAll(nameBox);
      return;
    case NewUserCheck::PasswordsDiffer:
      messageBox(QStringLiteral("密码复核错误，请重新设置密码！"), kMbError);
      focusAndSelectAll(passwordBox);
      return;
    case NewUserCheck::EmptyPassword:
      messageBox(QStringLiteral("用户口令不能为空，请重新输入用户口令！"), kMbInformation, error);
      focusAndSelectAll(passwordBox);
      return;
    case NewUserCheck::Ok: break;
  }
  // AddUser can still refuse after the checks pass; the boxes then keep their text so nothing has
  // to be typed again.
  if (!AddUser(state(), nameBox->text(), passwordBox->text())) {
    messageBox(QStringLiteral("用户“") + nameBox->text() +
                   QStringLiteral("”没有添加！用户名不能含有“[”或“]”，用户信息文件也必须可以写入。"),
               kMbError, error);
    return;
  }
  // Clearing before the focus moves leaves the name box empty and ready for the next user.
  nameBox->clear();
  passwordBox->clear();
  confirmationBox->clear();
  focusAndSelectAll(nameBox);
}

}  // namespace tarvano
