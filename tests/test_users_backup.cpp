// 备份用户信息 and 还原用户信息: the file dialog, every target a backup can meet, and a restore
// that takes only a users file of this installation and then ends the program.
#include "accounts/password_digest.h"
#include "accounts/settings.h"
#include "accounts/ui/sign_in_window.h"
#include "accounts/users_backup.h"
#include "accounts/users_file.h"
#include "app/state.h"
#include "platform/cipher_file.h"
#include "platform/files.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/text.h"
#include "tests/support/accounts_fixture.h"
#include "tests/support/hostile_files.h"
#include "tests/support/kill_loop.h"
#include "tests/support/kill_seed.h"
#include "tests/support/run_dir.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvano::test {
namespace {

unsigned modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777u : 0u;
}

const QString kBackupFailed = QStringLiteral("用户信息备份失败！请检查你设置的备份文件是否可写。");
const QString kBackupDone =
    box(QStringLiteral("用户信息备份完成！你可以在以后使用其还原用户信息。"), 64, QStringLiteral("备份完成"));
const QString kRestoreWarning =
    box(QStringLiteral("    由于本程序不会对你所指定的用户信息备份文件格式进行校验，如果你指定的用户信息备份文件格式有误，"
                       "将会导致现有用户信息丢失。\r\n    强烈建议你在还原用户信息之前，先备份现有用户信息。\r\n"
                       "    你确定现在开始从备份文件还原用户信息吗？"),
        324);
const QString kRestoreDone = box(QStringLiteral("用户信息还原完成！请重新运行本程序。"), 64, QStringLiteral("备份完成"));
const QString kRestoreFailed =
    box(QStringLiteral("用户信息还原失败！请检查你的系统并稍后再试。"), 64, QStringLiteral("备份失败"));
const QString kNotAUsersFile = box(QStringLiteral("你选择的文件不是本程序能够打开的用户信息备份文件（或已经损坏），"
                                                  "现有用户信息没有改变。"),
                                   48, QStringLiteral("还原失败"));

QByteArray bytesOf(const QString& path) { return files::readFile(path).value_or("<missing>"); }

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class UsersBackupTest : public AccountsTest {
 protected:
  UsersBackupTest() {
    signInFromMainWindow(kAdmin, kAdminPassword);
    setFileDialogResponder([this](const FileDialogRequest& r) {
      requests.push_back(r);
      return chosen;
    });
  }
  ~UsersBackupTest() override {
    setFileDialogResponder({});
    for (const QString& dir : lockedFolders) QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  QString path(const QString& name) const { return ws.runDir().file(u'/' + name); }

  void backUpTo(const QString& target) {
    chosen = target;
    choose(QStringLiteral("备份用户信息"));
  }

  std::optional<QString> chosen;
  std::vector<FileDialogRequest> requests;
  QStringList lockedFolders;
};

TEST_F(UsersBackupTest, BothDialogsAskForUsbFiles) {
  chosen.reset();
  choose(QStringLiteral("备份用户信息"));
  answerBoxes({kAnswerYes});
  choose(QStringLiteral("还原用户信息"));
  ASSERT_EQ(requests.size(), 2u);
  const QString filter = QStringLiteral("用户信息备份文件(*.usb)|*.usb|所有文件(*.*)|*.*");
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].title, QStringLiteral("请选择要备份到的文件名："));
  EXPECT_FALSE(requests[1].save);
  EXPECT_EQ(requests[1].title, QStringLiteral("请选择备份的用户信息文件名："));
  for (const auto& r : requests) {
    EXPECT_EQ(r.filter, filter);
    EXPECT_EQ(r.defaultExtension, QStringLiteral("usb"));
  }
  // A cancelled dialog shows nothing further and ends nothing.
  EXPECT_EQ(described(shown()), QStringList{kRestoreWarning});
  EXPECT_TRUE(ends().empty());
}

