#pragma once
// The signed-in area over a fresh run directory: 主窗口 with a small quote open, a users file
// the test writes itself (so every password is known), recorded message boxes and process
// ends, and helpers that sign in and drive the blocking user windows.
#include "platform/ui/window.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QMenu;

namespace tarvano {
class CatalogueManagerWindow;
class SignInWindow;
}  // namespace tarvano

namespace tarvano::test {

inline const QString kAdmin = QStringLiteral("超级管理员");
inline const QString kAdminPassword = QStringLiteral("admin-1");
inline const QString kZhang = QStringLiteral("张三");
inline const QString kZhangPassword = QStringLiteral("zs-2");

struct UserEntry {
  QString name;
  std::optional<QString> password;  // none: the section has no "口令" line
};

// Writes the users file's whole plain content: one section per user with the digest of the
// password, in this order.
void writeUsersFile(const QString& path, const std::vector<UserEntry>& users);
// The section names and key lines of the users file as plain text, or "<unreadable>".
QString usersFilePlain(const QString& path);

// A message box as "text|flags|title", so that a mismatch reads at once.
QString box(const QString& text, int flags, const QString& title = {});
QStringList described(const std::vector<MessageRecord>& shown);

// The menu's items by caption, "" for a separator.
QStringList menuCaptions(const QMenu* menu);
QAction* menuItem(const QMenu* menu, const QString& caption);

class AccountsTest : public ::testing::Test {
 protected:
  // Users 超级管理员 (the default administrator) and 张三; a quote with two items open in 主窗口.
  AccountsTest();
  ~AccountsTest() override;

  QString usersFile() const { return ws.runDir().file(QStringLiteral("/system.dat")); }

  // Replaces the recorded message boxes and their answers.
  void answerBoxes(std::vector<int> answers);
  const std::vector<MessageRecord>& shown() const { return boxes_->shown(); }
  const std::vector<int>& ends() const { return ends_.codes(); }
  // What `read` gives the moment each end is asked for.
  void readAtEachEnd(std::function<QString()> read) { ends_.readAtEachEnd(std::move(read)); }
  const QStringList& readAtEnds() const { return ends_.readAtEnds(); }

  // 主窗口's 数据库(D)>报价管理; the 登录窗口 it loaded.
  SignInWindow* openSignInFromMainWindow();
  // Picks the user in 用户组合框 as a person does, types the password and presses 登录.
  void signInWith(SignInWindow* window, const QString& name, const QString& password);
  // Signs in through 数据库(D)>报价管理, leaving 报价管理器窗口 open.
  CatalogueManagerWindow* signInFromMainWindow(const QString& name, const QString& password);

  CatalogueManagerWindow* manager() const;
  // Chooses an item of the manager's 用户配置 menu.
  void choose(const QString& caption);
  // Chooses an item that loads a blocking window and runs `act` on it once it is up; a window
  // that `act` leaves open is closed afterwards so that the item's handler returns.
  void chooseWithModal(const QString& caption, const std::function<void(QWidget*)>& act);

  // The typed text of 主窗口's part box k, as its quote table holds it for row `row`.
  QString storedPart(int row, int k) const;

  Workspace ws;

 private:
  std::optional<MessageBoxes> boxes_;
  ProcessEnds ends_;
};

}  // namespace tarvano::test
