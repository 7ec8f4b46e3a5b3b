/*
 * Builds the window where the signed-in user changes the own password. created() shows the user's
 * name, reads the stored digest once and disables the new-password boxes. Each edit of the old
 * password checks it against that digest and opens or closes the new boxes. 确定 runs
 * CheckPasswordChange against the same digest, and on success ChangePassword stores the new
 * password and the window is destroyed.
 */
#include "accounts/ui/change_password_window.h"

#include "accounts/ui/account_controls.h"
#include "accounts/user_admin.h"
#include "accounts/users_file.h"
#include "app/state.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen.h"
#include "platform/ui/message_box.h"

#include <QLineEdit>
#include <QPushButton>

namespace tarvano {

ChangePasswordWindow::ChangePasswordWindow(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("修改用户口令"));
  setFixedSize(380, 286);
  placePictures(this, 60, QStringLiteral("修改用户口令"), QStringLiteral("先输入原口令，再设置新口令"), false);
  userBox = labelledBox(this, "透明标签1", QStringLiteral("用户名"), "用户编辑框", 76);
  oldPasswordBox = labelledBox(this, "透明标签2", QStringLiteral("原口令"), "原口令编辑框", 110);
  newPasswordBox = labelledBox(this, "透明标签3", QStringLiteral("新口令"), "新口令编辑框", 144);
  confirmationBox = labelledBox(this, "透明标签4", QStringLiteral("复核口令"), "复核口令编辑框", 178);
  // Read-only, so the name shown is always the one set in created().
  userBox->setReadOnly(true);
  // Without a frame of its own it reads as the name it shows, not as a box to type into.
  userBox->setFrame(false);
  userBox->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
  // The name only shows whose password changes; the first box to type in is the old password.
  userBox->setFocusPolicy(Qt::ClickFocus);
  for (QLineEdit* box : {oldPasswordBox, newPasswordBox, confirmationBox}) makePasswordBox(box);
  okButton = makeControl<QPushButton>(this, "确定按钮", {132, 232, 92, 30}, QStringLiteral("确定"));
  cancelButton = makeControl<QPushButton>(this, "取消按钮", {240, 232, 92, 30}, QStringLiteral("取消"));
  screen::centre(this);

  // The user box has no rule, so clicking into it leaves the default button as it was.
  wireButtons(this, okButton,
              {{oldPasswordBox, okButton}, {newPasswordBox, okButton}, {confirmationBox, okButton},
               {okButton, okButton}, {cancelButton, cancelButton}},
              cancelButton);
  // textChanged fires on every edit, clearing included, so the new boxes close again as soon as
  // the old password stops matching.
  connect(oldPasswordBox, &QLineEdit::textChanged, this, &ChangePasswordWindow::unlockNewPassword);
  connect(okButton, &QPushButton::clicked, this, &ChangePasswordWindow::changePassword);
  cancelOnEscape(cancelButton);
}

void ChangePasswordWindow::created() {
  userBox->setText(state().CurrentUserName);
  // Disabled until the old password matches, so a new password cannot be typed first.
  newPasswordBox->setEnabled(false);
  confirmationBox->setEnabled(false);
  // Read once here; later checks in this window compare against this copy, not against the file.
  currentUserDigest_ = ReadUserPassword(state().CurrentUserName);
}

void ChangePasswordWindow::unlockNewPassword() {
  // What was typed into the new boxes stays; they only open and close.
  const bool matches = OldPasswordMatches(currentUserDigest_, oldPasswordBox->text());
  newPasswordBox->setEnabled(matches);
  confirmationBox->setEnabled(matches);
}

void ChangePasswordWindow::changePassword() {
  // Uses the same cached digest as the unlock check, so both agree on whether the old password is
  // right.
  switch (CheckPasswordChange(currentUserDigest_, oldPasswordBox->text(), newPasswordBox->text(),
                              confirmationBox->text())) {
    case PasswordChangeCheck::WrongOldPassword:
      messageBox(QStringLiteral("原始口令错误，请重新输入。如果你不知道原始口令，你将无权修改。"), kMbInformation,
                 QStringLiteral("警告"));
      focusAndSelectAll(oldPasswordBox);
      return;
    case PasswordChangeCheck::NewPasswordsDiffer:
      messageBox(QStringLiteral("新密码复核错误，请重新设置密码！"), kMbError);
      // The confirmation box takes the focus, since the new password itself is kept.
      focusAndSelectAll(confirmationBox);
      return;
    case PasswordChangeCheck::EmptyNewPassword:
      messageBox(QStringLiteral("用户口令不能为空，请重新输入用户新口令！"), kMbInformation, QStringLiteral("错误"));
      focusAndSelectAll(newPasswordBox);
      return;
    case PasswordChangeCheck::Ok: break;
  }
  // The change is written under the current user's name; a failure leaves the window open with
  // everything typed.
  if (!ChangePassword(state().CurrentUserName, newPasswordBox->text())) {
    messageBox(QStringLiteral("口令没有修改！请检查用户信息文件是否可以写入。"), kMbError, QStringLiteral("错误"));
    return;
  }
  // The window closes only after the new password has been written.
  destroyWindow(this);
}

}  // namespace tarvano
