#pragma once
// 用户配置>备份用户信息 and 用户配置>还原用户信息 of 报价管理器窗口.

namespace tarvano {

// Asks for a target file and copies the users file there.
void BackUpUsersCommand();

// Warns, asks for a backup file and, when that file is a users file of this installation,
// puts it in place of the users file and ends the program, so that the next start reads it.
void RestoreUsersCommand();

}  // namespace tarvano
