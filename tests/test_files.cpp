// Whole-file writes: atomic, the mode a file gets, and temporary files.
#include "platform/files.h"
#include "tests/support/hostile_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarvano;

namespace {
mode_t modeOf(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 07777;
}
}  // namespace

TEST(Files, ANewFileIsReadableAReplacedOneKeepsItsModeAndOwnerOnlyMeans0600) {
  QTemporaryDir dir;
  struct Case {
    const char* what;
    mode_t before;  // 0: no file yet
    files::Access access;
    mode_t after;
  } cases[] = {
      {"new", 0, files::Access::Keep, 0644},
      {"replaced private", 0600, files::Access::Keep, 0600},
      {"replaced odd", 0640, files::Access::Keep, 0640},
      {"new, owner only", 0, files::Access::OwnerOnly, 0600},
      {"replaced readable, owner only", 0644, files::Access::OwnerOnly, 0600},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QStringLiteral("/f%1.dat").arg(++n);
    if (c.before) {
      ASSERT_TRUE(files::writeFile(dir.path() + name, "old"));
      ::chmod(QFile::encodeName(dir.path() + name).constData(), c.before);
    }
    // "\" is a separator too.
    ASSERT_TRUE(files::writeFile(dir.path() + QString(name).replace(u'/', u'\\'), "new", c.access));
    EXPECT_EQ(modeOf(dir.path() + name), c.after);
    EXPECT_EQ(files::readFile(dir.path() + name).value_or(QByteArray()), QByteArray("new"));
  }
}

// A temporary file is named only for the moment before it replaces its target, and carries its
// writer's process number; the next write into one of the program's folders removes those of
// processes that are gone, and the ones that earlier builds left behind, and nothing else. In
// any other folder every name is the user's.
TEST(Files, TemporariesOfProcessesThatAreGoneAreRemovedOnlyInTheProgramsFolders) {
  QTemporaryDir run, elsewhere;
  files::setRunDirectory(run.path() + QStringLiteral("/"));
  ASSERT_TRUE(QDir(run.path()).mkdir(QStringLiteral("客户")));
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const QString stale = QStringLiteral(".tarvano-%1-zz9").arg(gone);
  const QStringList earlier = {QStringLiteral(".tarvano-Ab3dE9"), QStringLiteral(".restore-x7Km2Q")};
  const QStringList kept = {
      QStringLiteral(".tarvano"),
      QStringLiteral(".tarvano-1-k3x"),  // pid 1 never goes away
      QStringLiteral(".tarvano-%1-a1").arg(::getpid()),
      QStringLiteral(".tarvano-notes"),
      QStringLiteral(".tarvano-%1-zz9.bak").arg(gone),
      QStringLiteral(".tarvano-%1-ZZ9").arg(gone),
      QStringLiteral(".tarvano-0%1-zz9").arg(gone),
      QStringLiteral(".tarvano-%1-").arg(gone),
      QStringLiteral(".tarvano-Ab3dE"),
      QStringLiteral(".tarvano-Ab3dE9x"),
      QStringLiteral(".restore-notes"),
      QStringLiteral(".restore-%1-zz9").arg(gone),
  };
  for (const QString& folder : QStringList{run.path(), run.path() + QStringLiteral("/客户"), elsewhere.path()}) {
    SCOPED_TRACE(folder.toStdString());
    for (const QString& name : kept + earlier + QStringList{stale}) {
      QFile f(folder + u'/' + name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Reached through "\" and a doubled separator, it is still the same folder.
    ASSERT_TRUE(files::writeFile(QString(folder).replace(u'/', u'\\') + QStringLiteral("\\\\print.html"), "page"));
    const bool own = folder != elsewhere.path();
    QStringList expected = kept + QStringList{QStringLiteral("print.html")};
    if (!own) expected << earlier << stale;
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
  }
  files::setRunDirectory({});
}

// A pipe would hang the read, /dev/zero would fill the memory, a huge file would take it too:
// only a regular file within the limit of its kind is read, and nothing is waited on.
TEST(Files, OnlyARegularFileWithinItsLimitIsRead) {
  QTemporaryDir dir;
  for (const test::HostileKind& k : test::kHostileKinds) {
    SCOPED_TRACE(k.what);
    const QString path = dir.filePath(QStringLiteral("kind%1").arg(int(k.kind)));
    ASSERT_TRUE(test::makeHostile(k.kind, path));
    const QString before = test::describeEntry(path);
    files::ReadFailure failure{};
    EXPECT_EQ(files::readFile(path, files::kMaxReadBytes, &failure), std::nullopt);
    EXPECT_EQ(failure, k.kind == test::Hostile::DanglingLink ? files::ReadFailure::CannotOpen
                       : k.kind == test::Hostile::Sparse2GiB ? files::ReadFailure::TooLarge
                                                             : files::ReadFailure::NotAFile);
    EXPECT_EQ(test::describeEntry(path), before);
  }

  const QString file = dir.filePath(QStringLiteral("ten"));
  ASSERT_TRUE(files::writeFile(file, "0123456789"));
  ASSERT_EQ(::symlink("ten", QFile::encodeName(dir.filePath(QStringLiteral("link"))).constData()), 0);
  EXPECT_EQ(files::readFile(file, 10), QByteArray("0123456789"));
  EXPECT_EQ(files::readFile(dir.filePath(QStringLiteral("link")), 10), QByteArray("0123456789"));
  files::ReadFailure failure{};
  EXPECT_EQ(files::readFile(file, 9, &failure), std::nullopt);
  EXPECT_EQ(failure, files::ReadFailure::TooLarge);
  EXPECT_EQ(files::readFile(dir.filePath(QStringLiteral("missing")), 10, &failure), std::nullopt);
  EXPECT_EQ(failure, files::ReadFailure::CannotOpen);
}

TEST(Files, AWriteThatCannotHappenReportsItAndLeavesNothing) {
  QTemporaryDir dir;
  EXPECT_FALSE(files::writeFile(dir.path() + QStringLiteral("/missing/page.html"), "x"));
  EXPECT_FALSE(files::exists(dir.path() + QStringLiteral("/missing")));
  EXPECT_FALSE(files::copyFile(dir.path() + QStringLiteral("/none"), dir.path() + QStringLiteral("/copy")));
  EXPECT_FALSE(files::exists(dir.path() + QStringLiteral("/copy")));
}
