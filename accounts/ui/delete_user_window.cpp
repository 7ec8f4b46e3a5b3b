/*
 * Builds the 删除用户窗口 and deletes the chosen user. created fills the combo box from DeletableUsers,
 * whose positions are one behind those of state().UserNames because the default administrator is
 * left out. deleteUser passes the box index to DeleteListedUser, which adds that one back. Box and
 * list stay in step because a name leaves the box only after the users file and the list have both
 * lost it. Deleting the signed-in user ends the program, and emptying the box closes the window.
 */
#include "accounts/ui/delete_user_window.h"

#include "accounts/ui/account_controls.h"
#include "accounts/ui/end_program.h"
#include "accounts/user_admin.h"
#include "app/state.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace tarvano {

DeleteUserWindow::DeleteUserWindow(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("删除用户"));
  setFixedSize(380, 214);
  placePictures(this, 60, QStringLiteral("删除用户"), QStringLiteral("默认管理员不能删除"), false);
  makeControl<QLabel>(this, "透明标签1", {48, 76, 284, 24}, QStringLiteral("请选择要删除的用户"));
  userBox = makeControl<QComboBox>(this, "用户组合框", {48, 104, 284, 28});
  deleteButton = makeControl<QPushButton>(this, "删除按钮", {132, 160, 92, 30}, QStringLiteral("删除(&D)"));
  cancelButton = makeControl<QPushButton>(this, "取消按钮", {240, 160, 92, 30}, QStringLiteral("取消(&X)"));
  screen::centre(this);

  // Enter in the list cancels: a deletion takes a deliberate press of 删除.
  wireButtons(this, cancelButton,
              {{userBox, cancelButton}, {deleteButton, deleteButton}, {cancelButton, cancelButton}}, cancelButton);
  connect(deleteButton, &QPushButton::clicked, this, &DeleteUserWindow::deleteUser);
  cancelOnEscape(cancelButton);
}

void DeleteUserWindow::created() {
  const QStringList users = DeletableUsers(state());
  // Empty when at most the default administrator is listed; the window then destroys itself
  // without offering anything.
  if (users.isEmpty()) {
    messageBox(QStringLiteral("没有可以删除的用户！"), kMbInformation, QStringLiteral("错误"));
    destroyWindow(this);
    return;
  }
  {
    // Blocked so that filling and selecting raise no currentIndexChanged while the box is being
    // set up.
    const QSignalBlocker quiet(userBox);
    userBox->addItems(users);
    userBox->setCurrentIndex(0);
  }
  focus::give(userBox);
}

void DeleteUserWindow::deleteUser() {
  const int index = userBox->currentIndex();
  // Read before the item goes, because both messages below name the user; box index 0 stands for
  // UserNames[1].
  const QString name = userBox->currentText();
  if (messageBox(QStringLiteral("真的要删除用户") + name + QStringLiteral("吗？"), kMbOkCancelQuestion,
                 QStringLiteral("删除用户")) != kAnswerOk)
    return;
  const DeleteResult result = DeleteListedUser(state(), index);
  if (result == DeleteResult::NotDeleted) {
    messageBox(QStringLiteral("用户") + name + QStringLiteral("没有删除！请检查用户信息文件是否可以写入。"), kMbError,
               QStringLiteral("错误"));
    return;
  }
  {
    const QSignalBlocker quiet(userBox);
    // Removed only after the file and the list dropped the user, so box index i keeps matching
    // UserNames[i+1].
    userBox->removeItem(index);
    userBox->setCurrentIndex(0);
  }
  // Checked before the empty-box case: nobody is signed in any more, so the program ends instead.
  if (result == DeleteResult::DeletedSignedInUser) {
    messageBox(QStringLiteral("当前登录用户被删除，程序将被关闭。请重新运行本程序并以其他用户身份登录。"),
               kMbInformation);
    EndProgramKeepingWork();
    return;
  }
  // The last deletable user is gone, so the window closes itself.
  if (userBox->count() == 0) destroyWindow(this);
}

}  // namespace tarvano
