#pragma once
// User administration without windows: who may add and delete users, the checks a new user
// and a new password pass in their order, and the writes that follow them. The windows show
// one message per failed check and call these in between.
#include "app/state.h"

#include <QString>
#include <QStringList>

namespace tarvano {

// Only the default administrator (the first listed user) adds and deletes users.
bool IsDefaultAdministrator(const AppState& s);

enum class NewUserCheck {
  Ok,
  EmptyName,        // nothing but blanks typed as the name
  NameTaken,        // a listed user has this name in any letter case
  NameNotHeld,      // the users file cannot keep it as a user (CanAddUserName)
  PasswordsDiffer,  // password and confirmation differ
  EmptyPassword,
};

// A typed user name without the blanks around it: spaces, tabs and full-width spaces (U+3000).
QString TypedUserName(const QString& typed);

// The checks of a new user in their order; the first that fails is the answer. The name is
// taken as TypedUserName gives it.
NewUserCheck CheckNewUser(const QStringList& userNames, const QString& typedName, const QString& password,
                          const QString& confirmation);

// Writes the new user's digest and lists the name (as TypedUserName gives it). A user the
// file did not take (a name the users file refuses, a file that cannot be written) is not
// listed, so the list never shows a user who cannot sign in; false then.
bool AddUser(AppState& s, const QString& typedName, const QString& password);

// The users 删除用户窗口 offers: everyone listed after the default administrator.
QStringList DeletableUsers(const AppState& s);

enum class DeleteResult {
  Deleted,
  DeletedSignedInUser,  // the program must end: nobody is signed in any more
  NotDeleted,           // the users file kept the user; the list keeps the name too
};

// Deletes the user at position `index` of DeletableUsers from the users file and the list.
DeleteResult DeleteListedUser(AppState& s, int index);

enum class PasswordChangeCheck {
  Ok,
  WrongOldPassword,  // also for a user without a stored digest: no digest is empty
  NewPasswordsDiffer,
  EmptyNewPassword,
};

bool OldPasswordMatches(const QString& storedDigest, const QString& oldPassword);

// The checks of a password change in their order; the first that fails is the answer.
PasswordChangeCheck CheckPasswordChange(const QString& storedDigest, const QString& oldPassword,
                                        const QString& newPassword, const QString& confirmation);

// Writes the user's new digest; false when the users file did not take it.
bool ChangePassword(const QString& user, const QString& newPassword);

}  // namespace tarvano
