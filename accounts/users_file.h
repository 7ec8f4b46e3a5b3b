#pragma once
// The users file: a profile file "system.dat" in the run directory, enciphered with the
// users-file pass phrase, holding one section per user (in the order the users were added)
// with the key "口令" = the user's password digest. The first user section is the default
// administrator; a section "分类信息" is not a user.
//
// Sections whose names differ only in letter case (a restored file can hold them) stay
// apart: a name reaches the section that lists as exactly that name first, and another's
// only when there is none (see profile.h). A name that would not list as itself (holding
// "[" or "]", or blanks around it) is refused by the routines that take one: it reaches no
// section and writes none.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace tarvano {

// The users file's full path as the last preparation set it (kept in the process-wide
// state, so resetState empties it); empty before the first one.
QString UsersFilePath();

// The first two steps of preparing the users file (the sign-in window's creation does the
// rest through PrepareUsersFile): sets UsersFilePath from the run directory and makes its
// folder with every missing parent. False when the folder cannot be made.
bool PrepareUsersFolder();

// The last step: LoadUserNames, and when the file lists no user (or fails to open), the
// default administrator with the initial digest is written and becomes the one name.
void LoadUsersOrWriteAdministrator();

// Whether the plain content of a users file lists the default administrator, as every users
// file this program writes does. One that does not would get the initial digest written
// into it at the next start.
bool ListsAdministrator(QByteArrayView plain);

// The user's stored digest, or "" for a missing file, user, key or blank digest.
QString ReadUserPassword(const QString& name);

// Refills state().UserNames from the file's sections, leaving out the first "分类信息";
// returns how many names it holds.
int LoadUserNames();

// Writes each name's digest (same position in digests); a name without one is skipped.
void SaveUsers(const QStringList& names, const QStringList& digests);

// Whether a user added under this name would list as that user and be reached by it: a name
// the routines here take (no "[" or "]", no blanks around it) and not the name of a section
// the file keeps for something else ("分类信息", in any letter case the section lookup
// matches), which the user list leaves out.
bool CanAddUserName(const QString& name);

[[nodiscard]] bool DeleteUser(const QString& name);
[[nodiscard]] bool WriteUserPassword(const QString& name, const QString& digest);

}  // namespace tarvano
