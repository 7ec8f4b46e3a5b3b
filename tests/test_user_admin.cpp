// The user windows of 报价管理器窗口's 用户配置 menu: the rights check, adding users with every
// check in its order, deleting users, and changing the signed-in user's password.
#include "accounts/password_digest.h"
#include "accounts/ui/account_controls.h"
#include "accounts/ui/add_user_window.h"
#include "accounts/ui/change_password_window.h"
#include "accounts/ui/delete_user_window.h"
#include "accounts/ui/sign_in_window.h"
#include "accounts/user_admin.h"
#include "accounts/users_file.h"
#include "app/state.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"
#include "tests/support/accounts_fixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvano::test {
namespace {

// Looks a control up by its object name in window w through the fixture's control<T>, so tests can
// pass the Chinese object names as UTF-8 literals. Inside this unnamed namespace, unqualified box
// finds this overload and hides tarvano::test::box(text, flags, title). That is why every message
// description below is written with the full qualification.
QLineEdit* box(QWidget* w, const char* name) { return control<QLineEdit>(w, QString::fromUtf8(name)); }
QPushButton* button(QWidget* w, const char* name) { return control<QPushButton>(w, QString::fromUtf8(name)); }

// Collects every entry of a combo box in display order, so a whole list can be compared in one
// EXPECT; an empty combo gives an empty list.
QStringList items(const QComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
  return out;
}

// The title that most refusals here carry. The two password-mismatch messages are described
// without a title argument, so they are not built with it.
const QString kError = QStringLiteral("错误");

// Every test starts with the default administrator signed in through the main window, so the 用户配置
// items run with administrator rights unless a test changes state().CurrentUserName itself.
class UserAdminTest : public AccountsTest {
 protected:
  UserAdminTest() { signInFromMainWindow(kAdmin, kAdminPassword); }

