// Whole-file writes: atomic, the mode a file gets, and temporary files.
#include "platform/files.h"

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
// writer's process number; the next write into the folder removes those of processes that are
// gone, and the ones that earlier builds left behind.
TEST(Files, TemporariesOfProcessesThatAreGoneAreRemovedWhenTheFolderIsNextWritten) {
  QTemporaryDir dir;
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const QString alive = QStringLiteral(".tarvano-1-k3x");  // pid 1 never goes away
  const QString ours = QStringLiteral(".tarvano-%1-a1").arg(::getpid());
  for (const QString& name : {QStringLiteral(".tarvano-%1-zz9").arg(gone), QStringLiteral(".tarvano-Ab3dE9"), alive,
                              ours, QStringLiteral(".tarvano")}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(files::writeFile(dir.filePath(QStringLiteral("print.html")), "page"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({QStringLiteral(".tarvano"), alive, ours, QStringLiteral("print.html")}));
}

TEST(Files, AWriteThatCannotHappenReportsItAndLeavesNothing) {
  QTemporaryDir dir;
  EXPECT_FALSE(files::writeFile(dir.path() + QStringLiteral("/missing/page.html"), "x"));
  EXPECT_FALSE(files::exists(dir.path() + QStringLiteral("/missing")));
  EXPECT_FALSE(files::copyFile(dir.path() + QStringLiteral("/none"), dir.path() + QStringLiteral("/copy")));
  EXPECT_FALSE(files::exists(dir.path() + QStringLiteral("/copy")));
}
