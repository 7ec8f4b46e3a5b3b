/*
 * Holds the account rules behind the user windows, working on AppState's UserNames, whose first
 * entry is the default administrator. Checks run in a fixed order and return the first failing
 * case, so a window shows one message. Writes go to the users file first and change the list in
 * memory only when the file took them.
 */
#include "accounts/user_admin.h"

#include "accounts/password_digest.h"
#include "accounts/users_file.h"
#include "platform/text.h"

#include <algorithm>

namespace tarvano {

bool IsDefaultAdministrator(const AppState& s) {
  // An empty list, before any user is loaded, makes nobody the administrator.
  return !s.UserNames.isEmpty() && s.CurrentUserName == s.UserNames.constFirst();
}

QString TypedUserName(const QString& typed) {
  qsizetype b = 0, e = typed.size();
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\u3000'; };
  while (b < e && blank(typed[b])) ++b;
  while (e > b && blank(typed[e - 1])) --e;
  return typed.mid(b, e - b);
}

NewUserCheck CheckNewUser(const QStringList& userNames, const QString& typedName, const QString& password,
                          const QString& confirmation) {
  const QString name = TypedUserName(typedName);
  if (name.isEmpty()) return NewUserCheck::EmptyName;
  // The users file reaches a section in any letter case, so two such names would share one.
  const bool taken = std::any_of(userNames.cbegin(), userNames.cend(),
                                 [&](const QString& listed) { return text::equalsIgnoringCase(listed, name); });
  if (taken) return NewUserCheck::NameTaken;
  if (!CanAddUserName(name)) return NewUserCheck::NameNotHeld;
  // Compared before emptiness, so an empty password with a non-empty confirmation counts as
  // differing.
  if (password != confirmation) return NewUserCheck::PasswordsDiffer;
  if (password.isEmpty()) return NewUserCheck::EmptyPassword;
  return NewUserCheck::Ok;
}

bool AddUser(AppState& s, const QString& typedName, const QString& password) {
  const QString name = TypedUserName(typedName);
  // On a failed write the list stays unchanged, so it never shows a user who cannot sign in.
  if (!WriteUserPassword(name, PasswordDigest(password))) return false;
  s.UserNames.append(name);
  return true;
}

// Everyone but the first; empty when one or no user is listed.
QStringList DeletableUsers(const AppState& s) { return s.UserNames.mid(1); }

DeleteResult DeleteListedUser(AppState& s, int index) {
  const int position = index + 1;  // the default administrator is never offered
  // With three names, index 1 gives position 2; index 2 gives position 3 and is refused, as is -1
  // from a box with no selection.
  if (index < 0 || position >= s.UserNames.size()) return DeleteResult::NotDeleted;
  const QString name = s.UserNames.at(position);
  if (!DeleteUser(name)) return DeleteResult::NotDeleted;
  s.UserNames.removeAt(position);
  // Compared with the removed name, so a user deleting their own account gets DeletedSignedInUser.
  return name == s.CurrentUserName ? DeleteResult::DeletedSignedInUser : DeleteResult::Deleted;
}

bool OldPasswordMatches(const QString& storedDigest, const QString& oldPassword) {
  return PasswordDigest(oldPassword) == storedDigest;
}

PasswordChangeCheck CheckPasswordChange(const QString& storedDigest, const QString& oldPassword,
                                        const QString& newPassword, const QString& confirmation) {
  // The old password is checked first, so a wrong one hides every other mistake.
  if (!OldPasswordMatches(storedDigest, oldPassword)) return PasswordChangeCheck::WrongOldPassword;
  if (newPassword != confirmation) return PasswordChangeCheck::NewPasswordsDiffer;
  if (newPassword.isEmpty()) return PasswordChangeCheck::EmptyNewPassword;
  return PasswordChangeCheck::Ok;
}

bool ChangePassword(const QString& user, const QString& newPassword) {
  return WriteUserPassword(user, PasswordDigest(newPassword));
}

}  // namespace tarvano
