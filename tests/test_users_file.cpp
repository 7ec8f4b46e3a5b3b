// The users file: preparing it for the sign-in window, the user routines, letter case, and
// the password digest.
#include "accounts/password_digest.h"
#include "accounts/settings.h"
#include "accounts/ui/prepare_users_file.h"
#include "accounts/users_file.h"
#include "app/state.h"
#include "platform/cipher_file.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "tests/support/hostile_files.h"
#include "tests/support/run_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace tarvano {
namespace {

// Tests of the users file, an enciphered file of GBK text made of [name] sections with 口令= digest
// lines. They check how PrepareUsersFile creates or reads it and fills state().UserNames, how the
// user routines find a section by name, and what PasswordDigest returns. The fixture resets the
// shared application state for each test and gives it its own run directory holding system.dat.
// plant writes raw content under a chosen pass phrase and plain reads it back under the
// installation's phrase, so expectations compare whole plain text. kAdmin is the administrator
// name that preparation adds when no user is listed.
const QString kAdmin = QStringLiteral("超级管理员");

// Every line gets CRLF, the last one too, so {"[甲]"} gives "[甲]\r\n"; expected contents of plain()
// are built this way.
QString crlf(const QStringList& lines) {
  QString s;
  for (const QString& l : lines) s += l + QStringLiteral("\r\n");
  return s;
}

class UsersFileTest : public ::testing::Test {
 protected:
  UsersFileTest() { resetState(); }
  // The responder and recorder lambdas set in FolderThatCannotBeMadeEndsTheProgram capture that
  // test's locals by reference, so they are cleared here before those locals are gone.
  ~UsersFileTest() override {
    setMessageBoxResponder({});
    process::setEndRecorder({});
  }

  // Joined with "/" for the test's own file access, while UsersFilePath() is expected to join with
  // a backslash.
  QString file() const { return run_.file(QStringLiteral("/system.dat")); }
  void plant(const QString& content, const QString& phrase = UsersFilePassPhrase()) {
    ASSERT_TRUE(CipherFile::writeAll(file(), phrase, text::toGbk(content)));
  }
  // A file that cannot be deciphered yields "<unreadable>", so a comparison fails with visible
  // text.
  QString plain() const {
    const auto c = CipherFile::readAll(file(), UsersFilePassPhrase());
    return c ? text::fromGbk(*c) : QStringLiteral("<unreadable>");
  }

  test::RunDir run_;
};

// No file at first: preparation writes the administrator with the initial digest. The bytes on
// disk must hold neither the GBK name nor the digest, and a second preparation leaves those bytes
// unchanged.
TEST_F(UsersFileTest, FirstPreparationWritesTheDefaultAdministrator) {
  ASSERT_FALSE(files::exists(file()));
  PrepareUsersFile();
  EXPECT_EQ(UsersFilePath(), run_.path() + QStringLiteral("\\system.dat"));
  EXPECT_EQ(state().UserNames, QStringList{kAdmin});
  EXPECT_EQ(state().DefaultUserDigests, QStringList{InitialAdminDigest()});
  EXPECT_EQ(plain(), crlf({u'[' + kAdmin + u']', QStringLiteral("口令=") + InitialAdminDigest()}));
  EXPECT_EQ(ReadUserPassword(kAdmin), InitialAdminDigest());

  const QByteArray bytes = files::readFile(file()).value();
  EXPECT_FALSE(bytes.contains(text::toGbk(kAdmin)));
  EXPECT_FALSE(bytes.contains(InitialAdminDigest().toLatin1()));

  // The next sign-in window only reads.
  PrepareUsersFile();
  EXPECT_EQ(state().UserNames, QStringList{kAdmin});
  EXPECT_EQ(files::readFile(file()).value(), bytes);
}

// An empty after means the plain text must equal the planted content exactly.
TEST_F(UsersFileTest, PreparationOfExistingFiles) {
  const QString admin = crlf({u'[' + kAdmin + u']', QStringLiteral("口令=") + InitialAdminDigest()});
  const struct {
    const char* what;
    QString content;
    QStringList names;
    QString after;  // empty: as before
  } rows[] = {
      {"only 分类信息", crlf({QStringLiteral("[分类信息]"), QStringLiteral("类=1")}), {kAdmin},
       crlf({QStringLiteral("[分类信息]"), QStringLiteral("类=1")}) + admin},
      {"分类信息 first",
       crlf({QStringLiteral("[分类信息]"), QStringLiteral("[张三]"), QStringLiteral("口令=z"), QStringLiteral("[李四]")}),
       {QStringLiteral("张三"), QStringLiteral("李四")}, {}},
      {"分类信息 twice", crlf({QStringLiteral("[分类信息]"), QStringLiteral("[甲]"), QStringLiteral("[分类信息]")}),
       {QStringLiteral("甲"), QStringLiteral("分类信息")}, {}},
  };
  // plant overwrites the file each round, so the rows do not depend on one another.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // In the last row only the first [分类信息] header is skipped; the second one is listed as a user.
    plant(r.content);
    PrepareUsersFile();
    EXPECT_EQ(state().UserNames, r.names);
    EXPECT_EQ(plain(), r.after.isEmpty() ? r.content : r.after);
  }
}

