// Whole-file writes: atomic, and a replaced file keeps its permissions.
#include "platform/files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarvano;

namespace {
mode_t modeOf(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 07777;
}
}  // namespace

TEST(Files, AReplacedFileKeepsItsPermissionsAndANewOneIsReadable) {
  QTemporaryDir dir;
  const QString secret = dir.path() + QStringLiteral("/system.dat");
  ASSERT_TRUE(files::writeFile(secret, "old"));
  EXPECT_EQ(modeOf(secret), mode_t(0644));
  ::chmod(QFile::encodeName(secret).constData(), 0600);
  ASSERT_TRUE(files::writeFile(dir.path() + QStringLiteral("\\system.dat"), "new"));  // "\" is a separator too
  EXPECT_EQ(modeOf(secret), mode_t(0600));
  EXPECT_EQ(files::readFile(secret).value_or(QByteArray()), QByteArray("new"));
}

TEST(Files, AWriteThatCannotHappenReportsItAndLeavesNothing) {
  QTemporaryDir dir;
  EXPECT_FALSE(files::writeFile(dir.path() + QStringLiteral("/missing/page.html"), "x"));
  EXPECT_FALSE(files::exists(dir.path() + QStringLiteral("/missing")));
  EXPECT_FALSE(files::copyFile(dir.path() + QStringLiteral("/none"), dir.path() + QStringLiteral("/copy")));
  EXPECT_FALSE(files::exists(dir.path() + QStringLiteral("/copy")));
}