  // Types each text into its box of the window (empties the box first) and presses 确定.
  void fillAndConfirm(QWidget* w, const std::vector<std::pair<const char*, QString>>& boxes) {
    // Each box is cleared before typing, so text left by an earlier case, or by the window's reset
    // after a successful add, cannot join the new text.
    for (const auto& [name, text] : boxes) {
      box(w, name)->clear();
      typeInto(box(w, name), text);
    }
    click(button(w, "确定按钮"));
  }
};

// Only CurrentUserName is changed, with no new sign-in, so the rights check is made on that name
// alone. Both items must show the same single refusal and load neither window. 修改口令 is not
// restricted and opens with the signed-in name in its user box.
TEST_F(UserAdminTest, OnlyTheDefaultAdministratorAddsAndDeletesUsers) {
  const QString refusal = QStringLiteral("你不是默认管理员，不能执行此操作，请用默认管理员的身份重新登录！");
  state().CurrentUserName = kZhang;
  for (const char* item : {"添加用户", "删除用户"}) {
    SCOPED_TRACE(item);
    answerBoxes({kAnswerOk});
    choose(QString::fromUtf8(item));
    EXPECT_EQ(described(shown()), QStringList{tarvano::test::box(refusal, 64)});
    EXPECT_FALSE(isLoaded(QStringLiteral("添加新用户窗口")));
    EXPECT_FALSE(isLoaded(QStringLiteral("删除用户窗口")));
  }
  // Every user may change the own password.
  bool opened = false;
  chooseWithModal(QStringLiteral("修改口令"), [&](QWidget* w) {
    opened = qobject_cast<ChangePasswordWindow*>(w) != nullptr;
    EXPECT_EQ(box(w, "用户编辑框")->text(), kZhang);
  });
  EXPECT_TRUE(opened);
}

TEST_F(UserAdminTest, AddingChecksInTheirOrder) {
  const QString emptyName = tarvano::test::box(QStringLiteral("用户名不能为空，请输入用户名！"), 64, kError);
  const QString mismatch = tarvano::test::box(QStringLiteral("密码复核错误，请重新设置密码！"), 16);
  const QString emptyPassword = tarvano::test::box(QStringLiteral("用户口令不能为空，请重新输入用户口令！"), 64, kError);
  auto taken = [&](const QString& typed) {
    return tarvano::test::box(QStringLiteral("用户名“") + typed + QStringLiteral("”已经存在，请勿重复添加！"), 64, kError);
  };
  // A third user, Li, is written to the file and appended to state().UserNames by hand, so the
  // file and the list agree before the cases run; the taken-name case relies on Li being listed.
  writeUsersFile(usersFile(), {{kAdmin, kAdminPassword}, {kZhang, kZhangPassword}, {QStringLiteral("Li"), "li"}});
  state().UserNames << QStringLiteral("Li");
  // Each case fails exactly one check. "listed name" also has differing passwords yet is refused
  // as taken, so the name checks come before the password comparison. " lI " matches Li ignoring
  // letter case and the blanks around it, and its message quotes the text as typed, blanks
  // included. A null focus means that case does not check the focus.
  const struct {
    const char* what;
    QString name, password, confirmation;
    QString message;     // empty: added
    const char* focus;   // the box that has the focus afterwards, with its text selected
  } cases[] = {
      {"all empty", QString(), QString(), QString(), emptyName, "用户编辑框"},
      {"blanks only", QStringLiteral("   "), QStringLiteral("a"), QStringLiteral("a"), emptyName, "用户编辑框"},
      {"listed name", kZhang, QStringLiteral("a"), QStringLiteral("b"), taken(kZhang), nullptr},
      {"other letter case, typed with blanks", QStringLiteral(" lI "), QStringLiteral("a"), QStringLiteral("a"),
       taken(QStringLiteral(" lI ")), nullptr},
      {"passwords differ", QStringLiteral("王五"), QStringLiteral("a"), QStringLiteral("b"), mismatch, "口令编辑框"},
      {"passwords empty", QStringLiteral("王五"), QString(), QString(), emptyPassword, "口令编辑框"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answerBoxes({kAnswerOk});
    // An ASSERT inside the lambda returns only from the lambda, so a window of the wrong type
    // skips the rest of this case but not the later cases.
    chooseWithModal(QStringLiteral("添加用户"), [&](QWidget* w) {
      ASSERT_NE(qobject_cast<AddUserWindow*>(w), nullptr);
      fillAndConfirm(w, {{"用户编辑框", c.name}, {"口令编辑框", c.password}, {"复核口令编辑框", c.confirmation}});
      // After any refusal the window stays open and keeps the typed name, so the user can correct
      // it without retyping.
      EXPECT_FALSE(qobject_cast<Form*>(w)->isDestroying());
      EXPECT_EQ(box(w, "用户编辑框")->text(), c.name);  // nothing typed is taken away
      if (c.focus) {
        EXPECT_EQ(focus::current(), box(w, c.focus));
        EXPECT_EQ(box(w, c.focus)->selectedText(), box(w, c.focus)->text());
      }
    });
    // The message list is compared only after the modal window has returned.
    EXPECT_EQ(described(shown()), QStringList{c.message});
  }
  // None of the six cases adds a user, so the list still holds the three names set up above.
  EXPECT_EQ(state().UserNames, (QStringList{kAdmin, kZhang, QStringLiteral("Li")}));
}

// Two users are added in one visit to the window. After a success it clears all three boxes and
// puts the focus back on the name box instead of closing. Blanks around "  王五 " are trimmed, so it
// is listed and stored as 王五.
TEST_F(UserAdminTest, AddedUserIsListedEverywhereAndSignsIn) {
  chooseWithModal(QStringLiteral("添加用户"), [&](QWidget* w) {
    fillAndConfirm(w, {{"用户编辑框", QStringLiteral("  王五 ")}, {"口令编辑框", QStringLiteral("w5")},
                       {"复核口令编辑框", QStringLiteral("w5")}});
    // Ready for the next user.
    EXPECT_FALSE(qobject_cast<Form*>(w)->isDestroying());
    for (const char* name : {"用户编辑框", "口令编辑框", "复核口令编辑框"}) EXPECT_EQ(box(w, name)->text(), QString());
    EXPECT_EQ(focus::current(), box(w, "用户编辑框"));
    fillAndConfirm(w, {{"用户编辑框", QStringLiteral("赵六")}, {"口令编辑框", QStringLiteral("z6")},
                       {"复核口令编辑框", QStringLiteral("z6")}});
  });
  // A successful add shows no message box at all.
  EXPECT_TRUE(shown().empty());
  const QStringList all{kAdmin, kZhang, QStringLiteral("王五"), QStringLiteral("赵六")};
  EXPECT_EQ(state().UserNames, all);
  // The file keeps the digest of the password, not the typed text.
  EXPECT_EQ(ReadUserPassword(QStringLiteral("王五")), PasswordDigest(QStringLiteral("w5")));

  chooseWithModal(QStringLiteral("删除用户"), [&](QWidget* w) {
    // The delete list is all.mid(1): every user except the default administrator at index 0. The
    // sign-in list that follows shows every user.
    EXPECT_EQ(items(control<QComboBox>(w, QStringLiteral("用户组合框"))), all.mid(1));
  });
  chooseWithModal(QStringLiteral("重登录"), [&](QWidget* w) {
    EXPECT_EQ(items(control<QComboBox>(w, QStringLiteral("用户组合框"))), all);
    signInWith(qobject_cast<SignInWindow*>(w), QStringLiteral("王五"), QStringLiteral("w5"));
  });
  EXPECT_EQ(state().CurrentUserName, QStringLiteral("王五"));
}

// A name the users file cannot hold as a section is not listed as if it had been added.
TEST_F(UserAdminTest, UserTheFileDoesNotTakeIsNotListed) {
  // With a folder where the users file should be, the write fails. The add must then show one
  // message naming the user, leave the typed name in its box and leave the list unchanged.
  QFile::remove(usersFile());
  ASSERT_TRUE(QDir().mkdir(usersFile()));  // a folder where the file should be: nothing can be written
  chooseWithModal(QStringLiteral("添加用户"), [&](QWidget* w) {
    fillAndConfirm(w, {{"用户编辑框", QStringLiteral("王五")}, {"口令编辑框", QStringLiteral("a")},
                       {"复核口令编辑框", QStringLiteral("a")}});
    EXPECT_EQ(box(w, "用户编辑框")->text(), QStringLiteral("王五"));
  });
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].flags, 16);
  EXPECT_TRUE(shown()[0].text.contains(QStringLiteral("王五")));
  EXPECT_EQ(state().UserNames, (QStringList{kAdmin, kZhang}));
}

