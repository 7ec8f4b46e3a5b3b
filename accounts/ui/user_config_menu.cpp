/*
 * Connects 报价管理器窗口's 用户配置 menu to the account commands. OpenCatalogueManager fills the menu only
 * for a manager it has just made, so signing in again adds no second set of items. Adding and
 * deleting users first pass passesRightsCheck, which compares the signed-in name with the first
 * listed user; changing the password has no such check.
 */
#include "accounts/ui/user_config_menu.h"

#include "accounts/ui/add_user_window.h"
#include "accounts/ui/change_password_window.h"
#include "accounts/ui/delete_user_window.h"
#include "accounts/ui/sign_in_window.h"
#include "accounts/ui/users_backup_commands.h"
#include "accounts/user_admin.h"
#include "app/state.h"
#include "catalogue/ui/catalogue_manager_window.h"
#include "platform/ui/message_box.h"

#include <QMenu>

namespace tarvano {

namespace {

void fillUserConfigMenu(QMenu* menu) {
  // Opens blocking and without a parent, so the handler returns only once the sign-in window is
  // gone.
  QObject::connect(menu->addAction(QStringLiteral("重登录")), &QAction::triggered, menu,
                   [] { OpenSignInWindow(nullptr, true); });
  menu->addSeparator();
  QObject::connect(menu->addAction(QStringLiteral("添加用户")), &QAction::triggered, menu, &AddUserCommand);
  QObject::connect(menu->addAction(QStringLiteral("删除用户")), &QAction::triggered, menu, &DeleteUserCommand);
  menu->addSeparator();
  QObject::connect(menu->addAction(QStringLiteral("修改口令")), &QAction::triggered, menu, &ChangePasswordCommand);
  menu->addSeparator();
  QObject::connect(menu->addAction(QStringLiteral("备份用户信息")), &QAction::triggered, menu, &BackUpUsersCommand);
  QObject::connect(menu->addAction(QStringLiteral("还原用户信息")), &QAction::triggered, menu, &RestoreUsersCommand);
}

bool passesRightsCheck() {
  // Anyone else gets a message and false, and the caller opens no window.
  if (IsDefaultAdministrator(state())) return true;
  messageBox(QStringLiteral("你不是默认管理员，不能执行此操作，请用默认管理员的身份重新登录！"), kMbInformation);
  return false;
}

}  // namespace

bool CatalogueManagerLoaded() { return loadedWindow<CatalogueManagerWindow>() != nullptr; }

void OpenCatalogueManager() {
  // Asked before loading, because afterwards the manager is always loaded.
  const bool loadedBefore = CatalogueManagerLoaded();
  auto* manager = loadWindow<CatalogueManagerWindow>(nullptr, false);  // one already open comes to the front
  // A manager that was already open keeps its filled menu.
  if (!loadedBefore) fillUserConfigMenu(manager->userConfigMenu());
}

void AddUserCommand() {
  if (passesRightsCheck()) loadWindow<AddUserWindow>(nullptr, true);
}

void DeleteUserCommand() {
  if (passesRightsCheck()) loadWindow<DeleteUserWindow>(nullptr, true);
}

void ChangePasswordCommand() {
  loadWindow<ChangePasswordWindow>(nullptr, true);
}

}  // namespace tarvano
