#include "accounts/ui/sign_in_window.h"

#include "accounts/settings.h"
#include "accounts/sign_in.h"
#include "accounts/ui/account_art.h"
#include "accounts/ui/account_controls.h"
#include "accounts/ui/end_program.h"
#include "accounts/ui/prepare_users_file.h"
#include "accounts/ui/user_config_menu.h"
#include "app/state.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace tarvano {

namespace {
constexpr int kWidth = 400, kHeight = 260, kBannerHeight = 84;
}  // namespace

SignInWindow::SignInWindow(QWidget* parent) : Form(parent) {
  // No border and no title bar: the two pictures are the whole face of the window.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(QStringLiteral("我的程序"));
  setFixedSize(kWidth, kHeight);
  buildControls();
  wireHandlers();
}

void SignInWindow::buildControls() {
  placePictures(this, kBannerHeight, QStringLiteral("Tarvano 报价管理器"), QStringLiteral("请选择用户并输入口令"), true);

  auto* person = makeControl<QLabel>(this, "图形按钮1", {44, 108, 24, 24});
  person->setPixmap(art::personEmblem(24));
  makeControl<QLabel>(this, "透明标签1", {76, 108, 64, 24}, QStringLiteral("用户姓名"));
  userBox = makeControl<QComboBox>(this, "用户组合框", {146, 106, 206, 28});

  auto* key = makeControl<QLabel>(this, "图形按钮2", {44, 150, 24, 24});
  key->setPixmap(art::keyEmblem(24));
  makeControl<QLabel>(this, "透明标签2", {76, 150, 64, 24}, QStringLiteral("用户口令"));
  passwordBox = makeControl<QLineEdit>(this, "口令编辑框", {146, 148, 206, 28});
  makePasswordBox(passwordBox);

  signInButton = makeControl<QPushButton>(this, "登录按钮", {146, 204, 96, 30}, QStringLiteral("登录(&I)"));
  cancelButton = makeControl<QPushButton>(this, "取消按钮", {256, 204, 96, 30}, QStringLiteral("取消(&X)"));
  setTabOrder(userBox, passwordBox);
  setTabOrder(passwordBox, signInButton);
  setTabOrder(signInButton, cancelButton);
  screen::centre(this);
}

void SignInWindow::wireHandlers() {
  wireButtons(this, signInButton,
              {{userBox, signInButton}, {passwordBox, signInButton}, {signInButton, signInButton},
               {cancelButton, cancelButton}},
              cancelButton);
  // Another user's password is never the one typed for the first: the box empties.
  connect(userBox, &QComboBox::currentIndexChanged, passwordBox, &QLineEdit::clear);
  connect(signInButton, &QPushButton::clicked, this, &SignInWindow::signIn);
  cancelOnEscape(cancelButton);
}

void SignInWindow::created() {
  PrepareUsersFile();
  {
    // The program's own selection is no user's choice: the prefilled password stays.
    const QSignalBlocker quiet(userBox);
    userBox->addItems(state().UserNames);
    userBox->setCurrentIndex(0);
  }
  passwordBox->setText(SignInPasswordPrefill());
  focus::give(passwordBox);
  state().FailedSignInCount = 0;
}

void SignInWindow::signIn() {
  switch (SignIn(state(), userBox->currentText(), passwordBox->text())) {
    case SignInResult::WrongPassword:
      messageBox(QStringLiteral("用户口令不正确，请重新输入！"), kMbInformation, QStringLiteral("错误"));
      return;
    case SignInResult::LastAttempt:
      messageBox(QStringLiteral("用户口令不正确，请勿非法登录！"), kMbExclamation, QStringLiteral("错误"));
      destroyWindow(this);
      if (!CatalogueManagerLoaded()) EndProgramKeepingWork();
      return;
    case SignInResult::SignedIn:
      // A manager that is already open stays as it is; only the signed-in user changed. Either
      // comes to the front once this window is gone, so nothing hands the focus back to 主窗口.
      destroyWindow(this);
      OpenCatalogueManager();
      return;
  }
}

bool SignInWindow::mayClose() {
  // Without the manager open there is nothing to go back to: closing the window from outside
  // ends the program, and the question is never refused.
  if (!CatalogueManagerLoaded()) EndProgramKeepingWork();
  return true;
}

void OpenSignInWindow(QWidget* parent, bool blocking) {
  loadWindow<SignInWindow>(parent, blocking);
}

}  // namespace tarvano
