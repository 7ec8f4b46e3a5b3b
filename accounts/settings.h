#pragma once
// Installation settings, fixed when the program is built (see the README). They are never
// logged or shown: the pass phrase opens the users file, the digest is the first password
// of the built-in administrator, the prefill is what the sign-in password box starts with.
#include <QString>

namespace tarvano {

QString UsersFilePassPhrase();
QString InitialAdminDigest();
QString SignInPasswordPrefill();

}  // namespace tarvano