TEST_F(UsersBackupTest, BackupTargets) {
  const QByteArray users = bytesOf(usersFile());
  QDir().mkdir(path(QStringLiteral("目录.usb")));
  const struct {
    const char* what;
    QString target;
    QByteArray before;  // empty: no file there
    QString message;
    bool copied;
  } cases[] = {
      {"new file", path(QStringLiteral("新备份.usb")), {}, kBackupDone, true},
      {"existing writable file", path(QStringLiteral("旧备份.usb")), "old backup", kBackupDone, true},
      {"the users file itself", usersFile(), users, box(kBackupFailed, 64, QStringLiteral("错误")), false},
      {"a folder of that name", path(QStringLiteral("目录.usb")), {}, box(kBackupFailed, 64, QStringLiteral("错误")),
       false},
      {"a folder that does not exist", path(QStringLiteral("没有的目录/备份.usb")), {},
       box(kBackupFailed, 64, QStringLiteral("备份失败")), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.before.isEmpty() && c.target != usersFile()) writeBytes(c.target, c.before);
    answerBoxes({kAnswerOk});
    backUpTo(c.target);
    EXPECT_EQ(described(shown()), QStringList{c.message});
    if (c.copied) {
      EXPECT_EQ(bytesOf(c.target), users);
      // A copy of the users file is as private as the file itself.
      EXPECT_EQ(modeOf(c.target), 0600u);
    } else if (!c.before.isEmpty()) {
      EXPECT_EQ(bytesOf(c.target), c.before);
    }
    EXPECT_EQ(bytesOf(usersFile()), users);
  }
  EXPECT_TRUE(ends().empty());
}

// A backup takes the place of a regular file or a new name only. A pipe, a device, a folder
// or a link to one (as root, a backup onto /dev/null would have replaced the device) and a
// link to nothing are refused and left as they were; a huge regular file is just a file.
TEST_F(UsersBackupTest, BackupTargetsThatAreNoFile) {
  const QByteArray users = bytesOf(usersFile());
  for (const HostileKind& k : kHostileKinds) {
    SCOPED_TRACE(k.what);
    const QString target = path(QStringLiteral("kind%1.usb").arg(int(k.kind)));
    ASSERT_TRUE(makeHostile(k.kind, target));
    const QString before = describeEntry(target);
    answerBoxes({kAnswerOk});
    backUpTo(target);
    if (k.kind == Hostile::Sparse2GiB) {
      EXPECT_EQ(described(shown()), QStringList{kBackupDone});
      EXPECT_EQ(bytesOf(target), users);
    } else {
      EXPECT_EQ(described(shown()), QStringList{box(kBackupFailed, 64, QStringLiteral("错误"))});
      EXPECT_EQ(describeEntry(target), before);
    }
    EXPECT_EQ(bytesOf(usersFile()), users);
  }
}

// A backup into a folder of the user's removes nothing there, whatever the names.
TEST_F(UsersBackupTest, BackupIntoAnotherFolderLeavesItsFilesAlone) {
  QTemporaryDir home;
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  QStringList names = {QStringLiteral(".tarvano-notes"), QStringLiteral(".tarvano-Ab3dE9"),
                       QStringLiteral(".tarvano-%1-k3x").arg(gone), QStringLiteral(".restore-Ab3dE9")};
  for (const QString& name : names) writeBytes(home.filePath(name), "the user's");
  answerBoxes({kAnswerOk});
  backUpTo(home.filePath(QStringLiteral("用户.usb")));
  EXPECT_EQ(described(shown()), QStringList{kBackupDone});
  names << QStringLiteral("用户.usb");
  names.sort();
  EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
}

// Root writes whatever the modes say; a mode that grants no writing is refused all the same,
// so this holds for every user, root too.
TEST_F(UsersBackupTest, ReadOnlyTargetAndLockedFolder) {
  const QString readOnly = path(QStringLiteral("只读.usb"));
  writeBytes(readOnly, "old backup");
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
  answerBoxes({kAnswerOk});
  backUpTo(readOnly);
  EXPECT_EQ(bytesOf(readOnly), QByteArray("old backup"));

  const QString locked = path(QStringLiteral("锁住"));
  QDir().mkdir(locked);
  writeBytes(locked + QStringLiteral("/旧.usb"), "old backup");
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  lockedFolders << locked;
  backUpTo(locked + QStringLiteral("/旧.usb"));  // an old one there cannot be deleted
  backUpTo(locked + QStringLiteral("/新.usb"));  // nor can a new one be made
  EXPECT_EQ(described(shown()), (QStringList{box(kBackupFailed, 64, QStringLiteral("错误")),
                                             box(kBackupFailed, 64, QStringLiteral("错误")),
                                             box(kBackupFailed, 64, QStringLiteral("备份失败"))}));
  EXPECT_EQ(bytesOf(locked + QStringLiteral("/旧.usb")), QByteArray("old backup"));
}

