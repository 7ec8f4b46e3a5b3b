// Profile files: reading, listing, writing and deleting sections and keys of an enciphered
// file, path normalisation and making folders. Content is checked deciphered, through the
// enciphered-file facility.
#include "accounts/profile.h"
#include "platform/cipher_file.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarvano {
namespace {

const QString kPhrase = QStringLiteral("口令文件");
const QString kDefault = QStringLiteral("缺省");

QString crlf(const QStringList& lines) {
  QString s;
  for (const QString& l : lines) s += l + QStringLiteral("\r\n");
  return s;
}

// A file with a bit of everything; the tables below name its lines by index.
const QStringList kBase = {
    QStringLiteral("[甲]"),       // 0
    QStringLiteral(" 名 = 旧"),   // 1  blanks around the key and after "="
    QStringLiteral("注释"),       // 2  no "=": passed over
    QStringLiteral("式=a = b"),   // 3  "=" inside the value
    QStringLiteral("空=  "),      // 4  value only blanks
    QStringLiteral("[乙]"),       // 5
    QStringLiteral("键=乙值"),    // 6
    QStringLiteral(" [丙]"),      // 7  ends 乙, and is found as 丙, the name it lists as
    QStringLiteral("别=丙值"),    // 8
    QStringLiteral("[Admin]"),    // 9
    QStringLiteral("口令=upper"), // 10
    QStringLiteral("[admin]"),    // 11
    QStringLiteral("口令=lower"), // 12
    QStringLiteral("[尾]"),       // 13
    QStringLiteral("甲=1"),       // 14
    QStringLiteral("Key=2"),      // 15
};

// kBase with `remove` lines at `at` replaced by `insert`.
struct Edit {
  int at = 0;
  int remove = 0;
  QStringList insert;
};

QString edited(const Edit& e) {
  QStringList lines = kBase;
  lines.remove(e.at, e.remove);
  for (qsizetype i = 0; i < e.insert.size(); ++i) lines.insert(e.at + i, e.insert[i]);
  return crlf(lines);
}

class ProfileTest : public ::testing::Test {
 protected:
  QString path() const { return dir_.filePath(QStringLiteral("p.ini")); }
  void plant(const QString& content) { ASSERT_TRUE(CipherFile::writeAll(path(), kPhrase, text::toGbk(content))); }
  QString plain() const {
    const auto c = CipherFile::readAll(path(), kPhrase);
    return c ? text::fromGbk(*c) : QStringLiteral("<unreadable>");
  }

  QTemporaryDir dir_;
};

TEST_F(ProfileTest, MissingAndEmptyFile) {
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "empty");
    const auto reset = [&] {
      QFile::remove(path());
      if (!missing) plant({});
    };
    QString p = path();

    reset();
    EXPECT_EQ(ReadProfileKey(p, kPhrase, QStringLiteral("节"), QStringLiteral("键"), kDefault), kDefault);
    EXPECT_EQ(files::exists(path()), !missing);  // reading never creates

    QStringList names{QStringLiteral("旧")};
    EXPECT_EQ(ListProfileSections(p, kPhrase, names), !missing);
    EXPECT_EQ(names, missing ? QStringList{QStringLiteral("旧")} : QStringList{});

    reset();
    EXPECT_TRUE(WriteProfileKey(p, kPhrase, QStringLiteral("节"), QStringLiteral("键"), QStringLiteral("值")));
    EXPECT_EQ(plain(), crlf({QStringLiteral("[节]"), QStringLiteral("键=值")}));

    reset();
    EXPECT_FALSE(DeleteProfileSection(p, kPhrase, QStringLiteral("节")));
    EXPECT_EQ(plain(), QString());  // left behind, empty
  }
}

TEST_F(ProfileTest, ReadingKeys) {
  plant(crlf(kBase));
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  } rows[] = {
      {u"甲", u"名", u" 旧"},          // key trimmed, value as it stands
      {u"甲", u" 名 ", u"缺省"},       // the requested key is not trimmed
      {u"甲", u"式", u"a = b"},
      {u"甲", u"空", u"缺省"},         // blank value counts as missing
      {u"甲", u"注释", u"缺省"},
      {u"甲", u"键", u"缺省"},         // 键 belongs to the next section
      {u"乙", u"键", u"乙值"},
      {u"乙", u"别", u"缺省"},         // " [丙]" ended 乙
      {u"丙", u"别", u"丙值"},         // and is found by the name it lists as
      {u"Admin", u"口令", u"upper"},
      {u"admin", u"口令", u"lower"},  // an exact header wins
      {u"ADMIN", u"口令", u"upper"},  // otherwise the first one in any letter case
      {u"尾", u"Key", u"2"},          // a key missing from the last section...
      {u"尾", u"key", u"缺省"},        // ...and key letter case counts
      {u"无", u"键", u"缺省"},
  };
  for (const auto& r : rows) {
    const QString section = QString::fromUtf16(r.section), key = QString::fromUtf16(r.key);
    SCOPED_TRACE(QString(section + u'/' + key).toStdString());
    QString p = path();
    EXPECT_EQ(ReadProfileKey(p, kPhrase, section, key, kDefault), QString::fromUtf16(r.expected));
  }
  QString p = path();
  EXPECT_EQ(ReadProfileKey(p, kPhrase, QStringLiteral("无"), QStringLiteral("键")), QString());
}

