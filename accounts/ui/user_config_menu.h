#pragma once
// 报价管理器窗口's menu 用户配置 belongs to the user accounts: a successful sign-in loads the
// manager and fills the menu with its items.

namespace tarvano {

bool CatalogueManagerLoaded();

// Loads 报价管理器窗口 (no parent, not blocking) and fills its 用户配置 menu. When it is open
// already, it only comes to the front and is made the active window: the sign-in went through.
void OpenCatalogueManager();

// 添加用户 and 删除用户: only the default administrator gets the window; anyone else is told
// to sign in as that user.
void AddUserCommand();
void DeleteUserCommand();
// 修改口令: every signed-in user may change the own password.
void ChangePasswordCommand();

}  // namespace tarvano
