/*
 * Counts failed sign-ins in the shared state and reports the last allowed attempt once the count
 * reaches kSignInAttempts.
 */
#include "accounts/sign_in.h"

#include "accounts/password_digest.h"
#include "accounts/users_file.h"

namespace tarvano {

SignInResult SignIn(AppState& s, const QString& name, const QString& password) {
  const QString stored = ReadUserPassword(name);
  if (PasswordDigest(password) != stored) {
    ++s.FailedSignInCount;
    // The count is raised before this test, so the first and second misses give WrongPassword and
    // the third gives LastAttempt.
    return s.FailedSignInCount < kSignInAttempts ? SignInResult::WrongPassword : SignInResult::LastAttempt;
  }
  s.CurrentUserName = name;
  return SignInResult::SignedIn;
}

}  // namespace tarvano
