#pragma once
// Enciphered text files. The whole plain content is deciphered into memory when the file
// opens, worked on line by line, and written back enciphered (atomically) when it closes
// after a change. The key comes from the pass phrase through Argon2id with a random salt
// kept in the file; every write uses a fresh nonce with XChaCha20-Poly1305, so a wrong pass
// phrase, a damaged file or a cut one fails to open and is never overwritten. Only the file's
// owner may read it (0600), from its creation on and after every rewrite.
//
// The content is bytes (the program keeps GBK text in it); positions are byte offsets.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tarvano {

class CipherFile {
 public:
  // No enciphered file is larger (a users file of a thousand users is some 50 KiB): a larger
  // one is refused unread, and content that would make one is not written.
  static constexpr qint64 kMaxFileBytes = qint64(16) << 20;

  enum class Mode {
    Read,       // fails when the file is missing
    ReadWrite,  // creates an empty file when it is missing
  };

  CipherFile() = default;
  CipherFile(const CipherFile&) = delete;
  CipherFile& operator=(const CipherFile&) = delete;
  ~CipherFile();  // closes

  // The pass phrase is used as its GBK bytes; it is never logged.
  bool open(const QString& path, const QString& passPhrase, Mode mode);
  bool isOpen() const { return open_; }

  bool atEnd() const;
  // The line from the position up to its line end (LF, or CR LF), without the line end;
  // the position moves to the start of the next line. A last line may lack its line end.
  QByteArray readLine();
  qsizetype position() const { return pos_; }
  void seek(qsizetype pos);  // clamped to the content
  void seekEnd();
  // Inserts text + CR LF at the position; the position ends after the inserted line.
  bool insertLine(QByteArrayView text);
  // Deletes up to n bytes at the position; the rest moves forward.
  bool deleteBytes(qsizetype n);

  // Writes the content back when it changed; false when that write failed (the file on
  // disk then keeps what it held). Closing a file that is not open does nothing.
  [[nodiscard]] bool close();

  // The whole plain content of a file, or nothing when it fails to open.
  static std::optional<QByteArray> readAll(const QString& path, const QString& passPhrase);
  // The same for the bytes of such a file held in memory.
  static std::optional<QByteArray> decipherAll(QByteArrayView file, const QString& passPhrase);
  // Replaces the whole plain content, creating the file when it is missing.
  [[nodiscard]] static bool writeAll(const QString& path, const QString& passPhrase, QByteArrayView content);

  // Drops every derived key (benchmarks measure a first open in a fresh process with it).
  static void forgetDerivedKeys();

 private:
  void reset();
  // Takes the file's bytes as this object's content when they open under the pass phrase.
  bool unlock(QByteArrayView file, const QString& passPhrase);

  QString path_;
  QByteArray plain_;
  QByteArray header_;  // everything before the nonce: format, cost parameters and salt
  qsizetype pos_ = 0;
  bool open_ = false;
  bool writable_ = false;
  bool changed_ = false;
  QByteArray key_;
};

}  // namespace tarvano