TEST_F(UsersBackupTest, RestoreAnsweredNoAsksForNoFile) {
  answerBoxes({kAnswerNo});
  chosen = path(QStringLiteral("whatever.usb"));
  choose(QStringLiteral("还原用户信息"));
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(described(shown()), QStringList{kRestoreWarning});
  EXPECT_TRUE(ends().empty());
}

// A backup put back gives the same users and passwords at the next start, and the restore
// ends the program without losing what was typed into 主窗口.
TEST_F(UsersBackupTest, RestoredBackupBringsBackTheUsers) {
  const QString backup = path(QStringLiteral("用户.usb"));
  backUpTo(backup);
  const QByteArray saved = bytesOf(backup);
  // Afterwards: a new user and a new administrator password.
  ASSERT_TRUE(WriteUserPassword(QStringLiteral("王五"), PasswordDigest(QStringLiteral("w5"))));
  ASSERT_TRUE(WriteUserPassword(kAdmin, PasswordDigest(QStringLiteral("later"))));
  ws.controls().partBox(2)->clear();
  typeInto(ws.controls().partBox(2), QStringLiteral("3"));
  readAtEachEnd([this] { return storedPart(1, 2); });

  answerBoxes({kAnswerYes, kAnswerOk});
  chosen = backup;
  choose(QStringLiteral("还原用户信息"));
  EXPECT_EQ(described(shown()), (QStringList{kRestoreWarning, kRestoreDone}));
  EXPECT_EQ(ends(), std::vector<int>{0});
  EXPECT_EQ(bytesOf(usersFile()), saved);
  EXPECT_EQ(modeOf(usersFile()), 0600u);
  settle();
  EXPECT_EQ(readAtEnds(), QStringList{QStringLiteral("3")}) << "stored before the end";

  // The next start: a fresh state and a new sign-in window read the restored file.
  resetState();
  answerBoxes({kAnswerOk});
  auto* w = loadWindow<SignInWindow>(nullptr, false, QStringLiteral("登录窗口"));
  QStringList listed;
  for (int i = 0; i < w->userBox->count(); ++i) listed << w->userBox->itemText(i);
  EXPECT_EQ(listed, (QStringList{kAdmin, kZhang}));
  signInWith(w, kAdmin, kAdminPassword);
  EXPECT_EQ(state().CurrentUserName, kAdmin);
  EXPECT_TRUE(shown().empty());
}

