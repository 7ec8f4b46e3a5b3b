/*
 * Helpers and a fixture for the account tests: they write and read the encrypted users file, turn
 * message boxes into comparable strings, find menu items by caption, and sign in through 主窗口's
 * menu. The constructor arms one OK answer, writes two users and opens a two-item quote. The
 * destructor destroys the named windows and then settles. choose and chooseWithModal need
 * manager() to be loaded, so a sign-in must come first.
 */
#include "tests/support/accounts_fixture.h"

#include "accounts/password_digest.h"
#include "accounts/settings.h"
#include "accounts/ui/sign_in_window.h"
#include "catalogue/ui/catalogue_manager_window.h"
#include "platform/cipher_file.h"
#include "platform/table_binding.h"
#include "platform/ui/message_box.h"
#include "platform/text.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace tarvano::test {

void writeUsersFile(const QString& path, const std::vector<UserEntry>& users) {
  QString plain;
  for (const auto& u : users) {
    // Each user becomes a "[name]" section with CRLF line ends. A user without a password gets the
    // section line only.
    plain += u'[' + u.name + QStringLiteral("]\r\n");
    if (u.password) plain += QStringLiteral("口令=") + PasswordDigest(*u.password) + QStringLiteral("\r\n");
  }
  // The text is encoded as GBK before it is written with the users file pass phrase. A failed
  // write ends this helper through the gtest assertion.
  ASSERT_TRUE(CipherFile::writeAll(path, UsersFilePassPhrase(), text::toGbk(plain)));
}

QString usersFilePlain(const QString& path) {
  const auto plain = CipherFile::readAll(path, UsersFilePassPhrase());
  // An empty result from readAll becomes "<unreadable>", so a test that compares the text fails
  // with a readable value instead of an empty string.
  return plain ? text::fromGbk(*plain) : QStringLiteral("<unreadable>");
}

QString box(const QString& text, int flags, const QString& title) {
  return text + u'|' + QString::number(flags) + u'|' + title;
}

QStringList described(const std::vector<MessageRecord>& shown) {
  QStringList out;
  for (const auto& m : shown) out << box(m.text, m.flags, m.title);
  return out;
}

QStringList menuCaptions(const QMenu* menu) {
  QStringList captions;
  // Separators stay in the list as empty strings, so each caption keeps its position in the menu.
  for (const QAction* a : menu->actions()) captions << (a->isSeparator() ? QString() : a->text());
  return captions;
}

QAction* menuItem(const QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->text() == caption) return a;
  return nullptr;
}

AccountsTest::AccountsTest() {
  // The recorder starts with exactly one prepared answer, kAnswerOk.
  boxes_.emplace(std::vector<int>{kAnswerOk});
  writeUsersFile(usersFile(), {{kAdmin, kAdminPassword}, {kZhang, kZhangPassword}});
  ws.openQuote(QStringLiteral("测试客户"), {{QStringLiteral("墙面乳胶漆"), QStringLiteral("25"), {QStringLiteral("10")},
                                            QStringLiteral("250")},
                                           {QStringLiteral("地面找平"), QStringLiteral("18"), {}, QStringLiteral("0")}});
}

AccountsTest::~AccountsTest() {
  for (const char* name : {"登录窗口", "添加新用户窗口", "删除用户窗口", "修改用户口令窗口", "报价管理器窗口"})
    destroyWindow(loadedWindow(QString::fromUtf8(name)));
  settle();
}

void AccountsTest::answerBoxes(std::vector<int> answers) {
  // reset destroys the old recorder before the new one is built, so the two never exist at the
  // same time.
  boxes_.reset();
  boxes_.emplace(std::move(answers));
}

SignInWindow* AccountsTest::openSignInFromMainWindow() {
  const QMenuBar* bar = ws.controls().menuBar;
  for (QAction* top : bar->actions()) {
    // Only the top-level "数据库(D)" menu is searched. If it or its 报价管理 item is missing, nothing is
    // triggered.
    if (top->text() != QStringLiteral("数据库(D)") || !top->menu()) continue;
    if (QAction* item = menuItem(top->menu(), QStringLiteral("报价管理"))) item->trigger();
  }
  return loadedWindow<SignInWindow>();
}

void AccountsTest::signInWith(SignInWindow* window, const QString& name, const QString& password) {
  ASSERT_NE(window, nullptr);
  auto* users = control<QComboBox>(window, QStringLiteral("用户组合框"));
  auto* box = control<QLineEdit>(window, QStringLiteral("口令编辑框"));
  const int index = users->findText(name);
  ASSERT_GE(index, 0) << name.toStdString();
  if (index != users->currentIndex()) users->setCurrentIndex(index);  // a person's choice
  // The box is cleared first so that text left from an earlier attempt cannot end up in front of
  // the typed password.
  box->clear();
  typeInto(box, password);
  click(control<QPushButton>(window, QStringLiteral("登录按钮")));
}

CatalogueManagerWindow* AccountsTest::signInFromMainWindow(const QString& name, const QString& password) {
  signInWith(openSignInFromMainWindow(), name, password);
  settle();
  return manager();
}

CatalogueManagerWindow* AccountsTest::manager() const {
  return qobject_cast<CatalogueManagerWindow*>(loadedWindow(QStringLiteral("报价管理器窗口")));
}

void AccountsTest::choose(const QString& caption) {
  ASSERT_NE(manager(), nullptr);
  QAction* item = menuItem(manager()->userConfigMenu(), caption);
  ASSERT_NE(item, nullptr) << caption.toStdString();
  item->trigger();
}

void AccountsTest::chooseWithModal(const QString& caption, const std::function<void(QWidget*)>& act) {
  const NextModal chooser = onNextModal([act](QWidget* modal) {
    // act may close the modal itself. The QPointer then turns null, qobject_cast yields null, and
    // destroyWindow is skipped.
    QPointer<QWidget> window(modal);
    act(modal);
    if (auto* form = qobject_cast<Form*>(window.data())) destroyWindow(form);
  });
  choose(caption);
  settle();
  EXPECT_TRUE(chooser.acted()) << qPrintable(caption) << " opened no blocking window";
}

QString AccountsTest::storedPart(int row, int k) const {
  TableBinding reader;
  reader.setFile(ws.runDir().file(QStringLiteral("/客户/测试客户.edb")));  // wherever the run directory points now
  // Part box k is stored in column 6 + k, so box 1 reads column 7.
  const QString cell = reader.cell(row, 6 + k);
  reader.setFile(QString());
  return cell;
}

}  // namespace tarvano::test
