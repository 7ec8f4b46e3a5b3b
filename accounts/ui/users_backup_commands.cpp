/*
 * Runs the 备份用户信息 and 还原用户信息 commands. Each asks for a file through showFileDialog and passes that
 * path, with UsersFilePath, to the users_backup routines. It then turns each result into one
 * message. A cancelled dialog returns silently. A finished restore ends the program through
 * EndProgramKeepingWork, so that the next start reads the restored file.
 */
#include "accounts/ui/users_backup_commands.h"

#include "accounts/settings.h"
#include "accounts/ui/end_program.h"
#include "accounts/users_backup.h"
#include "accounts/users_file.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"

namespace tarvano {

namespace {

FileDialogRequest backupFileDialog(bool save, const QString& title) {
  // Both dialogs share this filter and suffix; only the save direction and the title differ.
  return {save, title, QStringLiteral("用户信息备份文件(*.usb)|*.usb|所有文件(*.*)|*.*"), QStringLiteral("usb")};
}

const QString kBackupFailed = QStringLiteral("用户信息备份失败！请检查你设置的备份文件是否可写。");

}  // namespace

void BackUpUsersCommand() {
  const auto target = showFileDialog(backupFileDialog(true, QStringLiteral("请选择要备份到的文件名：")));
  // A cancelled dialog gives no target, and nothing is copied or shown.
  if (!target) return;
  switch (BackUpUsersFile(UsersFilePath(), *target)) {
    case BackupResult::Done:
      messageBox(QStringLiteral("用户信息备份完成！你可以在以后使用其还原用户信息。"), kMbInformation,
                 QStringLiteral("备份完成"));
      return;
    // Both failures show the same text and differ only in their titles.
    case BackupResult::TargetNotReplaceable: messageBox(kBackupFailed, kMbInformation, QStringLiteral("错误")); return;
    case BackupResult::CopyFailed: messageBox(kBackupFailed, kMbInformation, QStringLiteral("备份失败")); return;
  }
}

void RestoreUsersCommand() {
  const QString warning =
      QStringLiteral("    由于本程序不会对你所指定的用户信息备份文件格式进行校验，如果你指定的用户信息备份文件格式有误，"
                     "将会导致现有用户信息丢失。\r\n"
                     "    强烈建议你在还原用户信息之前，先备份现有用户信息。\r\n"
                     "    你确定现在开始从备份文件还原用户信息吗？");
  // Any answer except No goes on to the file dialog.
  if (messageBox(warning, kMbYesNoInformationDefaultNo) == kAnswerNo) return;
  const auto source = showFileDialog(backupFileDialog(false, QStringLiteral("请选择备份的用户信息文件名：")));
  if (!source) return;
  // The pass phrase lets the routine open and check the chosen file before it replaces anything.
  switch (RestoreUsersFile(UsersFilePath(), UsersFilePassPhrase(), *source)) {
    case RestoreResult::Done:
      messageBox(QStringLiteral("用户信息还原完成！请重新运行本程序。"), kMbInformation, QStringLiteral("备份完成"));
      // Ended here so that no one goes on using the user list loaded from the old file.
      EndProgramKeepingWork();
      return;
    case RestoreResult::NotAUsersFile:
      messageBox(QStringLiteral("你选择的文件不是本程序能够打开的用户信息备份文件（或已经损坏），"
                                "现有用户信息没有改变。"),
                 kMbExclamation, QStringLiteral("还原失败"));
      return;
    case RestoreResult::CopyFailed:
      messageBox(QStringLiteral("用户信息还原失败！请检查你的系统并稍后再试。"), kMbInformation,
                 QStringLiteral("备份失败"));
      return;
  }
}

}  // namespace tarvano