TEST_F(ProfileTest, ListingSections) {
  QString p = path();
  QStringList names;
  plant(crlf(kBase));
  ASSERT_TRUE(ListProfileSections(p, kPhrase, names));
  EXPECT_EQ(names, (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                                QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("尾")}));

  // Every bracket goes; a header is told by its characters, and "乚" and "塢" end in the
  // byte of "]" in GBK.
  plant(crlf({QStringLiteral("[]"), QStringLiteral("[[x]]"), QStringLiteral(" [ y ] "), QStringLiteral("[王乚]"),
              QStringLiteral("[塢"), QStringLiteral("x]"), QStringLiteral("[甲]"), QStringLiteral("[甲]")}));
  ASSERT_TRUE(ListProfileSections(p, kPhrase, names));
  EXPECT_EQ(names, (QStringList{QString(), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("王乚"),
                                QStringLiteral("甲"), QStringLiteral("甲")}));
}

TEST_F(ProfileTest, WritingKeys) {
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
    Edit expected;
  } rows[] = {
      {u"甲", u"名", u"新", {1, 1, {QStringLiteral(" 名 =新")}}},  // only what follows "=" changes
      {u"甲", u"名", u"a = b ", {1, 1, {QStringLiteral(" 名 =a = b ")}}},
      {u"甲", u"空", u"新", {4, 1, {QStringLiteral("空=新")}}},
      {u"甲", u"新键", u"v", {5, 0, {QStringLiteral("新键=v")}}},  // before the next header
      {u"乙", u"新", u"v", {7, 0, {QStringLiteral("新=v")}}},      // before " [丙]"
      {u"丙", u"别", u"v", {8, 1, {QStringLiteral("别=v")}}},
      {u"Admin", u"口令", u"x", {10, 1, {QStringLiteral("口令=x")}}},
      {u"admin", u"口令", u"x", {12, 1, {QStringLiteral("口令=x")}}},
      {u"ADMIN", u"口令", u"x", {10, 1, {QStringLiteral("口令=x")}}},
      {u"尾", u"新", u"3", {15, 0, {QStringLiteral("新=3")}}},  // in front of the file's last line
  };
  for (const auto& r : rows) {
    const QString section = QString::fromUtf16(r.section), key = QString::fromUtf16(r.key);
    SCOPED_TRACE(QString(section + u'/' + key).toStdString());
    plant(crlf(kBase));
    QString p = path();
    EXPECT_TRUE(WriteProfileKey(p, kPhrase, section, key, QString::fromUtf16(r.value)));
    EXPECT_EQ(plain(), edited(r.expected));
  }

  // A section whose header is the last line gets the key at the end.
  plant(crlf({QStringLiteral("[甲]"), QStringLiteral("键=1"), QStringLiteral("[尾]")}));
  QString p = path();
  EXPECT_TRUE(WriteProfileKey(p, kPhrase, QStringLiteral("尾"), QStringLiteral("键"), QStringLiteral("2")));
  EXPECT_EQ(plain(), crlf({QStringLiteral("[甲]"), QStringLiteral("键=1"), QStringLiteral("[尾]"), QStringLiteral("键=2")}));
}

TEST_F(ProfileTest, WritingRefusesBlankArgumentsWithoutOpening) {
  const QString ok = QStringLiteral("x"), blank = QStringLiteral(" \t ");
  const struct {
    QString path, section, key, value;
  } rows[] = {{path(), blank, ok, ok}, {path(), ok, blank, ok}, {path(), ok, ok, blank},
              {path(), ok, ok, QString()}, {blank, ok, ok, ok}};
  for (const auto& r : rows) {
    QString p = r.path;
    EXPECT_FALSE(WriteProfileKey(p, kPhrase, r.section, r.key, r.value));
    EXPECT_EQ(p, r.path);
    EXPECT_FALSE(files::exists(path()));  // an open would have created it
  }
}

