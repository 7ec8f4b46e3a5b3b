#pragma once
// The sign-in check: the typed password's digest against the one stored for the chosen user,
// with the count of wrong passwords that ends the attempt at the third.
#include "app/state.h"

#include <QString>

namespace tarvano {

inline constexpr int kSignInAttempts = 3;

enum class SignInResult {
  SignedIn,       // the user is now CurrentUserName
  WrongPassword,  // counted; the user may try again
  LastAttempt,    // the third wrong password since the window was created
};

// Compares the digest of `password` with the digest the users file holds for `name`. A wrong
// one raises s.FailedSignInCount; a right one makes `name` s.CurrentUserName and leaves the
// count alone. A user without a stored digest never signs in, since no digest is empty.
SignInResult SignIn(AppState& s, const QString& name, const QString& password);

}  // namespace tarvano
