// 登录窗口: opening it, the user list and the prefilled password, the sign-in check with its
// count of wrong passwords, 取消, the system's close, and a second sign-in as another user.
#include "accounts/password_digest.h"
#include "accounts/settings.h"
#include "accounts/sign_in.h"
#include "accounts/ui/sign_in_window.h"
#include "app/state.h"
#include "catalogue/ui/catalogue_manager_window.h"
#include "platform/files.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"
#include "tests/support/accounts_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tarvano::test {
namespace {

// The message after a wrong password that still allows another try, built with the fixture's box
// helper so it compares with described(shown()).
const QString kTryAgain = box(QStringLiteral("用户口令不正确，请重新输入！"), 64, QStringLiteral("错误"));
// The message after the third wrong password in a row.
const QString kNoMore = box(QStringLiteral("用户口令不正确，请勿非法登录！"), 48, QStringLiteral("错误"));

// Looks up the window's controls by their object names.
QComboBox* users(QWidget* w) { return control<QComboBox>(w, QStringLiteral("用户组合框")); }
QLineEdit* passwordBox(QWidget* w) { return control<QLineEdit>(w, QStringLiteral("口令编辑框")); }
QPushButton* button(QWidget* w, const char* name) { return control<QPushButton>(w, QString::fromUtf8(name)); }

// Item texts in list order.
QStringList items(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

using SignInTest = AccountsTest;

TEST_F(SignInTest, OpensFromMainWindowWithTheUsersAndThePrefilledPassword) {
  SignInWindow* w = openSignInFromMainWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parentWidget(), &ws.window());
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("我的程序"));
  // Both users appear, and the first is chosen.
  EXPECT_EQ(items(users(w)), (QStringList{kAdmin, kZhang}));
  EXPECT_EQ(users(w)->currentIndex(), 0);
  // Typing replaces the prefilled text, which shows only as stars.
  EXPECT_EQ(passwordBox(w)->text(), SignInPasswordPrefill());
  // The whole prefill is selected, so the first key typed replaces it.
  EXPECT_EQ(passwordBox(w)->selectedText(), SignInPasswordPrefill());
  EXPECT_EQ(passwordBox(w)->displayText(), QString(SignInPasswordPrefill().size(), u'*'));
  EXPECT_TRUE(button(w, "登录按钮")->isDefault());
  EXPECT_FALSE(button(w, "取消按钮")->isDefault());
  for (const char* picture : {"图片框1", "图片框2", "图形按钮1", "图形按钮2"})
    EXPECT_NE(control(w, QString::fromUtf8(picture)), nullptr) << picture;
  // 主窗口 stays usable meanwhile.
  EXPECT_FALSE(w->isModal());
}

// The right password shows no message, sets the current user and unloads the sign-in window. The
// manager opens as a top-level window.
TEST_F(SignInTest, RightPasswordOpensTheManagerWithItsUserMenu) {
  SignInWindow* w = openSignInFromMainWindow();
  signInWith(w, kAdmin, kAdminPassword);
  settle();
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(state().CurrentUserName, kAdmin);
  EXPECT_FALSE(isLoaded(QStringLiteral("登录窗口")));
  ASSERT_NE(manager(), nullptr);
  EXPECT_EQ(manager()->parentWidget(), nullptr);
  EXPECT_EQ(menuCaptions(manager()->userConfigMenu()),
            (QStringList{QStringLiteral("重登录"), {}, QStringLiteral("添加用户"), QStringLiteral("删除用户"), {},
                         QStringLiteral("修改口令"), {}, QStringLiteral("备份用户信息"), QStringLiteral("还原用户信息")}));
  // ends() records every end of the program. There must be none here.
  EXPECT_TRUE(ends().empty());
}

// Enter presses the button the focused control chose: 登录 from the list and the password
// box, 取消 from 取消 itself.
TEST_F(SignInTest, EnterPressesTheChosenDefaultButton) {
  // Each case pairs the control that has focus with whether Enter should sign in.
  struct Case {
    const char* focused;
    bool signsIn;
  } cases[] = {{"口令编辑框", true}, {"用户组合框", true}, {"登录按钮", true}, {"取消按钮", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.focused);
    // Cleared in every round, so a sign-in from the previous case cannot satisfy this case's
    // check.
    state().CurrentUserName.clear();
    SignInWindow* w = openSignInFromMainWindow();
    ASSERT_NE(w, nullptr);
    passwordBox(w)->setText(kAdminPassword);
    QWidget* target = control(w, QString::fromUtf8(c.focused));
    focus::give(target);
    pressEnter(target);
    settle();
    EXPECT_FALSE(isLoaded(QStringLiteral("登录窗口")));
    EXPECT_EQ(state().CurrentUserName, c.signsIn ? kAdmin : QString());
    // Removes the manager so the next case starts without one, the same state 取消 leaves.
    destroyWindow(manager());
    settle();
  }
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(ends().empty());
}

