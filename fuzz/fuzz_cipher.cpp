// The enciphered-file reader under arbitrary bytes. The first input byte chooses what the
// rest is:
// - odd: an enciphered file as found on disk. It must fail to open or open cleanly, and a
//   file that fails to open must be left byte for byte as it was, in either open mode.
// - even: plain content. It is enciphered, read back line by line (the lines and their
//   ends must give the content again) and edited at a place the content chooses; the file
//   must then hold exactly the edited content. The same enciphered file, copied afresh
//   for each, then goes through the profile routines with section, key and value texts cut
//   from the content (GBK): reading and listing leave it as it was, a key written reads
//   back, and deleting a section takes out exactly one listed section.
// The key derivation (tens of milliseconds) would swamp everything else, so the target
// derives one key at start and gives every enciphered input that key's cost parameters and
// salt; magic, version, nonce, ciphertext and tag are the fuzzer's.
#include "accounts/profile.h"
#include "platform/cipher_file.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>

using tarvano::CipherFile;

namespace {

constexpr qsizetype kKeyFieldsFrom = 5, kKeyFieldsTo = 29;  // cost parameters and salt

struct Setup {
  Setup() {
    if (!CipherFile::writeAll(path, phrase, {})) __builtin_trap();
    header = tarvano::files::readFile(path).value().first(kKeyFieldsTo);
  }
  // Every rewrite is synced to the disk; on a memory file system that costs nothing.
  QTemporaryDir dir{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tarvano-fuzz-XXXXXX")
                                                               : QDir::tempPath() + QStringLiteral("/tarvano-fuzz-XXXXXX")};
  const QString phrase = QStringLiteral("fuzz");
  const QString path = dir.filePath(QStringLiteral("plain.dat"));
  const QString raw = dir.filePath(QStringLiteral("raw.dat"));
  const QString profile = dir.filePath(QStringLiteral("profile.dat"));
  QByteArray header;
};

Setup& setup() {
  static Setup s;
  return s;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void putOnDisk(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
}

void readLines(CipherFile& f, QByteArrayView expected) {
  while (!f.atEnd()) {
    const qsizetype start = f.position();
    const QByteArray line = f.readLine();
    const QByteArrayView end = expected.sliced(start + line.size(), f.position() - start - line.size());
    check(expected.sliced(start, line.size()) == line);
    check(end == "\n" || end == "\r\n" || (end.isEmpty() && f.atEnd()));
  }
}

void enciphered(Setup& s, QByteArray file) {
  if (file.size() >= kKeyFieldsTo) file.replace(kKeyFieldsFrom, kKeyFieldsTo - kKeyFieldsFrom, s.header.sliced(kKeyFieldsFrom));
  putOnDisk(s.raw, file);
  for (const auto mode : {CipherFile::Mode::Read, CipherFile::Mode::ReadWrite}) {
    CipherFile f;
    if (!f.open(s.raw, s.phrase, mode)) {
      check(tarvano::files::readFile(s.raw) == file);
      continue;
    }
    while (!f.atEnd()) f.readLine();
    check(f.close());
  }
}

struct Texts {
  QString section, key, value;
};

// Bytes 2 to 4 of the content say where the texts start and how long each is; the top bit
// of byte 3 takes the section from the listed names instead, so that existing sections are
// reached often.
Texts textsFrom(QByteArrayView content, const QStringList& names) {
  const auto byte = [&](qsizetype i) { return i < content.size() ? static_cast<unsigned char>(content[i]) : 0u; };
  qsizetype at = byte(2) % (content.size() + 1);
  const auto take = [&](qsizetype n) {
    const QByteArrayView part = content.sliced(at, std::min(n, content.size() - at));
    at += part.size();
    return tarvano::text::fromGbk(part);
  };
  Texts t;
  t.section = take(byte(3) & 15);
  t.key = take((byte(3) >> 4) & 7);
  t.value = take(byte(4) & 31);
  if ((byte(3) & 0x80) && !names.isEmpty()) t.section = names[byte(2) % names.size()];
  return t;
}

bool hasAny(const QString& s, QStringView chars) {
  for (const QChar c : chars)
    if (s.contains(c)) return true;
  return false;
}

bool blank(const QString& s) { return tarvano::text::trimmed(s).isEmpty(); }

// A fresh copy of the enciphered file for each routine, so that none sees another's edits.
QString freshProfile(Setup& s, const QByteArray& enciphered) {
  putOnDisk(s.profile, enciphered);
  return s.profile;
}

QStringList listed(Setup& s) {
  QString path = s.profile;
  QStringList names;
  check(tarvano::ListProfileSections(path, s.phrase, names));
  return names;
}

void profileRoutines(Setup& s, QByteArrayView content, const QByteArray& enciphered) {
  using namespace tarvano;
  QString path = freshProfile(s, enciphered);
  QStringList names;
  check(ListProfileSections(path, s.phrase, names));
  check(files::readFile(s.profile) == enciphered);

  const Texts t = textsFrom(content, names);
  // Names and keys free of what ends or splits a line, a header or a key; values free of
  // line ends. Only such texts are bound to come back as written.
  const bool plainName = !hasAny(t.section, u" \t=[]\r\n") && !hasAny(t.key, u" \t=[]\r\n");
  const bool plainValue = !hasAny(t.value, u"\r\n");

  path = freshProfile(s, enciphered);
  ReadProfileKey(path, s.phrase, t.section, t.key);
  check(files::readFile(s.profile) == enciphered);

  path = freshProfile(s, enciphered);
  const bool written = WriteProfileKey(path, s.phrase, t.section, t.key, t.value);
  check(written == !(blank(t.section) || blank(t.key) || blank(t.value)));
  if (written && plainName && plainValue) {
    const QString absent = QStringLiteral("\x01absent");
    check(ReadProfileKey(path, s.phrase, t.section, t.key, absent) == t.value);
  }

  path = freshProfile(s, enciphered);
  if (!DeleteProfileSection(path, s.phrase, t.section)) {
    check(files::readFile(s.profile) == enciphered);
    return;
  }
  // Exactly one header goes: the one found, exact or in another letter case.
  const QStringList after = listed(s);
  check(after.size() == names.size() - 1);
  qsizetype gone = 0;
  while (gone < after.size() && after[gone] == names[gone]) ++gone;
  for (qsizetype i = gone; i < after.size(); ++i) check(after[i] == names[i + 1]);
  if (plainName) check(text::equalsIgnoringCase(names[gone], t.section));
}

void plain(Setup& s, QByteArrayView content) {
  check(CipherFile::writeAll(s.path, s.phrase, content));
  const QByteArray enciphered = tarvano::files::readFile(s.path).value();
  CipherFile f;
  check(f.open(s.path, s.phrase, CipherFile::Mode::ReadWrite));
  readLines(f, content);

  const qsizetype at = content.isEmpty() ? 0 : static_cast<unsigned char>(content[0]) % (content.size() + 1);
  const qsizetype count = content.size() < 2 ? 1 : static_cast<unsigned char>(content[1]) % 8;
  QByteArray expected = content.toByteArray();
  expected.remove(at, count);
  expected.insert(at, "x=y\r\n");
  f.seek(at);
  f.deleteBytes(count);
  f.seek(at);
  f.insertLine("x=y");
  check(f.position() == at + 5);
  check(f.close());
  check(CipherFile::readAll(s.path, s.phrase) == expected);

  profileRoutines(s, content, enciphered);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Setup& s = setup();
  const QByteArrayView rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  if (data[0] & 1) enciphered(s, rest.toByteArray());
  else plain(s, rest);
  return 0;
}
