/*
 * Each installation setting comes from a build-time constant in build_settings and is turned from
 * UTF-8 bytes into a QString on every call.
 */
#include "accounts/settings.h"

#include "build_settings.h"

namespace tarvano {

QString UsersFilePassPhrase() { return QString::fromUtf8(build_settings::kUsersFilePassPhrase); }
QString InitialAdminDigest() { return QString::fromUtf8(build_settings::kInitialAdminDigest); }
QString SignInPasswordPrefill() { return QString::fromUtf8(build_settings::kSignInPasswordPrefill); }

}  // namespace tarvano