// Limits are counted in GBK bytes, where each of these Chinese characters takes two. "一二三四五六" is
// twelve bytes and keeps five characters; "ab一二三四五" keeps ab plus four (2 + 8 = 10). The password
// box shows one star per kept character, so ten letters give ten stars.
TEST_F(UserAdminTest, EditBoxesTakeAtMostTenGbkBytesAndPasswordsShowStars) {
  chooseWithModal(QStringLiteral("添加用户"), [&](QWidget* w) {
    const struct {
      const char* box;
      QString typed, kept;
    } cases[] = {
        {"用户编辑框", QStringLiteral("一二三四五六"), QStringLiteral("一二三四五")},
        {"用户编辑框", QStringLiteral("ab一二三四五"), QStringLiteral("ab一二三四")},
        {"口令编辑框", QStringLiteral("abcdefghijkl"), QStringLiteral("abcdefghij")},
        {"复核口令编辑框", QStringLiteral("a一二三四五"), QStringLiteral("a一二三四")},
    };
    for (const auto& c : cases) {
      box(w, c.box)->clear();
      typeInto(box(w, c.box), c.typed);
      EXPECT_EQ(box(w, c.box)->text(), c.kept) << c.box;
    }
    EXPECT_EQ(box(w, "口令编辑框")->displayText(), QStringLiteral("**********"));
    EXPECT_EQ(box(w, "用户编辑框")->displayText(), box(w, "用户编辑框")->text());
  });
  chooseWithModal(QStringLiteral("修改口令"), [&](QWidget* w) {
    for (const char* name : {"原口令编辑框", "新口令编辑框", "复核口令编辑框"}) {
      EXPECT_EQ(box(w, name)->echoMode(), QLineEdit::Password) << name;
      // The new and confirmation boxes start disabled (see ChangingThePassword), so they are
      // enabled by hand before typing tests their limit.
      box(w, name)->setEnabled(true);
      typeInto(box(w, name), QStringLiteral("一二三四五六"));
      EXPECT_EQ(box(w, name)->text(), QStringLiteral("一二三四五")) << name;
      EXPECT_EQ(box(w, name)->displayText(), QStringLiteral("*****")) << name;
    }
  });
}

