// The enciphered-file facility: pass phrase, damage, atomic write-back, line editing.
#include "platform/cipher_file.h"
#include "platform/files.h"
#include "tests/support/hostile_files.h"
#include "tests/support/kill_loop.h"
#include "tests/support/kill_seed.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tarvano {
namespace {

const QString kPhrase = QStringLiteral("钥匙");

class CipherFileTest : public ::testing::Test {
 protected:
  QString path() const { return dir_.filePath(QStringLiteral("f.dat")); }
  QByteArray onDisk() const { return files::readFile(path()).value_or("<missing>"); }
  void putOnDisk(const QByteArray& bytes) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  QTemporaryDir dir_;
};

// Every way in must refuse a file it cannot read, and leave it exactly as it was.
void expectRefusedAndUntouched(const QString& path, const QString& phrase, const QByteArray& before) {
  CipherFile f;
  EXPECT_FALSE(f.open(path, phrase, CipherFile::Mode::Read));
  EXPECT_FALSE(f.open(path, phrase, CipherFile::Mode::ReadWrite));
  EXPECT_FALSE(CipherFile::writeAll(path, phrase, "overwritten\r\n"));
  EXPECT_EQ(files::readFile(path).value_or("<missing>"), before);
}

TEST_F(CipherFileTest, OpensOnlyWithThePassPhraseItWasWrittenWith) {
  const QByteArray content = "[甲]\r\n口令=abc\r\n";
  ASSERT_TRUE(CipherFile::writeAll(path(), kPhrase, content));
  const QByteArray enciphered = onDisk();
  EXPECT_FALSE(enciphered.contains("abc"));

  for (const QString& other : {QStringLiteral("钥"), QString(), QStringLiteral("钥匙 ")}) {
    SCOPED_TRACE(other.toStdString());
    expectRefusedAndUntouched(path(), other, enciphered);
  }
  EXPECT_EQ(CipherFile::readAll(path(), kPhrase), content);
}

TEST_F(CipherFileTest, DamagedOrCutFileFailsToOpenAndIsNotRewritten) {
  ASSERT_TRUE(CipherFile::writeAll(path(), kPhrase, "[甲]\r\n口令=abc\r\n[乙]\r\n口令=def\r\n"));
  const QByteArray good = onDisk();
  const qsizetype n = good.size();
  // Offsets: magic, version, cost (a changed one and an absurd one), salt, nonce, cipher, tag.
  const struct {
    const char* what;
    qsizetype at;
    int bit;
  } flips[] = {{"magic", 0, 0},     {"version", 4, 1},     {"opslimit", 5, 0}, {"memlimit", 12, 7},
               {"salt", 20, 3},     {"nonce", 40, 5},      {"cipher", 53, 0},  {"tag", n - 1, 6}};
  for (const auto& flip : flips) {
    SCOPED_TRACE(flip.what);
    QByteArray bad = good;
    bad[flip.at] = char(bad[flip.at] ^ (1 << flip.bit));
    putOnDisk(bad);
    expectRefusedAndUntouched(path(), kPhrase, bad);
  }
  for (const qsizetype keep : {n - 1, n - 16, qsizetype(53 + 15), qsizetype(29), qsizetype(3), qsizetype(0)}) {
    SCOPED_TRACE(keep);
    putOnDisk(good.first(keep));
    expectRefusedAndUntouched(path(), kPhrase, good.first(keep));
  }
  putOnDisk(good + 'x');
  expectRefusedAndUntouched(path(), kPhrase, good + 'x');
}

TEST_F(CipherFileTest, MissingFileFailsToReadAndIsCreatedForWriting) {
  CipherFile f;
  EXPECT_FALSE(f.open(path(), kPhrase, CipherFile::Mode::Read));
  EXPECT_FALSE(files::exists(path()));

  ASSERT_TRUE(f.open(path(), kPhrase, CipherFile::Mode::ReadWrite));
  EXPECT_TRUE(files::exists(path()));  // before the close
  EXPECT_TRUE(f.atEnd());
  EXPECT_TRUE(f.close());
  EXPECT_EQ(CipherFile::readAll(path(), kPhrase), QByteArray());

  // No folder to make it in: the open fails, not the close.
  EXPECT_FALSE(f.open(dir_.filePath(QStringLiteral("no/f.dat")), kPhrase, CipherFile::Mode::ReadWrite));
}

// Enciphered or not, the users file is nobody else's business.
TEST_F(CipherFileTest, OnlyItsOwnerMayReadTheFileFromCreationOnAndAfterEveryRewrite) {
  const auto mode = [this] {
    struct stat st {};
    ::stat(QFile::encodeName(path()).constData(), &st);
    return st.st_mode & 07777;
  };
  CipherFile f;
  ASSERT_TRUE(f.open(path(), kPhrase, CipherFile::Mode::ReadWrite));
  EXPECT_EQ(mode(), 0600u) << "created";
  ASSERT_TRUE(f.insertLine("[用户]"));
  ASSERT_TRUE(f.close());
  EXPECT_EQ(mode(), 0600u) << "written back";
  ::chmod(QFile::encodeName(path()).constData(), 0644);  // as earlier builds made it
  ASSERT_TRUE(CipherFile::writeAll(path(), kPhrase, "[用户]\r\n"));
  EXPECT_EQ(mode(), 0600u) << "rewritten";
}

TEST_F(CipherFileTest, LinesPositionsInsertionsAndDeletions) {
  ASSERT_TRUE(CipherFile::writeAll(path(), kPhrase, "a\r\nbc\nlast"));
  CipherFile f;
  ASSERT_TRUE(f.open(path(), kPhrase, CipherFile::Mode::ReadWrite));
  EXPECT_EQ(f.readLine(), "a");
  EXPECT_EQ(f.position(), 3);
  EXPECT_EQ(f.readLine(), "bc");  // LF alone ends a line too
  EXPECT_EQ(f.position(), 6);
  EXPECT_EQ(f.readLine(), "last");  // no line end at all
  EXPECT_TRUE(f.atEnd());

  f.seek(3);
  f.insertLine("nw");
  EXPECT_EQ(f.position(), 3 + 2 + 2);
  f.deleteBytes(3);  // "bc\n"
  f.seekEnd();
  f.insertLine("z");
  f.seek(1000);
  EXPECT_TRUE(f.atEnd());
  f.seek(-5);
  EXPECT_EQ(f.position(), 0);
  f.deleteBytes(1);
  f.seek(f.position() + 1000);
  f.deleteBytes(1000);  // at the end: nothing to delete
  ASSERT_TRUE(f.close());
  EXPECT_EQ(CipherFile::readAll(path(), kPhrase), "\r\nnw\r\nlastz\r\n");

  // Read mode never changes the file.
  const QByteArray before = onDisk();
  ASSERT_TRUE(f.open(path(), kPhrase, CipherFile::Mode::Read));
  EXPECT_FALSE(f.insertLine("x"));
  EXPECT_FALSE(f.deleteBytes(1));
  EXPECT_TRUE(f.close());
  EXPECT_EQ(onDisk(), before);
}

TEST_F(CipherFileTest, WritesBackOnlyAfterAChangeKeepingTheSalt) {
  ASSERT_TRUE(CipherFile::writeAll(path(), kPhrase, "x\r\ny\r\n"));
  const QByteArray before = onDisk();
  {
    CipherFile f;
    ASSERT_TRUE(f.open(path(), kPhrase, CipherFile::Mode::ReadWrite));
    while (!f.atEnd()) f.readLine();
    f.seek(0);
    f.deleteBytes(0);
  }
  EXPECT_EQ(onDisk(), before);  // a rewrite would carry a fresh nonce

  ASSERT_TRUE(CipherFile::writeAll(path(), kPhrase, "x\r\ny\r\n"));
  const QByteArray after = onDisk();
  EXPECT_NE(after, before);
  EXPECT_EQ(after.first(29), before.first(29));  // format, cost and salt stay
  EXPECT_EQ(CipherFile::readAll(path(), kPhrase), "x\r\ny\r\n");
}

// What stands in the file's place is refused at once in every mode, never read whole nor
// replaced. A link to nothing is a missing file: reading fails, writing creates the file.
TEST_F(CipherFileTest, WhatIsNoEncipheredFileIsRefusedAndLeftAsItWas) {
  for (const test::HostileKind& k : test::kHostileKinds) {
    SCOPED_TRACE(k.what);
    const QString path = dir_.filePath(QStringLiteral("kind%1.dat").arg(int(k.kind)));
    ASSERT_TRUE(test::makeHostile(k.kind, path));
    const QString before = test::describeEntry(path);
    CipherFile f;
    EXPECT_FALSE(f.open(path, kPhrase, CipherFile::Mode::Read));
    EXPECT_EQ(CipherFile::readAll(path, kPhrase), std::nullopt);
    if (k.kind == test::Hostile::DanglingLink) {
      EXPECT_TRUE(CipherFile::writeAll(path, kPhrase, "x\r\n"));
      EXPECT_EQ(CipherFile::readAll(path, kPhrase), QByteArray("x\r\n"));
      continue;
    }
    EXPECT_FALSE(f.open(path, kPhrase, CipherFile::Mode::ReadWrite));
    EXPECT_FALSE(CipherFile::writeAll(path, kPhrase, "x\r\n"));
    EXPECT_EQ(test::describeEntry(path), before);
  }
}

// Content that would make a file over the limit is not written, so the program never writes
// a file it would then refuse to read; the file keeps what it held.
TEST_F(CipherFileTest, ContentOverTheLimitIsNotWritten) {
  ASSERT_TRUE(CipherFile::writeAll(path(), kPhrase, "small\r\n"));
  const QByteArray before = onDisk();
  EXPECT_FALSE(CipherFile::writeAll(path(), kPhrase, QByteArray(CipherFile::kMaxFileBytes, 'x')));
  EXPECT_EQ(onDisk(), before);
  const QByteArray fits(CipherFile::kMaxFileBytes - before.size() + 7, 'x');  // the file then is exactly the limit
  ASSERT_TRUE(CipherFile::writeAll(path(), kPhrase, fits));
  EXPECT_EQ(QFileInfo(path()).size(), CipherFile::kMaxFileBytes);
  EXPECT_EQ(CipherFile::readAll(path(), kPhrase), fits);
}

// A child rewrites the file over and over and is killed at random moments, each after at
// least one rewrite completed: the file must always open, holding one of the two contents
// the child alternates between, and once the folder is next written no temporary file of the
// dead children is left.
TEST_F(CipherFileTest, KillDuringRewriteLeavesOldOrNewContent) {
  files::setRunDirectory(dir_.path());  // temporaries are cleared only in the program's folders
  const QByteArray a = QByteArray("[甲]\r\n口令=1\r\n").repeated(20000);
  const QByteArray b = QByteArray("[乙]\r\n口令=2\r\n").repeated(20000);
  ASSERT_TRUE(CipherFile::writeAll(path(), kPhrase, a));  // derives the key before the fork
  int i = 0;
  const int rounds = 30;
  const long rewrites = testing::killRepeatedly(
      testing::killSeed("users-file rewrite"), rounds,
      [&] { return CipherFile::writeAll(path(), kPhrase, ++i % 2 ? b : a); },
      [&](int round) {
        SCOPED_TRACE(round);
        const auto content = CipherFile::readAll(path(), kPhrase);
        ASSERT_TRUE(content.has_value());
        EXPECT_TRUE(*content == a || *content == b);
      });
  std::printf("%ld rewrites completed between %d kills\n", rewrites, rounds);
  EXPECT_GE(rewrites, rounds);
  ASSERT_TRUE(CipherFile::writeAll(path(), kPhrase, a));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("f.dat")});
  files::setRunDirectory({});
}

}  // namespace
}  // namespace tarvano
