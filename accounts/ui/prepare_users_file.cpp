#include "accounts/ui/prepare_users_file.h"

#include "accounts/ui/end_program.h"
#include "accounts/users_file.h"
#include "platform/ui/message_box.h"

namespace tarvano {

void PrepareUsersFile() {
  if (!PrepareUsersFolder()) {
    messageBox(QStringLiteral("创建配置文件路径失败。"), kMbError);
    // Like every other end from the signed-in area, 主窗口 stores what its boxes hold first.
    EndProgramKeepingWork();
    return;
  }
  LoadUsersOrWriteAdministrator();
}

}  // namespace tarvano