// A paste keeps what fits of it in the ten bytes, never half a character; typing at the limit adds nothing.
TEST_F(UserAdminTest, APasteKeepsWhatFitsInTheTenBytes) {
  // A paste is cut at a character boundary. "abc" leaves 7 bytes, so three characters of the paste
  // fit (6 bytes) and the fourth would make 11. "abcdefghi" leaves one byte, too little for 一, so
  // nothing is added. 一二三四五 already fills the ten bytes, so pasting "a" adds nothing.
  chooseWithModal(QStringLiteral("添加用户"), [&](QWidget* w) {
    const struct {
      const char* box;
      QString typed, pasted, kept;
    } cases[] = {
        {"用户编辑框", {}, QStringLiteral("一二三四五六"), QStringLiteral("一二三四五")},
        {"用户编辑框", QStringLiteral("ab"), QStringLiteral("一二三四五"), QStringLiteral("ab一二三四")},
        {"用户编辑框", QStringLiteral("abc"), QStringLiteral("一二三四五"), QStringLiteral("abc一二三")},
        {"用户编辑框", QStringLiteral("一二三四五"), QStringLiteral("a"), QStringLiteral("一二三四五")},
        {"口令编辑框", {}, QStringLiteral("abcdefghijkl"), QStringLiteral("abcdefghij")},
        {"复核口令编辑框", QStringLiteral("abcdefghi"), QStringLiteral("一"), QStringLiteral("abcdefghi")},
    };
    for (const auto& c : cases) {
      // The trace names the box and then shows the typed and the pasted text joined by "+".
      SCOPED_TRACE(c.box + (" " + QString(c.typed + u'+' + c.pasted).toStdString()));
      box(w, c.box)->clear();
      typeInto(box(w, c.box), c.typed);
      QGuiApplication::clipboard()->setText(c.pasted);
      QTest::keyClick(box(w, c.box), Qt::Key_V, Qt::ControlModifier);
      EXPECT_EQ(box(w, c.box)->text(), c.kept);
    }
  });
}