TEST_F(ProfileTest, DeletingSections) {
  const struct {
    const char16_t* section;
    bool result;
    Edit expected;
  } rows[] = {
      {u"甲", true, {0, 5, {}}},  {u"乙", true, {5, 2, {}}},  // stops at " [丙]"
      {u"Admin", true, {9, 2, {}}}, {u"admin", true, {11, 2, {}}}, {u"ADMIN", true, {9, 2, {}}},
      {u"尾", true, {13, 3, {}}},  {u"丙", true, {7, 2, {}}},    {u"无", false, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(QString::fromUtf16(r.section).toStdString());
    plant(crlf(kBase));
    QString p = path();
    EXPECT_EQ(DeleteProfileSection(p, kPhrase, QString::fromUtf16(r.section)), r.result);
    EXPECT_EQ(plain(), edited(r.expected));
  }
}

// Lines that end in LF alone, or not at all, are never written here but may be met; an
// edit must not eat into the next line nor run a new line on from the last one.
TEST_F(ProfileTest, LinesWithoutCrLf) {
  QString p = path();
  plant(QStringLiteral("[甲]\n键=1\n[乙]\n"));
  EXPECT_TRUE(DeleteProfileSection(p, kPhrase, QStringLiteral("甲")));
  EXPECT_EQ(plain(), QStringLiteral("[乙]\n"));

  plant(QStringLiteral("[甲]\r\n键=1"));
  EXPECT_TRUE(WriteProfileKey(p, kPhrase, QStringLiteral("乙"), QStringLiteral("k"), QStringLiteral("v")));
  EXPECT_EQ(plain(), crlf({QStringLiteral("[甲]"), QStringLiteral("键=1"), QStringLiteral("[乙]"), QStringLiteral("k=v")}));

  plant(QStringLiteral("[甲]"));
  EXPECT_TRUE(WriteProfileKey(p, kPhrase, QStringLiteral("甲"), QStringLiteral("k"), QStringLiteral("v")));
  EXPECT_EQ(plain(), crlf({QStringLiteral("[甲]"), QStringLiteral("k=v")}));

  plant(QStringLiteral("[甲]\r\n键=1"));
  EXPECT_TRUE(WriteProfileKey(p, kPhrase, QStringLiteral("甲"), QStringLiteral("键"), QStringLiteral("2")));
  EXPECT_EQ(plain(), crlf({QStringLiteral("[甲]"), QStringLiteral("键=2")}));
}

TEST(ProfilePath, Normalisation) {
  const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const struct {
    QString in, out;
  } rows[] = {
      {QStringLiteral("a\\\\b\\c"), QStringLiteral("a\\b\\c")},
      {QStringLiteral("a\\\\\\b"), QStringLiteral("a\\\\b")},  // three become two
      {QStringLiteral("\\\\\\\\"), QStringLiteral("\\\\")},
      {QStringLiteral("\\\\srv\\f"), QStringLiteral("\\srv\\f")},
      {QStringLiteral("/tmp//x"), QStringLiteral("/tmp/x")},
      {QStringLiteral("/tmp/\\x"), QStringLiteral("/tmp/x")},
      {QStringLiteral("f.ini"), dataFolder + QStringLiteral("\\f.ini")},  // no separator at all
  };
  for (const auto& r : rows) EXPECT_EQ(NormalisedProfilePath(r.in), r.out) << r.in.toStdString();
}

TEST_F(ProfileTest, RoutinesLeaveTheNormalisedPathInTheCallersVariable) {
  const QString doubled = dir_.path() + QStringLiteral("\\\\p.ini");
  const QString single = dir_.path() + QStringLiteral("\\p.ini");
  QString p = doubled;
  EXPECT_TRUE(WriteProfileKey(p, kPhrase, QStringLiteral("甲"), QStringLiteral("k"), QStringLiteral("v")));
  EXPECT_EQ(p, single);
  EXPECT_EQ(plain(), crlf({QStringLiteral("[甲]"), QStringLiteral("k=v")}));
  p = doubled;
  EXPECT_EQ(ReadProfileKey(p, kPhrase, QStringLiteral("甲"), QStringLiteral("k")), QStringLiteral("v"));
  EXPECT_EQ(p, single);
  p = doubled;
  QStringList names;
  EXPECT_TRUE(ListProfileSections(p, kPhrase, names));
  EXPECT_EQ(p, single);
  p = doubled;
  EXPECT_TRUE(DeleteProfileSection(p, kPhrase, QStringLiteral("甲")));
  EXPECT_EQ(p, single);
}

TEST_F(ProfileTest, EnsureDirectory) {
  const QString root = dir_.path();
  QFile file(root + QStringLiteral("/file"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const struct {
    QString folder;
    bool result;
    QStringList made;  // below root
  } rows[] = {
      {root + QStringLiteral("/a/b/c"), true, {QStringLiteral("a"), QStringLiteral("a/b"), QStringLiteral("a/b/c")}},
      {root + QStringLiteral("\\d\\e\\f"), true, {QStringLiteral("d/e/f")}},
      {root + QStringLiteral("/g/h/"), true, {QStringLiteral("g/h")}},
      {root, true, {}},
      {root + QStringLiteral("/file/x/y"), false, {}},  // a level that cannot be made
      {QStringLiteral("\\tarvano-no-such-level\\x"), false, {}},  // the empty first level
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.folder.toStdString());
    EXPECT_EQ(EnsureDirectory(r.folder), r.result);
    for (const QString& made : r.made) EXPECT_TRUE(files::isDirectory(root + u'/' + made)) << made.toStdString();
  }
  EXPECT_FALSE(files::exists(QStringLiteral("/tarvano-no-such-level")));
  EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("g")}));
}

}  // namespace
}  // namespace tarvano
