#include "platform/cipher_file.h"

#include "platform/files.h"
#include "platform/text.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>

namespace tarvano {

namespace {

// File layout: magic "TVCF", version, Argon2id opslimit (u32 LE), memlimit in KiB (u32 LE),
// salt, nonce, then the ciphertext with its tag. Everything before the ciphertext is
// authenticated along with it, so a changed cost parameter or salt fails like a changed byte.
constexpr char kMagic[4] = {'T', 'V', 'C', 'F'};
constexpr unsigned char kVersion = 1;
constexpr qsizetype kSaltOffset = 4 + 1 + 4 + 4;
constexpr qsizetype kHeaderSize = kSaltOffset + crypto_pwhash_SALTBYTES;
constexpr qsizetype kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr qsizetype kKeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;

// A new file's key costs one derivation of some tens of milliseconds (2 passes over 32 MiB,
// about 75 ms here), and the cache makes that once per process and file. The bounds keep a
// forged header from asking for minutes or gigabytes before its tag is even checked.
constexpr quint32 kNewOpsLimit = 2;
constexpr quint32 kNewMemKiB = 32 * 1024;
constexpr quint32 kMaxOpsLimit = 10;
constexpr quint32 kMaxMemKiB = 256 * 1024;

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

void putU32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

quint32 getU32(QByteArrayView in, qsizetype at) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
  return v;
}

const unsigned char* bytes(QByteArrayView b) { return reinterpret_cast<const unsigned char*>(b.data()); }
unsigned char* bytes(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

QByteArray newHeader() {
  QByteArray h(kMagic, 4);
  h.append(char(kVersion));
  putU32(h, kNewOpsLimit);
  putU32(h, kNewMemKiB);
  QByteArray salt(crypto_pwhash_SALTBYTES, '\0');
  randombytes_buf(salt.data(), size_t(salt.size()));
  return h + salt;
}

bool headerValid(QByteArrayView h) {
  if (h.size() < kHeaderSize || std::memcmp(h.data(), kMagic, 4) != 0) return false;
  if (static_cast<unsigned char>(h[4]) != kVersion) return false;
  const quint32 ops = getU32(h, 5), memKiB = getU32(h, 9);
  return ops >= crypto_pwhash_OPSLIMIT_MIN && ops <= kMaxOpsLimit &&
         quint64(memKiB) * 1024 >= crypto_pwhash_MEMLIMIT_MIN && memKiB <= kMaxMemKiB;
}

// Derived keys of this process, by a digest of (pass phrase, header). The pass phrase itself
// is not kept.
class KeyCache {
 public:
  std::optional<QByteArray> keyFor(const QByteArray& passPhrase, QByteArrayView header) {
    std::array<unsigned char, crypto_generichash_BYTES> id{};
    crypto_generichash_state st;
    crypto_generichash_init(&st, nullptr, 0, id.size());
    const quint64 len = quint64(passPhrase.size());
    crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(&len), sizeof len);
    crypto_generichash_update(&st, bytes(passPhrase), size_t(passPhrase.size()));
    crypto_generichash_update(&st, bytes(header), size_t(header.size()));
    crypto_generichash_final(&st, id.data(), id.size());

    std::lock_guard lock(mutex_);
    if (auto it = keys_.find(id); it != keys_.end()) return it->second;
    QByteArray key(kKeySize, '\0');
    if (crypto_pwhash(bytes(key), size_t(key.size()), passPhrase.constData(), size_t(passPhrase.size()),
                      bytes(header) + kSaltOffset, getU32(header, 5), size_t(getU32(header, 9)) * 1024,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
      return std::nullopt;  // out of memory
    keys_.emplace(id, key);
    return key;
  }

  void clear() {
    std::lock_guard lock(mutex_);
    for (auto& [id, key] : keys_) sodium_memzero(key.data(), size_t(key.size()));
    keys_.clear();
  }

 private:
  std::mutex mutex_;
  std::map<std::array<unsigned char, crypto_generichash_BYTES>, QByteArray> keys_;
};

KeyCache& keyCache() {
  static KeyCache cache;
  return cache;
}

void wipe(QByteArray& b) {
  if (!b.isEmpty()) sodium_memzero(b.data(), size_t(b.size()));
  b.clear();
}

// The pass phrase is used as its GBK bytes, wiped once the key is had.
std::optional<QByteArray> keyFor(const QString& passPhrase, const QByteArray& header) {
  QByteArray phrase = text::toGbk(passPhrase);
  auto key = keyCache().keyFor(phrase, header);
  wipe(phrase);
  return key;
}

QByteArray encipher(const QByteArray& header, const QByteArray& key, const QByteArray& plain) {
  QByteArray nonce(kNonceSize, '\0');
  randombytes_buf(nonce.data(), size_t(nonce.size()));
  const QByteArray aad = header + nonce;
  QByteArray out = aad;
  out.resize(aad.size() + plain.size() + kTagSize);
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(bytes(out) + aad.size(), &written, bytes(plain), size_t(plain.size()),
                                             bytes(aad), size_t(aad.size()), nullptr, bytes(nonce), bytes(key));
  return out;
}

// The plain content, or nothing when the bytes are not a file enciphered under this key.
std::optional<QByteArray> decipher(QByteArrayView file, const QByteArray& key) {
  const qsizetype aadSize = kHeaderSize + kNonceSize;
  const qsizetype cipherSize = file.size() - aadSize;
  if (cipherSize < kTagSize) return std::nullopt;
  QByteArray plain(cipherSize - kTagSize, '\0');
  unsigned long long got = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(bytes(plain), &got, nullptr, bytes(file) + aadSize,
                                                 size_t(cipherSize), bytes(file), size_t(aadSize),
                                                 bytes(file) + kHeaderSize, bytes(key)) != 0)
    return std::nullopt;
  return plain;
}

}  // namespace

// A destructor has no one to tell; callers that care close the file themselves first.
CipherFile::~CipherFile() { static_cast<void>(close()); }

bool CipherFile::open(const QString& path, const QString& passPhrase, Mode mode) {
  static_cast<void>(close());  // a file still open here was its caller's to close and check
  if (!sodiumReady()) return false;
  if (mode == Mode::ReadWrite && !files::exists(path)) {
    // A new file exists from the moment it is opened, and a folder it cannot be made in
    // makes the open fail rather than the close.
    const QByteArray header = newHeader();
    auto key = keyFor(passPhrase, header);
    if (!key) return false;
    if (!files::writeFile(path, encipher(header, *key, {}), files::Access::OwnerOnly)) {
      wipe(*key);
      return false;
    }
    key_ = std::move(*key);
    header_ = header;
  } else {
    const auto file = files::readFile(path, kMaxFileBytes);
    if (!file || !unlock(*file, passPhrase)) return false;
  }
  path_ = path;
  pos_ = 0;
  open_ = true;
  writable_ = mode == Mode::ReadWrite;
  changed_ = false;
  return true;
}

bool CipherFile::unlock(QByteArrayView file, const QString& passPhrase) {
  if (file.size() > kMaxFileBytes || !headerValid(file)) return false;
  const QByteArray header = file.first(kHeaderSize).toByteArray();
  auto key = keyFor(passPhrase, header);
  if (!key) return false;
  auto plain = decipher(file, *key);
  if (!plain) {
    wipe(*key);
    return false;
  }
  plain_ = std::move(*plain);
  key_ = std::move(*key);
  header_ = header;
  return true;
}

bool CipherFile::atEnd() const { return pos_ >= plain_.size(); }

QByteArray CipherFile::readLine() {
  if (atEnd()) return {};
  const qsizetype lf = plain_.indexOf('\n', pos_);
  const qsizetype end = lf < 0 ? plain_.size() : lf;
  QByteArray line = plain_.mid(pos_, end - pos_);
  if (lf >= 0 && line.endsWith('\r')) line.chop(1);
  pos_ = lf < 0 ? plain_.size() : lf + 1;
  return line;
}

void CipherFile::seek(qsizetype pos) { pos_ = std::clamp<qsizetype>(pos, 0, plain_.size()); }

void CipherFile::seekEnd() { pos_ = plain_.size(); }

bool CipherFile::insertLine(QByteArrayView text) {
  if (!open_ || !writable_) return false;
  plain_.insert(pos_, text.toByteArray() + "\r\n");
  pos_ += text.size() + 2;
  changed_ = true;
  return true;
}

bool CipherFile::deleteBytes(qsizetype n) {
  if (!open_ || !writable_) return false;
  n = std::min(n, plain_.size() - pos_);
  if (n <= 0) return n == 0;
  plain_.remove(pos_, n);
  changed_ = true;
  return true;
}

bool CipherFile::close() {
  if (!open_) return true;
  bool ok = true;
  if (changed_) {
    const QByteArray file = encipher(header_, key_, plain_);
    ok = file.size() <= kMaxFileBytes && files::writeFile(path_, file, files::Access::OwnerOnly);
  }
  reset();
  return ok;
}

void CipherFile::reset() {
  wipe(plain_);
  wipe(key_);
  header_.clear();
  path_.clear();
  pos_ = 0;
  open_ = writable_ = changed_ = false;
}

std::optional<QByteArray> CipherFile::readAll(const QString& path, const QString& passPhrase) {
  CipherFile f;
  if (!f.open(path, passPhrase, Mode::Read)) return std::nullopt;
  QByteArray content = f.plain_;
  static_cast<void>(f.close());  // opened for reading: nothing to write back
  return content;
}

std::optional<QByteArray> CipherFile::decipherAll(QByteArrayView file, const QString& passPhrase) {
  if (!sodiumReady()) return std::nullopt;
  CipherFile f;
  if (!f.unlock(file, passPhrase)) return std::nullopt;
  QByteArray content = f.plain_;
  f.reset();
  return content;
}

bool CipherFile::writeAll(const QString& path, const QString& passPhrase, QByteArrayView content) {
  CipherFile f;
  if (!f.open(path, passPhrase, Mode::ReadWrite)) return false;
  f.plain_ = content.toByteArray();
  f.changed_ = true;
  return f.close();
}

void CipherFile::forgetDerivedKeys() { keyCache().clear(); }

}  // namespace tarvano
