#include "accounts/users_file.h"

#include "accounts/profile.h"
#include "accounts/settings.h"
#include "app/state.h"
#include "platform/files.h"
#include "platform/text.h"

namespace tarvano {

namespace {
const QString kPasswordKey = QStringLiteral("口令");
const QString kAdministrator = QStringLiteral("超级管理员");
const QString kNotAUser = QStringLiteral("分类信息");

// A name the section list would show otherwise (brackets, blanks around it) could not be
// told from another user's: "[[超级管理员]" lists as the administrator, and deleting it
// would take the administrator's section.
bool IsUsableUserName(const QString& name) {
  return !name.contains(u'[') && !name.contains(u']') && text::trimmed(name) == name;
}

QString& usersFilePath() { return state().UsersFilePath; }
}  // namespace

QString UsersFilePath() { return usersFilePath(); }

bool PrepareUsersFolder() {
  usersFilePath() = SingleSeparators(files::runDirectory() + QStringLiteral("\\system.dat"));
  const QString& path = usersFilePath();
  qsizetype last = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
  const QString folder = path.left(std::max<qsizetype>(last, 0));
  if (folder.isEmpty()) return true;
  if (!EnsureDirectory(folder)) return false;
  // A rewrite or restore killed in its last moment may have left its temporary here.
  files::removeStaleTemporaries(folder);
  return true;
}

void LoadUsersOrWriteAdministrator() {
  if (LoadUserNames() != 0) return;
  state().UserNames = QStringList{kAdministrator};
  state().DefaultUserDigests = QStringList{InitialAdminDigest()};
  SaveUsers(state().UserNames, state().DefaultUserDigests);
}

bool ListsAdministrator(QByteArrayView plain) { return ProfileSections(plain).contains(kAdministrator); }

QString ReadUserPassword(const QString& name) {
  if (!IsUsableUserName(name)) return {};
  return ReadProfileKey(usersFilePath(), UsersFilePassPhrase(), name, kPasswordKey);
}

int LoadUserNames() {
  QStringList& names = state().UserNames;
  names.clear();
  ListProfileSections(usersFilePath(), UsersFilePassPhrase(), names);
  names.removeOne(kNotAUser);
  return int(names.size());
}

void SaveUsers(const QStringList& names, const QStringList& digests) {
  for (qsizetype i = 0; i < names.size(); ++i)
    // A user whose line could not be written is simply not in the file: the names are
    // loaded from the file again before anyone signs in.
    static_cast<void>(WriteUserPassword(names[i], i < digests.size() ? digests[i] : QString()));
}

bool CanAddUserName(const QString& name) {
  return IsUsableUserName(name) && !text::equalsIgnoringCase(name, kNotAUser);
}

bool DeleteUser(const QString& name) {
  if (!IsUsableUserName(name)) return false;
  return DeleteProfileSection(usersFilePath(), UsersFilePassPhrase(), name);
}

bool WriteUserPassword(const QString& name, const QString& digest) {
  if (!IsUsableUserName(name)) return false;
  return WriteProfileKey(usersFilePath(), UsersFilePassPhrase(), name, kPasswordKey, digest);
}

}  // namespace tarvano