TEST_F(SignInTest, ThirdWrongPasswordWithoutTheManagerEndsTheProgramKeepingTypedWork) {
  // A quantity typed into 主窗口 but not yet stored by leaving the box.
  ws.controls().partBox(2)->clear();
  // typeInto changes the text without leaving the box, so nothing is stored yet.
  typeInto(ws.controls().partBox(2), QStringLiteral("7"));
  // Registers a reader that runs at each end of the program. readAtEnds later returns what it saw.
  readAtEachEnd([this] { return storedPart(1, 2); });
  SignInWindow* w = openSignInFromMainWindow();
  for (const QString& wrong : {QStringLiteral("x"), QStringLiteral("y")}) {
    signInWith(w, kAdmin, wrong);
    ASSERT_TRUE(isLoaded(QStringLiteral("登录窗口")));
    EXPECT_EQ(passwordBox(w)->text(), wrong);  // the window stays with the typed text
    EXPECT_TRUE(ends().empty());
  }
  EXPECT_EQ(storedPart(1, 2), QString());  // leaving the box does not store it
  signInWith(w, kAdmin, QStringLiteral("z"));
  EXPECT_EQ(described(shown()), (QStringList{kTryAgain, kTryAgain, kNoMore}));
  // The third wrong password ends the program once, with code 0.
  EXPECT_EQ(ends(), std::vector<int>{0});
  EXPECT_FALSE(isLoaded(QStringLiteral("登录窗口")));
  EXPECT_EQ(state().CurrentUserName, QString());
  EXPECT_EQ(readAtEnds(), QStringList{QStringLiteral("7")}) << "stored before the end";
}

// The users file's folder cannot be made: the program ends as from every other failure of
// the signed-in area, with 主窗口's typed work stored first.
TEST_F(SignInTest, FolderThatCannotBeMadeEndsTheProgramKeepingTypedWork) {
  ws.controls().partBox(2)->clear();
  typeInto(ws.controls().partBox(2), QStringLiteral("9"));
  readAtEachEnd([this] { return storedPart(1, 2); });
  // The real run directory is kept so it can be restored right after the failed open.
  const QString run = files::runDirectory();
  QFile blocker(run + QStringLiteral("/blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The folder cannot be created because blocker is a file.
  files::setRunDirectory(run + QStringLiteral("/blocker/run"));  // a folder under a file
  openSignInFromMainWindow();
  files::setRunDirectory(run);
  EXPECT_EQ(described(shown()), QStringList{box(QStringLiteral("创建配置文件路径失败。"), kMbError)});
  EXPECT_EQ(ends(), std::vector<int>{0});
  EXPECT_EQ(readAtEnds(), QStringList{QStringLiteral("9")}) << "stored before the end";
}

// With the manager open, 重登录 opens a sign-in window without a parent. Three wrong passwords close
// that window but leave the program, the manager and the signed-in user as they were.
TEST_F(SignInTest, ThirdWrongPasswordWithTheManagerOpenOnlyClosesTheWindow) {
  CatalogueManagerWindow* m = signInFromMainWindow(kAdmin, kAdminPassword);
  ASSERT_NE(m, nullptr);
  chooseWithModal(QStringLiteral("重登录"), [&](QWidget* modal) {
    auto* w = qobject_cast<SignInWindow*>(modal);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), nullptr);
    for (int i = 0; i < 3; ++i) signInWith(w, kZhang, QStringLiteral("wrong"));
    EXPECT_TRUE(w->isDestroying());
  });
  EXPECT_EQ(described(shown()), (QStringList{kTryAgain, kTryAgain, kNoMore}));
  EXPECT_TRUE(ends().empty());
  EXPECT_EQ(manager(), m);
  EXPECT_EQ(state().CurrentUserName, kAdmin);
}

// 取消 throws away the count of wrong passwords. The four try-again messages, with no final refusal,
// show that counting started over in the new window.
TEST_F(SignInTest, CancelClosesOnlyTheWindowAndTheNextOneCountsAfresh) {
  SignInWindow* w = openSignInFromMainWindow();
  signInWith(w, kAdmin, QStringLiteral("x"));
  signInWith(w, kAdmin, QStringLiteral("y"));
  click(button(w, "取消按钮"));
  settle();
  EXPECT_FALSE(isLoaded(QStringLiteral("登录窗口")));
  EXPECT_TRUE(ends().empty());

  w = openSignInFromMainWindow();
  EXPECT_EQ(state().FailedSignInCount, 0);
  signInWith(w, kAdmin, QStringLiteral("x"));
  signInWith(w, kAdmin, QStringLiteral("y"));
  EXPECT_EQ(described(shown()), (QStringList{kTryAgain, kTryAgain, kTryAgain, kTryAgain}));
  signInWith(w, kAdmin, kAdminPassword);
  EXPECT_EQ(state().CurrentUserName, kAdmin);
  EXPECT_TRUE(ends().empty());
}