// A file written under another pass phrase (a restore from another installation) is never
// overwritten: the administrator is listed but cannot sign in.
TEST_F(UsersFileTest, FileUnderAnotherPassPhraseIsLeftAsItIs) {
  // Enciphered under a phrase one character longer, so the installation's phrase cannot read it.
  plant(crlf({QStringLiteral("[张三]"), QStringLiteral("口令=z")}), UsersFilePassPhrase() + u'x');
  const QByteArray before = files::readFile(file()).value();
  PrepareUsersFile();
  EXPECT_EQ(state().UserNames, QStringList{kAdmin});
  // An empty digest means the administrator cannot sign in, and the unchanged bytes show that
  // preparation wrote nothing.
  EXPECT_EQ(ReadUserPassword(kAdmin), QString());
  EXPECT_EQ(files::readFile(file()).value(), before);
}

// What stands in the users file's place is never waited on nor read whole, and nothing is
// written over it: the sign-in lists only 超级管理员, who cannot sign in. A link to nothing
// is a missing file.
TEST_F(UsersFileTest, WhatIsNoUsersFileIsLeftAsItWas) {
  for (const test::HostileKind& k : test::kHostileKinds) {
    SCOPED_TRACE(k.what);
    // Each kind starts from fresh state, and whatever the previous round left at the path, file or
    // folder, is removed first.
    resetState();
    QFile::remove(file());
    QDir(file()).removeRecursively();
    ASSERT_TRUE(test::makeHostile(k.kind, file()));
    const QString before = test::describeEntry(file());
    PrepareUsersFile();
    EXPECT_EQ(state().UserNames, QStringList{kAdmin});
    // A link to nothing behaves as a missing file: the initial digest can be read afterwards. The
    // rest of the round expects an entry that cannot be used, so it is skipped.
    if (k.kind == test::Hostile::DanglingLink) {
      EXPECT_EQ(ReadUserPassword(kAdmin), InitialAdminDigest());
      continue;
    }
    // For every other kind no digest is read, a write is refused, and describeEntry shows the
    // entry exactly as it was before preparation.
    EXPECT_EQ(ReadUserPassword(kAdmin), QString());
    EXPECT_FALSE(WriteUserPassword(QStringLiteral("张三"), QStringLiteral("d")));
    EXPECT_EQ(test::describeEntry(file()), before);
  }
}

// A rewrite or restore killed in its last moment may leave its temporary beside the users
// file; preparing the users file clears it.
TEST_F(UsersFileTest, PreparationClearsTemporariesOfGoneProcesses) {
  // The child exits at once and is reaped, so its pid belongs to no running process, and the
  // temporary named after it counts as left by a gone process.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  plant(crlf({u'[' + kAdmin + u']', QStringLiteral("口令=d")}));  // nothing to write at the preparation
  const QString stale = run_.file(QStringLiteral("/.tarvano-%1-k3x").arg(gone));
  QFile f(stale);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // Because the planted file already lists the administrator, preparation has nothing to write, so
  // removing the stale name is its only change in the folder.
  PrepareUsersFile();
  EXPECT_FALSE(QFileInfo::exists(stale));
}