TEST_F(UsersBackupTest, ForeignFilesAreRefusedAndTheUsersFileStays) {
  const QByteArray users = bytesOf(usersFile());
  const auto enciphered = [this](const QString& name, const char* content, const QString& phrase) {
    const QString file = path(name);
    EXPECT_TRUE(CipherFile::writeAll(file, phrase, text::toGbk(QString::fromUtf8(content))));
    return file;
  };
  const QString otherPhrase = enciphered(QStringLiteral("别家.usb"), "[甲]\r\n", UsersFilePassPhrase() + u'x');
  // Either would get the initial digest written into it at the next start.
  const QString noUsers = enciphered(QStringLiteral("无用户.usb"), "", UsersFilePassPhrase());
  const QString noAdministrator =
      enciphered(QStringLiteral("无管理员.usb"), "[分类信息]\r\n[张三]\r\n口令=0123\r\n", UsersFilePassPhrase());
  const QString cut = path(QStringLiteral("残缺.usb"));
  writeBytes(cut, users.left(users.size() - 5));
  const QString damaged = path(QStringLiteral("损坏.usb"));
  QByteArray flipped = users;
  flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x40);
  writeBytes(damaged, flipped);
  const QString plain = path(QStringLiteral("明文.usb"));
  writeBytes(plain, text::toGbk(QStringLiteral("[超级管理员]\r\n口令=0123\r\n")));
  const QString empty = path(QStringLiteral("空.usb"));
  writeBytes(empty, {});

  struct Case {
    QString what, source, message;
  };
  std::vector<Case> cases;
  for (const QString& source : {otherPhrase, noUsers, noAdministrator, cut, damaged, plain, empty})
    cases.push_back({source, source, kNotAUsersFile});
  // What is no regular file of a users file's size is no users file; what cannot be read at
  // all (missing, a link to nothing) is a failed copy.
  for (const HostileKind& k : kHostileKinds) {
    const QString source = path(QStringLiteral("kind%1.usb").arg(int(k.kind)));
    EXPECT_TRUE(makeHostile(k.kind, source));
    cases.push_back({QString::fromUtf8(k.what), source,
                     k.kind == Hostile::DanglingLink ? kRestoreFailed : kNotAUsersFile});
  }
  cases.push_back({QStringLiteral("missing"), path(QStringLiteral("没有这个文件.usb")), kRestoreFailed});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what.toStdString());
    const QString before = describeEntry(c.source);
    answerBoxes({kAnswerYes, kAnswerOk});
    chosen = c.source;
    choose(QStringLiteral("还原用户信息"));
    EXPECT_EQ(described(shown()), (QStringList{kRestoreWarning, c.message}));
    EXPECT_EQ(bytesOf(usersFile()), users);
    EXPECT_EQ(describeEntry(c.source), before);
  }
  EXPECT_TRUE(ends().empty());
  // Nothing is left beside the users file: no copy of a source, however large.
  for (const QString& name : QDir(ws.runDir().path()).entryList(QDir::Files | QDir::Hidden))
    EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
}

// A child restores over and over, from two backups in turn, and is killed at random moments:
// the users file always opens as one of the two, and after the next restore nothing of the
// dead children is left beside it.
TEST(UsersRestore, KilledRestoreLeavesOneOfTheFilesAndNothingBeside) {
  RunDir run;
  const QString users = run.file(QStringLiteral("/system.dat"));
  const QString phrase = UsersFilePassPhrase();
  QByteArray contents[2];
  QString backups[2];
  for (int i = 0; i < 2; ++i) {
    QString plain = QStringLiteral("[超级管理员]\r\n口令=%1\r\n").arg(i);
    for (int user = 0; user < 2000; ++user) plain += QStringLiteral("[用户%1]\r\n口令=%2\r\n").arg(user).arg(i);
    backups[i] = run.file(QStringLiteral("/备份%1.usb").arg(i));
    ASSERT_TRUE(CipherFile::writeAll(backups[i], phrase, text::toGbk(plain)));  // derives the keys before the fork
    contents[i] = bytesOf(backups[i]);
  }
  ASSERT_EQ(RestoreUsersFile(users, phrase, backups[0]), RestoreResult::Done);
  const auto leftovers = [&] {
    QStringList left;
    for (const QString& name : QDir(run.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
      if (name.startsWith(QStringLiteral(".tarvano-")) || name.startsWith(QStringLiteral(".restore-"))) left << name;
    return left.join(u' ').toStdString();
  };
  int turn = 0;
  const int rounds = 30;
  const long restores = testing::killRepeatedly(
      testing::killSeed("users-file restore"), rounds,
      [&] { return RestoreUsersFile(users, phrase, backups[++turn % 2]) == RestoreResult::Done; },
      [&](int round) {
        SCOPED_TRACE(round);
        const QByteArray now = bytesOf(users);
        EXPECT_TRUE(now == contents[0] || now == contents[1]);
        EXPECT_EQ(RestoreUsersFile(users, phrase, backups[round % 2]), RestoreResult::Done);
        EXPECT_EQ(leftovers(), "");
      });
  std::printf("%ld restores completed between %d kills\n", restores, rounds);
  EXPECT_GE(restores, rounds);
}

}  // namespace
}  // namespace tarvano::test
