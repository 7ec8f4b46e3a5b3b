// Plain settings files: setting one key keeps every other byte of the file.
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "tests/support/hostile_files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvano;

namespace {

QByteArray gbk(const char* utf8) { return text::toGbk(QString::fromUtf8(utf8)); }

}  // namespace

TEST(IniFile, SettingAKeyKeepsTheOtherLines) {
  struct Case {
    const char* what;
    const char* before;
    const char* after;
  } cases[] = {
      {"empty file", "", "[设置]\r\n状态条=隐藏\r\n"},
      {"key replaced in place, other keys and sections kept",
       "; 注释\r\n[其他]\r\n状态条=可见\r\n[设置]\r\n宽度=10\r\n状态条=可见\r\n高度=3\r\n",
       "; 注释\r\n[其他]\r\n状态条=可见\r\n[设置]\r\n宽度=10\r\n状态条=隐藏\r\n高度=3\r\n"},
      {"section and key found with blanks around them", "[ 设置 ]\n  状态条 =x\n",
       "[ 设置 ]\n状态条=隐藏\n"},
      {"key added at the end of its section, before the blank line and the next section",
       "[设置]\n宽度=10\n\n[其他]\na=1\n", "[设置]\n宽度=10\n状态条=隐藏\r\n\n[其他]\na=1\n"},
      {"section added after a last line without its line end", "[其他]\na=1", "[其他]\na=1\r\n[设置]\r\n状态条=隐藏\r\n"},
      {"key added to a last section whose last line has no line end", "[设置]\n宽度=10",
       "[设置]\n宽度=10\r\n状态条=隐藏\r\n"},
      {"a key of the same name in another section is left alone", "[其他]\n状态条=可见\n",
       "[其他]\n状态条=可见\n[设置]\r\n状态条=隐藏\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini::withKey(gbk(c.before), QStringLiteral("设置"), QStringLiteral("状态条"), QStringLiteral("隐藏")),
              gbk(c.after))
        << c.what;
}

TEST(IniFile, LetterCaseOfAsciiNamesIsDisregarded) {
  EXPECT_EQ(ini::withKey("[Settings]\r\nStatusBar=1\r\n", QStringLiteral("settings"), QStringLiteral("statusbar"),
                         QStringLiteral("0")),
            QByteArray("[Settings]\r\nstatusbar=0\r\n"));
}

TEST(IniFile, OtherBytesOfTheFileSurviveEvenWhenTheyAreNotText) {
  // A line that is not valid GBK, and a GBK character whose second byte is "]".
  const QByteArray odd = QByteArray("\xff\xfe\x80\r\n") + gbk("[设置]\r\nx=") + QByteArray("\x81\x5d") + "\r\n";
  EXPECT_EQ(ini::withKey(odd, QStringLiteral("设置"), QStringLiteral("y"), QStringLiteral("1")),
            QByteArray("\xff\xfe\x80\r\n") + gbk("[设置]\r\nx=") + QByteArray("\x81\x5d") + "\r\ny=1\r\n");
}

TEST(IniFile, WriteKeyCreatesOrUpdatesTheFileAndReportsFailure) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/set.ini");
  ASSERT_TRUE(ini::writeKey(path, QStringLiteral("设置"), QStringLiteral("状态条"), QStringLiteral("隐藏")));
  ASSERT_TRUE(ini::writeKey(path, QStringLiteral("设置"), QStringLiteral("状态条"), QStringLiteral("可见")));
  EXPECT_EQ(files::readFile(path).value_or(QByteArray()), gbk("[设置]\r\n状态条=可见\r\n"));
  // A folder in the file's place cannot be replaced, and a missing folder cannot take a file.
  const QString folder = dir.path() + QStringLiteral("/folder.ini");
  ASSERT_TRUE(QDir().mkdir(folder));
  EXPECT_FALSE(ini::writeKey(folder, QStringLiteral("设置"), QStringLiteral("状态条"), QStringLiteral("隐藏")));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_FALSE(ini::writeKey(dir.path() + QStringLiteral("/missing/set.ini"), QStringLiteral("设置"),
                             QStringLiteral("状态条"), QStringLiteral("隐藏")));
}

// 查看>状态栏 writes set.ini: what stands in its place is neither waited on nor read whole,
// and is left as it was. A link to nothing is a missing file, and the setting takes its name.
TEST(IniFile, WhatIsNoSettingsFileIsNotReadNorReplaced) {
  QTemporaryDir dir;
  int n = 0;
  for (const test::HostileKind& k : test::kHostileKinds) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QString::number(++n)));
    const QString path = dir.path() + QStringLiteral("/%1/set.ini").arg(n);
    ASSERT_TRUE(test::makeHostile(k.kind, path));
    const QString before = test::describeEntry(path);
    const bool written =
        ini::writeKey(path, QStringLiteral("设置"), QStringLiteral("状态条"), QStringLiteral("隐藏"));
    if (k.kind == test::Hostile::DanglingLink) {
      EXPECT_TRUE(written);
      EXPECT_EQ(files::readFile(path).value_or(QByteArray()), gbk("[设置]\r\n状态条=隐藏\r\n"));
    } else {
      EXPECT_FALSE(written);
      EXPECT_EQ(test::describeEntry(path), before);
    }
    // Nothing but set.ini itself: no temporary, no file at a link's far end.
    EXPECT_EQ(QDir(dir.path() + u'/' + QString::number(n)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("set.ini")});
  }
  // One byte over the limit is no settings file either.
  const QString big = dir.filePath(QStringLiteral("big.ini"));
  ASSERT_TRUE(files::writeFile(big, QByteArray(ini::kMaxFileBytes + 1, ';')));
  EXPECT_FALSE(ini::writeKey(big, QStringLiteral("设置"), QStringLiteral("状态条"), QStringLiteral("隐藏")));
  EXPECT_EQ(QFileInfo(big).size(), ini::kMaxFileBytes + 1);
}