// Changing the user empties the password box, even when switching back to the first user.
TEST_F(SignInTest, PickingAnotherUserEmptiesThePasswordBox) {
  SignInWindow* w = openSignInFromMainWindow();
  users(w)->setCurrentIndex(1);
  EXPECT_EQ(passwordBox(w)->text(), QString());
  users(w)->setCurrentIndex(0);
  EXPECT_EQ(passwordBox(w)->text(), QString());  // the prefill comes back only with a new window
  signInWith(w, kZhang, kZhangPassword);
  EXPECT_EQ(state().CurrentUserName, kZhang);
}

// The empty password is digested like any other text.
TEST_F(SignInTest, EmptyPasswordAndMissingDigest) {
  // Three users: one with a password, one whose password is empty, and one with no digest at all
  // (nullopt).
  writeUsersFile(usersFile(), {{kAdmin, kAdminPassword}, {QStringLiteral("空口令"), QString()},
                               {QStringLiteral("无口令"), std::nullopt}});
  SignInWindow* w = openSignInFromMainWindow();  // reads the users file
  const struct {
    QString name, password;
    bool signsIn;
  } cases[] = {
      {QStringLiteral("空口令"), QString(), true},
      {kAdmin, QString(), false},
      {QStringLiteral("无口令"), QString(), false},
      {QStringLiteral("无口令"), QStringLiteral("anything"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    // A fresh AppState for each case, so the failure count starts at 0 and reads 1 after a single
    // refusal.
    AppState s;
    EXPECT_EQ(SignIn(s, c.name, c.password) == SignInResult::SignedIn, c.signsIn);
    EXPECT_EQ(s.CurrentUserName, c.signsIn ? c.name : QString());
    EXPECT_EQ(s.FailedSignInCount, c.signsIn ? 0 : 1);
  }
  // Through the window too: the empty box signs in the user whose password is empty.
  signInWith(w, QStringLiteral("空口令"), QString());
  EXPECT_EQ(state().CurrentUserName, QStringLiteral("空口令"));
}

TEST_F(SignInTest, SystemCloseEndsTheProgramOnlyWithoutTheManager) {
  // The true case signs in and keeps the manager open for its close. The false case then destroys
  // the manager, so the order of the values matters.
  for (const bool managerOpen : {true, false}) {
    SCOPED_TRACE(managerOpen ? "manager open" : "no manager");
    if (managerOpen) ASSERT_NE(signInFromMainWindow(kAdmin, kAdminPassword), nullptr);
    else destroyWindow(manager());
    settle();
    SignInWindow* w = openSignInFromMainWindow();
    ASSERT_NE(w, nullptr);
    w->close();
    settle();
    EXPECT_FALSE(isLoaded(QStringLiteral("登录窗口")));
    // Closing the window ends the program only when no manager is open.
    EXPECT_EQ(ends(), managerOpen ? std::vector<int>{} : std::vector<int>{0});
  }
  EXPECT_TRUE(shown().empty());
}

TEST_F(SignInTest, SigningInAgainAsAnotherUserChangesWhomTheRightsCheckSees) {
  CatalogueManagerWindow* m = signInFromMainWindow(kAdmin, kAdminPassword);
  ASSERT_NE(m, nullptr);
  chooseWithModal(QStringLiteral("重登录"), [&](QWidget* modal) {
    auto* w = qobject_cast<SignInWindow*>(modal);
    ASSERT_NE(w, nullptr);
    // The new window shows the prefill again.
    EXPECT_EQ(passwordBox(w)->text(), SignInPasswordPrefill());
    signInWith(w, kZhang, kZhangPassword);
  });
  EXPECT_EQ(state().CurrentUserName, kZhang);
  EXPECT_EQ(manager(), m);
  // The same nine captions as after the first sign-in.
  EXPECT_EQ(menuCaptions(m->userConfigMenu()).size(), 9);  // filled once, not again
  choose(QStringLiteral("添加用户"));
  ASSERT_EQ(shown().size(), 1u);
  // 添加用户 is refused for the second user, and its window never loads.
  EXPECT_EQ(shown()[0].text, QStringLiteral("你不是默认管理员，不能执行此操作，请用默认管理员的身份重新登录！"));
  EXPECT_FALSE(isLoaded(QStringLiteral("添加新用户窗口")));
}

}  // namespace
}  // namespace tarvano::test