TEST_F(UsersFileTest, FolderThatCannotBeMadeEndsTheProgram) {
  // A regular file named blocker makes blocker/run impossible to create as a folder.
  QFile blocker(run_.file(QStringLiteral("/blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  files::setRunDirectory(run_.file(QStringLiteral("/blocker/run")));
  QStringList boxes;
  std::optional<int> ended;
  setMessageBoxResponder([&](const QString& text, int flags, const QString& title) {
    boxes << text + u'|' + QString::number(flags) + u'|' + title;  // no title of its own
    return int(kAnswerOk);
  });
  process::setEndRecorder([&](int code) { ended = code; });
  // A sentinel value: if it is still there after preparation, preparation stopped before loading
  // any names.
  state().UserNames = QStringList{QStringLiteral("untouched")};

  PrepareUsersFile();
  // One box with flags 16 and an empty title, then end code 0.
  EXPECT_EQ(boxes, QStringList{QStringLiteral("创建配置文件路径失败。|16|")});
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(state().UserNames, QStringList{QStringLiteral("untouched")});
}

TEST_F(UsersFileTest, RunDirectoryFormsGiveOneSeparatorBeforeTheFileName) {
  const struct {
    QString runDir, path;
  } rows[] = {
      {run_.path() + QStringLiteral("/"), run_.path() + QStringLiteral("/system.dat")},
      {run_.path() + QStringLiteral("\\"), run_.path() + QStringLiteral("\\system.dat")},
      {run_.path() + QStringLiteral("/new/levels"), run_.path() + QStringLiteral("/new/levels\\system.dat")},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.runDir.toStdString());
    files::setRunDirectory(r.runDir);
    PrepareUsersFile();
    EXPECT_EQ(UsersFilePath(), r.path);
    EXPECT_EQ(state().UserNames, QStringList{kAdmin});
    EXPECT_TRUE(files::exists(r.path));
  }
}

// One section per name in other letter case reaches it; two sections stay apart.
TEST_F(UsersFileTest, LetterCaseOfUserNames) {
  const QString single = crlf({QStringLiteral("[Admin]"), QStringLiteral("口令=a"), QStringLiteral("[张三]"),
                               QStringLiteral("口令=z")});
  plant(single);
  PrepareUsersFile();
  // Only one section matches regardless of case, so "ADMIN" reaches [Admin], and the write keeps
  // the header as spelled in the file.
  EXPECT_EQ(ReadUserPassword(QStringLiteral("ADMIN")), QStringLiteral("a"));
  EXPECT_TRUE(WriteUserPassword(QStringLiteral("admin"), QStringLiteral("b")));
  EXPECT_EQ(plain(), crlf({QStringLiteral("[Admin]"), QStringLiteral("口令=b"), QStringLiteral("[张三]"),
                           QStringLiteral("口令=z")}));
  EXPECT_TRUE(DeleteUser(QStringLiteral("aDmIn")));
  EXPECT_EQ(plain(), crlf({QStringLiteral("[张三]"), QStringLiteral("口令=z")}));

  const QString upper = crlf({QStringLiteral("[Admin]"), QStringLiteral("口令=upper")});
  const QString lower = crlf({QStringLiteral("[admin]"), QStringLiteral("口令=lower")});
  // With both [Admin] and [admin] present, the exact spelling picks the section: "admin" reads
  // lower and "Admin" reads upper.
  plant(upper + lower);
  EXPECT_EQ(ReadUserPassword(QStringLiteral("admin")), QStringLiteral("lower"));
  EXPECT_EQ(ReadUserPassword(QStringLiteral("Admin")), QStringLiteral("upper"));
  EXPECT_TRUE(WriteUserPassword(QStringLiteral("admin"), QStringLiteral("new")));
  EXPECT_EQ(plain(), upper + crlf({QStringLiteral("[admin]"), QStringLiteral("口令=new")}));
  EXPECT_TRUE(DeleteUser(QStringLiteral("admin")));
  EXPECT_EQ(plain(), upper);

  // Replanted, so this delete is checked separately from the one above; only the exactly spelled
  // section goes.
  plant(upper + lower);
  EXPECT_TRUE(DeleteUser(QStringLiteral("Admin")));
  EXPECT_EQ(plain(), lower);

}

// Every header that lists as "Bob" is Bob's: reading, writing and deleting by the listed
// name reach that section and never bob's, which differs only in letter case.
TEST_F(UsersFileTest, AListedNameReachesTheSectionThatProducedIt) {
  const QString bob = crlf({QStringLiteral("[bob]"), QStringLiteral("口令=lower")});
  // Per these expectations, blanks around the header or the name and extra brackets all list as
  // "Bob".
  for (const char* header : {"[Bob ]", "[ Bob]", " [Bob]", "[Bob] ", "[[Bob]]", "[B[o]b]"}) {
    SCOPED_TRACE(header);
    const QString own = crlf({QString::fromUtf8(header), QStringLiteral("口令=own")});
    // Both orders are tried, so a match on the first section alone would fail one of them.
    for (const bool ownFirst : {true, false}) {
      SCOPED_TRACE(ownFirst ? "Bob's section first" : "bob's section first");
      const auto content = [&](const QString& mine) { return ownFirst ? mine + bob : bob + mine; };
      plant(content(own));
      PrepareUsersFile();
      const QStringList listed =
          ownFirst ? QStringList{QStringLiteral("Bob"), QStringLiteral("bob")} : QStringList{QStringLiteral("bob"), QStringLiteral("Bob")};
      ASSERT_EQ(state().UserNames, listed);
      EXPECT_EQ(ReadUserPassword(QStringLiteral("Bob")), QStringLiteral("own"));
      EXPECT_EQ(ReadUserPassword(QStringLiteral("bob")), QStringLiteral("lower"));
      EXPECT_TRUE(WriteUserPassword(QStringLiteral("Bob"), QStringLiteral("new")));
      // The rewrite keeps the header text exactly as it was and changes only the digest line.
      EXPECT_EQ(plain(), content(crlf({QString::fromUtf8(header), QStringLiteral("口令=new")})));
      EXPECT_TRUE(DeleteUser(QStringLiteral("Bob")));
      EXPECT_EQ(plain(), bob);
    }
  }
}

// A name that would list as another (brackets, blanks around it) is refused: nothing is
// read, written or deleted, and the administrator keeps the one section that is his.
TEST_F(UsersFileTest, NamesThatWouldListAsAnotherAreRefused) {
  const QString admin = crlf({u'[' + kAdmin + u']', QStringLiteral("口令=a")});
  const QString bob = crlf({QStringLiteral("[Bob]"), QStringLiteral("口令=b")});
  const QStringList names = {u'[' + kAdmin, kAdmin + u']', u'[' + kAdmin + u']', u'[' + kAdmin + u'[',
                             QStringLiteral("Bob "), QStringLiteral(" Bob"), QStringLiteral("[Bob]")};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    plant(admin + bob);
    PrepareUsersFile();
    // Each refused name must touch nothing: no digest, no write, no delete, and the file text
    // unchanged.
    EXPECT_EQ(ReadUserPassword(name), QString());
    EXPECT_FALSE(WriteUserPassword(name, QStringLiteral("x")));
    EXPECT_FALSE(DeleteUser(name));
    EXPECT_EQ(plain(), admin + bob);
    // Both sections still load: the administrator and Bob.
    EXPECT_EQ(LoadUserNames(), 2);
  }
}

TEST_F(UsersFileTest, UserRoutines) {
  // 张三 has no 口令 line, and 李四's 口令 holds only blanks.
  plant(crlf({QStringLiteral("[张三]"), QStringLiteral("备注=x"), QStringLiteral("[李四]"), QStringLiteral("口令=  ")}));
  PrepareUsersFile();
  EXPECT_EQ(ReadUserPassword(QStringLiteral("张三")), QString());  // no 口令 line
  EXPECT_EQ(ReadUserPassword(QStringLiteral("李四")), QString());  // blank digest
  EXPECT_EQ(ReadUserPassword(QStringLiteral("王五")), QString());

  EXPECT_TRUE(WriteUserPassword(QStringLiteral("张三"), QStringLiteral("d1")));  // into the section
  EXPECT_TRUE(WriteUserPassword(QStringLiteral("王五"), QStringLiteral("d2")));  // a new section at the end
  // An empty digest is refused, and so is a name made only of blanks on the next line.
  EXPECT_FALSE(WriteUserPassword(QStringLiteral("赵六"), QString()));
  EXPECT_FALSE(WriteUserPassword(QStringLiteral(" "), QStringLiteral("d3")));
  EXPECT_FALSE(DeleteUser(QStringLiteral("赵六")));
  EXPECT_TRUE(DeleteUser(QStringLiteral("李四")));
  EXPECT_EQ(plain(), crlf({QStringLiteral("[张三]"), QStringLiteral("备注=x"), QStringLiteral("口令=d1"),
                           QStringLiteral("[王五]"), QStringLiteral("口令=d2")}));

  // A name without a digest at its position is skipped, like a blank one.
  SaveUsers({QStringLiteral("甲"), QStringLiteral(" "), QStringLiteral("乙")}, {QStringLiteral("a"), QStringLiteral("b")});
  // Three names: the two sections left after the edits above plus 甲, which comes after them in
  // file order.
  EXPECT_EQ(LoadUserNames(), 3);
  EXPECT_EQ(state().UserNames, (QStringList{QStringLiteral("张三"), QStringLiteral("王五"), QStringLiteral("甲")}));
}

// The empty string gives the MD5 of zero bytes, and "中文" checks that GBK bytes are hashed, not
// UTF-8.
TEST(PasswordDigest, Md5OfGbkBytesInLowerCaseHex) {
  EXPECT_EQ(PasswordDigest(QString()), QStringLiteral("d47674ac2c7e54972b55dccb0338e717"));
  EXPECT_EQ(PasswordDigest(QStringLiteral("731962")), QStringLiteral("6b5552cdea671700e110545dbc7ac8b6"));
  EXPECT_EQ(PasswordDigest(QStringLiteral("中文")), QStringLiteral("bc00257387d8e14a85035a22f9f04380"));
}

}  // namespace
}  // namespace tarvano
