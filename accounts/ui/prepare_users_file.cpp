#include "accounts/ui/prepare_users_file.h"

#include "accounts/users_file.h"
#include "build_settings.h"
#include "platform/process.h"
#include "platform/ui/message_box.h"

#include <string_view>

namespace tarvano {

namespace {
// A digest that no typed password can produce would lock the administrator out of every
// new users file, so a mistyped setting stops the program's build. (The check sits here,
// with the routine that writes the digest, because the fuzz builds compile the core
// without the installation settings.)
constexpr bool isPasswordDigest(std::string_view s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
static_assert(isPasswordDigest(build_settings::kInitialAdminDigest),
              "TARVANO_INITIAL_ADMIN_DIGEST must be 32 lower-case hexadecimal digits");
}  // namespace

void PrepareUsersFile() {
  if (!PrepareUsersFolder()) {
    messageBox(QStringLiteral("创建配置文件路径失败。"), kMbError);
    process::endProcess(0);
    return;
  }
  LoadUsersOrWriteAdministrator();
}

}  // namespace tarvano