// Names the users file cannot keep as users: with "[" or "]", or the name of the section
// "分类信息", which the user list leaves out. Blanks around a name, full-width ones too, are
// not part of it.
TEST(NewUserNames, CheckedAsTheUsersFileWouldHoldThem) {
  const QStringList listed = {QStringLiteral("超级管理员"), QStringLiteral("王工"), QStringLiteral("Li")};
  const struct {
    QString typed;
    NewUserCheck check;
    QString added;  // the name as it would be listed
  } cases[] = {
      {QStringLiteral("王五"), NewUserCheck::Ok, QStringLiteral("王五")},
      {QStringLiteral("　王五　"), NewUserCheck::Ok, QStringLiteral("王五")},
      {QStringLiteral(" \t　王五 　"), NewUserCheck::Ok, QStringLiteral("王五")},
      {QStringLiteral("王　五"), NewUserCheck::Ok, QStringLiteral("王　五")},
      {QStringLiteral("　"), NewUserCheck::EmptyName, {}},
      {QStringLiteral("王工　"), NewUserCheck::NameTaken, {}},
      {QStringLiteral("　LI"), NewUserCheck::NameTaken, {}},
      {QStringLiteral("分类信息"), NewUserCheck::NameNotHeld, {}},
      {QStringLiteral("　分类信息 "), NewUserCheck::NameNotHeld, {}},
      {QStringLiteral("[王五]"), NewUserCheck::NameNotHeld, {}},
      {QStringLiteral("王[五"), NewUserCheck::NameNotHeld, {}},
      {QStringLiteral("王五]"), NewUserCheck::NameNotHeld, {}},
      {QStringLiteral("分类信息2"), NewUserCheck::Ok, QStringLiteral("分类信息2")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    EXPECT_EQ(CheckNewUser(listed, c.typed, QStringLiteral("a"), QStringLiteral("a")), c.check);
    // TypedUserName is checked only for accepted names; it gives the trimmed form that would be
    // listed.
    if (c.check == NewUserCheck::Ok) EXPECT_EQ(TypedUserName(c.typed), c.added);
  }
}

TEST_F(UserAdminTest, NamesTheUsersFileCannotKeepAreRefusedAtAdd) {
  const auto refused = [](const QString& typed) {
    return tarvano::test::box(QStringLiteral("用户名“") + typed +
                                  QStringLiteral("”不能使用：用户名不能含有“[”或“]”，也不能是“分类信息”，请换一个用户名！"),
                              64, kError);
  };
  const auto taken = [](const QString& typed) {
    return tarvano::test::box(QStringLiteral("用户名“") + typed + QStringLiteral("”已经存在，请勿重复添加！"), 64, kError);
  };
  const struct {
    QString typed;
    QString message;  // empty: added
    QString listed;   // the name added
  } cases[] = {
      {QStringLiteral("分类信息"), refused(QStringLiteral("分类信息")), {}},
      {QStringLiteral("分类信息　"), refused(QStringLiteral("分类信息　")), {}},  // ten bytes, as the box takes
      {QStringLiteral("[王五]"), refused(QStringLiteral("[王五]")), {}},
      {QStringLiteral("张三　"), taken(QStringLiteral("张三　")), {}},
      {QStringLiteral("　王五　"), {}, QStringLiteral("王五")},
  };
  QStringList users = {kAdmin, kZhang};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    answerBoxes({kAnswerOk});
    chooseWithModal(QStringLiteral("添加用户"), [&](QWidget* w) {
      fillAndConfirm(w, {{"用户编辑框", c.typed}, {"口令编辑框", QStringLiteral("a")}, {"复核口令编辑框", QStringLiteral("a")}});
      if (!c.message.isEmpty()) EXPECT_EQ(box(w, "用户编辑框")->text(), c.typed) << "nothing typed is taken away";
      // Only the cannot-use refusal is checked for moving the focus to the name box with the whole
      // name selected; the taken case checks only that the typed name is kept.
      if (c.message.contains(QStringLiteral("不能使用"))) {  // the name is to be typed again
        EXPECT_EQ(focus::current(), box(w, "用户编辑框"));
        EXPECT_EQ(box(w, "用户编辑框")->selectedText(), c.typed);
      }
    });
    EXPECT_EQ(described(shown()), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    if (!c.listed.isEmpty()) users << c.listed;
    EXPECT_EQ(state().UserNames, users);
    EXPECT_EQ(LoadUserNames(), int(users.size())) << "the file lists the same users";
    EXPECT_EQ(state().UserNames, users);
  }
  EXPECT_EQ(ReadUserPassword(QStringLiteral("王五")), PasswordDigest(QStringLiteral("a")));
}

// The default button follows the focus. 取消 becomes default while it has the focus, and 确定 becomes
// default again as soon as an edit box has it. Giving a box the focus selects its text. Enter in a
// box therefore presses 确定, and with no name typed this gives the empty-name refusal.
TEST_F(UserAdminTest, DefaultButtonsFollowTheFocus) {
  chooseWithModal(QStringLiteral("添加用户"), [&](QWidget* w) {
    EXPECT_TRUE(button(w, "确定按钮")->isDefault());
    focus::give(button(w, "取消按钮"));
    EXPECT_TRUE(button(w, "取消按钮")->isDefault());
    EXPECT_FALSE(button(w, "确定按钮")->isDefault());
    box(w, "口令编辑框")->setText(QStringLiteral("abc"));
    focus::give(box(w, "口令编辑框"));
    EXPECT_TRUE(button(w, "确定按钮")->isDefault());
    EXPECT_EQ(box(w, "口令编辑框")->selectedText(), QStringLiteral("abc"));
    // Enter in a box presses 确定: the empty name is refused.
    pressEnter(box(w, "口令编辑框"));
    EXPECT_EQ(described(shown()),
              QStringList{tarvano::test::box(QStringLiteral("用户名不能为空，请输入用户名！"), 64, kError)});
  });
  // Enter in the user list of 删除用户窗口 cancels.
  chooseWithModal(QStringLiteral("删除用户"), [&](QWidget* w) {
    // The delete window opens with the focus on the user list and 取消 as default, so Enter closes
    // the window without deleting anyone, as the unchanged list after it shows.
    auto* list = control<QComboBox>(w, QStringLiteral("用户组合框"));
    EXPECT_EQ(focus::current(), list);
    EXPECT_TRUE(button(w, "取消按钮")->isDefault());
    pressEnter(list);
    EXPECT_TRUE(qobject_cast<Form*>(w)->isDestroying());
  });
  EXPECT_EQ(state().UserNames, (QStringList{kAdmin, kZhang}));
}

TEST_F(UserAdminTest, DeletingUsers) {
  writeUsersFile(usersFile(), {{kAdmin, kAdminPassword}, {kZhang, kZhangPassword}, {QStringLiteral("李四"), "l4"}});
  state().UserNames << QStringLiteral("李四");
  const QString confirmZhang = tarvano::test::box(QStringLiteral("真的要删除用户张三吗？"), 33, QStringLiteral("删除用户"));
  const QString confirmLi = tarvano::test::box(QStringLiteral("真的要删除用户李四吗？"), 33, QStringLiteral("删除用户"));

  // Answers are queued in the order the confirmations appear: Cancel for the first 删除, then OK
  // twice. That is why confirmZhang is expected twice: the refused first press asks about 张三
  // again.
  answerBoxes({kAnswerCancel, kAnswerOk, kAnswerOk});
  chooseWithModal(QStringLiteral("删除用户"), [&](QWidget* w) {
    auto* list = control<QComboBox>(w, QStringLiteral("用户组合框"));
    EXPECT_EQ(items(list), (QStringList{kZhang, QStringLiteral("李四")}));
    click(button(w, "删除按钮"));  // Cancel: nothing goes
    EXPECT_EQ(items(list), (QStringList{kZhang, QStringLiteral("李四")}));
    click(button(w, "删除按钮"));  // OK
    // After 张三 goes, the list selects index 0, now 李四. Deleting the last listed user closes the
    // window.
    EXPECT_EQ(items(list), QStringList{QStringLiteral("李四")});
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_FALSE(qobject_cast<Form*>(w)->isDestroying());
    click(button(w, "删除按钮"));  // the last one listed: the window closes
    EXPECT_TRUE(qobject_cast<Form*>(w)->isDestroying());
  });
  EXPECT_EQ(described(shown()), (QStringList{confirmZhang, confirmZhang, confirmLi}));
  EXPECT_EQ(state().UserNames, QStringList{kAdmin});
  // The rewritten file holds only the administrator's section with its digest, each line ending in
  // CRLF; ends() stays empty because the program keeps running.
  EXPECT_EQ(usersFilePlain(usersFile()),
            QStringLiteral("[超级管理员]\r\n口令=") + PasswordDigest(kAdminPassword) + QStringLiteral("\r\n"));
  EXPECT_TRUE(ends().empty());

  // Only the default administrator is left: nothing to delete, and no window stays.
  answerBoxes({kAnswerOk});
  // With only the default administrator left, the item shows an error and loads no window.
  choose(QStringLiteral("删除用户"));
  EXPECT_EQ(described(shown()),
            QStringList{tarvano::test::box(QStringLiteral("没有可以删除的用户！"), 64, kError)});
  EXPECT_FALSE(isLoaded(QStringLiteral("删除用户窗口")));
}

// The signed-in user is listed for deletion only when the users file holds that name twice
// (a restored file can): deleting that entry leaves nobody signed in, so the program ends,
// storing the quantity typed into 主窗口 first.
TEST_F(UserAdminTest, DeletingTheSignedInUserEndsTheProgramKeepingTypedWork) {
  // The file lists kAdmin twice, so after signing in again UserNames holds three entries. The
  // delete list leaves out index 0 and shows {张三, 超级管理员}, so index 1 is the second entry for the
  // signed-in name. Deleting it shows the confirmation, then the notice, and ends the program once
  // with value 0.
  writeUsersFile(usersFile(), {{kAdmin, kAdminPassword}, {kZhang, kZhangPassword}, {kAdmin, QStringLiteral("again")}});
  chooseWithModal(QStringLiteral("重登录"), [&](QWidget* w) {
    signInWith(qobject_cast<SignInWindow*>(w), kAdmin, kAdminPassword);
  });
  ASSERT_EQ(state().UserNames, (QStringList{kAdmin, kZhang, kAdmin}));
  // The quantity is typed into 主窗口 but not stored. readAtEachEnd records storedPart(1, 2) at each
  // end, and "12.5" there proves it was stored before the program ended.
  ws.controls().partBox(2)->clear();
  typeInto(ws.controls().partBox(2), QStringLiteral("12.5"));
  readAtEachEnd([this] { return storedPart(1, 2); });

  answerBoxes({kAnswerOk});
  chooseWithModal(QStringLiteral("删除用户"), [&](QWidget* w) {
    control<QComboBox>(w, QStringLiteral("用户组合框"))->setCurrentIndex(1);
    click(button(w, "删除按钮"));
  });
  EXPECT_EQ(described(shown()),
            (QStringList{tarvano::test::box(QStringLiteral("真的要删除用户超级管理员吗？"), 33, QStringLiteral("删除用户")),
                         tarvano::test::box(QStringLiteral("当前登录用户被删除，程序将被关闭。请重新运行本程序并以其他用户身份登录。"), 64)}));
  EXPECT_EQ(ends(), std::vector<int>{0});
  EXPECT_EQ(readAtEnds(), QStringList{QStringLiteral("12.5")}) << "stored before the end";
}

// The new boxes are enabled only while the old box holds the signed-in user's password. Each
// refusal keeps the window open and puts the focus, with its text selected, on the box at fault:
// the old box for a wrong password, the confirmation for a mismatch, the new box when it is empty.
TEST_F(UserAdminTest, ChangingThePassword) {
  const QString wrongOld = tarvano::test::box(
      QStringLiteral("原始口令错误，请重新输入。如果你不知道原始口令，你将无权修改。"), 64, QStringLiteral("警告"));
  const QString mismatch = tarvano::test::box(QStringLiteral("新密码复核错误，请重新设置密码！"), 16);
  const QString empty = tarvano::test::box(QStringLiteral("用户口令不能为空，请重新输入用户新口令！"), 64, kError);
  answerBoxes({kAnswerOk});
  chooseWithModal(QStringLiteral("修改口令"), [&](QWidget* w) {
    QLineEdit* oldBox = box(w, "原口令编辑框");
    QLineEdit* newBox = box(w, "新口令编辑框");
    QLineEdit* confirmBox = box(w, "复核口令编辑框");
    EXPECT_EQ(box(w, "用户编辑框")->text(), kAdmin);
    EXPECT_TRUE(box(w, "用户编辑框")->isReadOnly());
    EXPECT_FALSE(newBox->isEnabled());
    EXPECT_FALSE(confirmBox->isEnabled());

    // The new boxes open the moment the old password matches and close again after one more
    // key; what they hold survives.
    typeInto(oldBox, kAdminPassword);
    EXPECT_TRUE(newBox->isEnabled());
    EXPECT_TRUE(confirmBox->isEnabled());
    typeInto(newBox, QStringLiteral("n1"));
    typeInto(oldBox, QStringLiteral("x"));
    EXPECT_FALSE(newBox->isEnabled());
    EXPECT_FALSE(confirmBox->isEnabled());
    EXPECT_EQ(newBox->text(), QStringLiteral("n1"));

    const struct {
      QString oldPassword, newPassword, confirmation, message;
      QLineEdit* focus;
    } cases[] = {
        {QStringLiteral("wrong"), QStringLiteral("n1"), QStringLiteral("n1"), wrongOld, oldBox},
        {kAdminPassword, QStringLiteral("n1"), QStringLiteral("n2"), mismatch, confirmBox},
        {kAdminPassword, QString(), QString(), empty, newBox},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.message.toStdString());
      answerBoxes({kAnswerOk});
      // The new boxes are enabled by hand and filled first, because a wrong old password from the
      // previous case, or in this one, keeps them disabled. The old box is typed last, so its text
      // is the one 确定 checks.
      for (auto [b, t] : {std::pair{newBox, c.newPassword}, std::pair{confirmBox, c.confirmation}}) {
        b->setEnabled(true);
        b->clear();
        typeInto(b, t);
      }
      oldBox->clear();
      typeInto(oldBox, c.oldPassword);
      click(button(w, "确定按钮"));
      EXPECT_EQ(described(shown()), QStringList{c.message});
      EXPECT_EQ(focus::current(), c.focus);
      EXPECT_EQ(c.focus->selectedText(), c.focus->text());
      EXPECT_FALSE(qobject_cast<Form*>(w)->isDestroying());
    }
    answerBoxes({kAnswerOk});
    // A correct change shows no message, closes the window and stores the digest of the new
    // password.
    fillAndConfirm(w, {{"原口令编辑框", kAdminPassword}, {"新口令编辑框", QStringLiteral("新口令")},
                       {"复核口令编辑框", QStringLiteral("新口令")}});
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(qobject_cast<Form*>(w)->isDestroying());
  });
  EXPECT_EQ(ReadUserPassword(kAdmin), PasswordDigest(QStringLiteral("新口令")));

  // The old password no longer signs in; the new one does.
  answerBoxes({kAnswerOk});
  // The old password now gives one refusal and leaves the sign-in window open. The new one signs
  // in and closes the window.
  chooseWithModal(QStringLiteral("重登录"), [&](QWidget* w) {
    signInWith(qobject_cast<SignInWindow*>(w), kAdmin, kAdminPassword);
    EXPECT_EQ(shown().size(), 1u);
    signInWith(qobject_cast<SignInWindow*>(w), kAdmin, QStringLiteral("新口令"));
    EXPECT_TRUE(qobject_cast<Form*>(w)->isDestroying());
  });
}

// A user whose section has no digest cannot change the password: no digest is empty.
TEST_F(UserAdminTest, UserWithoutADigestCannotChangeThePassword) {
  // std::nullopt writes the administrator's section without a digest. Neither an empty nor a typed
  // old password enables the new boxes. 确定 shows one 警告 message, and reading the password gives an
  // empty string.
  writeUsersFile(usersFile(), {{kAdmin, std::nullopt}, {kZhang, kZhangPassword}});
  answerBoxes({kAnswerOk});
  chooseWithModal(QStringLiteral("修改口令"), [&](QWidget* w) {
    for (const QString& typed : {QString(), QStringLiteral("a")}) {
      box(w, "原口令编辑框")->setText(typed);
      EXPECT_FALSE(box(w, "新口令编辑框")->isEnabled());
    }
    click(button(w, "确定按钮"));
  });
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].title, QStringLiteral("警告"));
  EXPECT_EQ(ReadUserPassword(kAdmin), QString());
}

}  // namespace
}  // namespace tarvano::test
