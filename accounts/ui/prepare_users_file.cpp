#include "accounts/ui/prepare_users_file.h"

#include "accounts/users_file.h"
#include "platform/process.h"
#include "platform/ui/message_box.h"

namespace tarvano {

void PrepareUsersFile() {
  if (!PrepareUsersFolder()) {
    messageBox(QStringLiteral("创建配置文件路径失败。"), kMbError);
    process::endProcess(0);
    return;
  }
  LoadUsersOrWriteAdministrator();
}

}  // namespace tarvano
