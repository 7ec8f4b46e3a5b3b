// The enciphered-file reader under arbitrary bytes. The first input byte chooses what the
// rest is:
// - odd: an enciphered file as found on disk. It must fail to open or open cleanly, and a
//   file that fails to open must be left byte for byte as it was, in either open mode.
// - even: plain content. It is enciphered, read back line by line (the lines and their
//   ends must give the content again) and edited at a place the content chooses; the file
//   must then hold exactly the edited content.
// The key derivation (tens of milliseconds) would swamp everything else, so the target
// derives one key at start and gives every enciphered input that key's cost parameters and
// salt; magic, version, nonce, ciphertext and tag are the fuzzer's.
#include "platform/cipher_file.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

void plain(Setup& s, QByteArrayView content) {
  check(CipherFile::writeAll(s.path, s.phrase, content));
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
