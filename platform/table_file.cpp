#include "platform/table_file.h"

#include "platform/files.h"
#include "platform/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvano::tables {

namespace {

constexpr qint64 kHeaderSize = 116;
constexpr qint64 kDescriptorSize = 72;
constexpr qint64 kBlockSize = 512;
// The kernel copies a write into the file page by page; a kill between two pages lands only
// part of it.
constexpr qint64 kPageSize = 4096;
constexpr quint32 kPrefixLength = 4;  // the record's live/deleted flag
constexpr int kNameBytes = 20;
constexpr quint32 kLive = 0;
constexpr quint32 kDeleted = 1;
// Far above any real table; a larger number in a header is damage, not a table.
constexpr quint32 kMaxRecordLength = 1 << 20;
// Closed tables kept open for the next opener (re-pricing reopens a price list per item).
constexpr size_t kCacheLimit = 32;
// Deleted records are squeezed out once they outnumber the live ones and at least this many.
constexpr int kCompactAfter = 16;
// Every changed long text leaves its old blocks behind in the companion. A squeeze also
// compacts the companion once its dead blocks outnumber the live ones, and long-text writes
// alone start a squeeze once at least this many blocks are dead.
constexpr qint64 kCompactMemoAfter = 64;
// Companion header: next free block (informative) and the number of blocks dropped from its
// front by compaction (0 in a companion never compacted).
constexpr qint64 kNextBlockAt = 16;
constexpr qint64 kDroppedAt = 20;

constexpr char kVersion[4] = {0, 0, 1, 0};

quint32 u32At(const char* p) { return qFromLittleEndian<quint32>(p); }
void putU32(char* p, quint32 v) { qToLittleEndian(v, p); }

QString keyFor(const QString& path) { return QDir::cleanPath(files::localPath(path)); }

// The file as the user knows it: relative to the run directory when it lies inside.
QString shownPath(const QString& path) {
  const QString run = files::runDirectory() + u'/';
  return path.startsWith(run) ? path.mid(run.size()) : path;
}

void report(const QString& path, const char* fault) {
  std::fprintf(stderr, "tarvano: %s: %s\n", shownPath(path).toUtf8().constData(), fault);
}

bool writeAt(int fd, const char* data, qint64 size, qint64 offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= n;
    offset += n;
  }
  return true;
}

bool writeU32At(int fd, quint32 v, qint64 offset) {
  char b[4];
  putU32(b, v);
  return writeAt(fd, b, 4, offset);
}

bool readAt(int fd, qint64 offset, qint64 size, QByteArray* out) {
  out->resize(size);
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out->data() + done, size_t(size - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

bool readAll(int fd, qint64 size, QByteArray* out) { return readAt(fd, 0, size, out); }

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  qint64 mtimeNs = 0;
  bool operator==(const FileId&) const = default;
};

FileId idOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A file descriptor that closes itself.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Opens for writing when allowed, else for reading only (a table on a read-only medium
// still reads).
Fd openFile(const QString& path, bool* writable) {
  const QByteArray name = QFile::encodeName(path);
  int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
  *writable = fd >= 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  return Fd(fd);
}

QString decodeText(const char* p, qint64 width) {
  const void* zero = std::memchr(p, 0, size_t(width));
  const qint64 n = zero ? static_cast<const char*>(zero) - p : width;
  return n == 0 ? QString() : text::fromGbk(QByteArrayView(p, n));
}

qint64 blocksFor(qint64 bytes) { return (4 + bytes + kBlockSize - 1) / kBlockSize; }

// A compacted companion no longer holds the blocks before `dropped`: block n lies at file
// block n - dropped, so the pointers of the records keep their meaning.
qint64 blockOffset(quint32 block, quint32 dropped) { return (qint64(block) - dropped) * kBlockSize; }

// Why a nonzero memo pointer names no whole value inside the companion, or null when it does.
// Values are written before the pointers that name them, so either fault is damage: a
// companion cut short, or a pointer that was never written by a table.
const char* memoFault(const QByteArray& memo, quint32 dropped, quint32 block) {
  if (block <= dropped) return "a long text lies before the companion's first block";
  const qint64 at = blockOffset(block, dropped);
  if (at + 4 > memo.size() || u32At(memo.constData() + at) > memo.size() - at - 4)
    return "cut short: a long text runs past its end";
  return nullptr;
}

// A memo value: u32 byte length + GBK bytes at its first block.
QByteArrayView memoValue(const QByteArray& memo, quint32 dropped, quint32 block) {
  const qint64 at = blockOffset(block, dropped);
  return QByteArrayView(memo.constData() + at + 4, u32At(memo.constData() + at));
}

struct Layout {
  std::vector<Field> fields;
  std::vector<quint32> offsets;
  quint32 recordLength = 0;
  quint32 recordCount = 0;
  qint64 dataStart = 0;
};

// Checks the header and the descriptors against the file size; returns the fault or null.
const char* parseLayout(const QByteArray& bytes, Layout* out) {
  const qint64 size = bytes.size();
  const char* d = bytes.constData();
  if (size < kHeaderSize) return "truncated header";
  if (std::memcmp(d, "WEDB", 4) != 0) return "not a table file (wrong magic)";
  if (std::memcmp(d + 4, kVersion, 4) != 0) return "unknown table format version";
  if (u32At(d + 20) != kPrefixLength) return "impossible record prefix length";
  const quint32 recordLength = u32At(d + 24);
  if (recordLength <= kPrefixLength || recordLength > kMaxRecordLength) return "impossible record length";
  const quint32 fieldCount = u32At(d + 112);
  if (fieldCount == 0 || fieldCount > recordLength - kPrefixLength) return "impossible field count";
  if (kHeaderSize + qint64(fieldCount) * kDescriptorSize > size) return "truncated field descriptors";

  struct Span {
    quint32 begin, end;
  };
  std::vector<Span> spans;
  spans.reserve(fieldCount);
  out->fields.reserve(fieldCount);
  out->offsets.reserve(fieldCount);
  for (quint32 i = 0; i < fieldCount; ++i) {
    const char* fd = d + kHeaderSize + qint64(i) * kDescriptorSize;
    const quint32 type = u32At(fd + 20);
    const quint32 offset = u32At(fd + 24);
    const quint32 width = u32At(fd + 28);
    if (type != kText && type != kMemo) return "impossible field type";
    if ((type == kMemo) != (width == 0)) return "impossible field width";
    const quint32 span = type == kMemo ? 4 : width;
    if (offset < kPrefixLength || offset > recordLength || span > recordLength - offset)
      return "impossible field offset";
    spans.push_back({offset, offset + span});
    out->fields.push_back({decodeText(fd, kNameBytes), int(type), int(width)});
    out->offsets.push_back(offset);
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].begin < spans[i - 1].end) return "overlapping fields";

  out->recordLength = recordLength;
  out->recordCount = u32At(d + 16);
  out->dataStart = kHeaderSize + qint64(fieldCount) * kDescriptorSize;
  if (out->dataStart + qint64(out->recordCount) * recordLength > size) return "truncated record area";
  return nullptr;
}

const char* checkMemoHeader(const QByteArray& memo) {
  if (memo.size() < kBlockSize) return "truncated companion file";
  if (std::memcmp(memo.constData(), "WEDT", 4) != 0 || std::memcmp(memo.constData() + 4, kVersion, 4) != 0)
    return "corrupt companion file";
  if (u32At(memo.constData() + kDroppedAt) + (memo.size() + kBlockSize - 1) / kBlockSize > qint64(UINT32_MAX))
    return "corrupt companion file";
  return nullptr;
}

// A cell write whose changed bytes lie on two pages is journalled: the old bytes go into a
// file beside the table first, and the next opener puts them back unless the new ones are all
// in place, so a kill leaves the cell's old text or its new one, never a mix. The journal
// lives from the first such write of a user action until the table is synced, and the record
// says whether its write completed (the digest of the new bytes), so a write needs no second
// trip to the journal to mark it done.
//
// Record: "TVJ1", u32 n, u64 offset, u64 device, u64 inode, the table's first 16 bytes
// (magic, version, creation time), u64 digest of the n new bytes, the n old bytes, u64 digest
// of everything before it. Device, inode and creation time bind it to the one file it was
// written for; a journal cut by the kill fails its digest and is only removed.
constexpr char kJournalMagic[4] = {'T', 'V', 'J', '1'};
constexpr qint64 kJournalHeader = 56;
constexpr qint64 kStampBytes = 16;

// Not cryptographic: it tells a whole record from a torn one and the new bytes from others.
quint64 digest(QByteArrayView b) {
  quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(b.size());
  const char* p = b.data();
  qsizetype n = b.size();
  auto mix = [&h](quint64 w) {
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  };
  for (; n >= 8; p += 8, n -= 8) mix(qFromLittleEndian<quint64>(p));
  quint64 last = 0;
  std::memcpy(&last, p, size_t(n));
  mix(last);
  h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

struct Stamp {
  quint64 dev = 0, ino = 0;
  QByteArrayView head;  // the table's first kStampBytes bytes
};

QByteArray journalRecord(const Stamp& s, qint64 at, QByteArrayView oldBytes, QByteArrayView newBytes) {
  QByteArray r(kJournalHeader + oldBytes.size() + 8, '\0');
  char* p = r.data();
  std::memcpy(p, kJournalMagic, 4);
  putU32(p + 4, quint32(oldBytes.size()));
  qToLittleEndian(quint64(at), p + 8);
  qToLittleEndian(s.dev, p + 16);
  qToLittleEndian(s.ino, p + 24);
  std::memcpy(p + 32, s.head.data(), kStampBytes);
  qToLittleEndian(digest(newBytes), p + 48);
  std::memcpy(p + kJournalHeader, oldBytes.data(), size_t(oldBytes.size()));
  const qint64 body = kJournalHeader + oldBytes.size();
  qToLittleEndian(digest(QByteArrayView(p, body)), p + body);
  return r;
}

QString journalPathFor(const QString& key) {
  const qsizetype slash = key.lastIndexOf(u'/');
  return key.left(slash + 1) + u'.' + key.mid(slash + 1) + QStringLiteral(".journal");
}

// Puts back the old bytes of a write that a kill interrupted, then removes the journal. A
// journal for another file (the table was replaced since), or one cut short itself, is only
// removed. Returns the fault when the bytes ought to go back and cannot.
const char* rollBackInterruptedWrite(const QString& journalPath, int fd, const struct stat& st, bool writable) {
  const QByteArray name = QFile::encodeName(journalPath);
  Fd journal(::open(name.constData(), O_RDONLY | O_CLOEXEC));
  if (!journal) return nullptr;
  struct stat jst;
  QByteArray r, head, now;
  const bool whole = ::fstat(journal.get(), &jst) == 0 && jst.st_size >= kJournalHeader + 8 &&
                     jst.st_size <= kJournalHeader + 8 + kMaxRecordLength && readAll(journal.get(), jst.st_size, &r);
  const qint64 n = whole ? u32At(r.constData() + 4) : -1;
  const qint64 at = whole ? qint64(qFromLittleEndian<quint64>(r.constData() + 8) & 0x7FFFFFFFFFFFFFFFull) : 0;
  const bool valid =
      whole && std::memcmp(r.constData(), kJournalMagic, 4) == 0 && n <= r.size() - kJournalHeader - 8 &&
      qFromLittleEndian<quint64>(r.constData() + kJournalHeader + n) ==
          digest(QByteArrayView(r.constData(), kJournalHeader + n)) &&
      qFromLittleEndian<quint64>(r.constData() + 16) == quint64(st.st_dev) &&
      qFromLittleEndian<quint64>(r.constData() + 24) == quint64(st.st_ino) && at + n <= st.st_size &&
      readAt(fd, 0, kStampBytes, &head) && std::memcmp(head.constData(), r.constData() + 32, kStampBytes) == 0;
  if (valid && readAt(fd, at, n, &now) && digest(now) != qFromLittleEndian<quint64>(r.constData() + 48)) {
    if (!writable) return "a write was interrupted and the file is read-only";
    if (!writeAt(fd, r.constData() + kJournalHeader, n, at) || ::fdatasync(fd) != 0)
      return "a write was interrupted and cannot be undone";
  }
  ::unlink(name.constData());
  return nullptr;
}

double daysSince1899(const QDateTime& t) {
  const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0));
  return double(origin.msecsTo(t)) / 86400000.0;
}

// A text cell's stored bytes: a reader stops at the first zero byte, so the stored text
// does too, and it ends where the column does, never inside a character.
QByteArray storedTextBytes(QByteArray gbk, int width) {
  if (const qsizetype zero = gbk.indexOf('\0'); zero >= 0) gbk.truncate(zero);
  return text::cutGbk(gbk, width);
}

// What a reader will decode from the stored bytes; unless something was cut or could not be
// encoded, that is the text itself.
QString shownText(const QString& text, const QByteArray& stored, qsizetype encodedSize) {
  return stored.size() == encodedSize && text.isValidUtf16() ? text : text::fromGbk(stored);
}

class TableImpl;

// Process-wide: path → open table, most recently opened last.
struct Store {
  struct Entry {
    QString key;
    QString memoKey;
    std::shared_ptr<TableImpl> table;
  };
  std::list<Entry> entries;
  std::vector<TableImpl*> changed;  // since the last syncAll; a table leaves it when it goes
};

Store& store() {
  static Store s;
  return s;
}

class TableImpl final : public Table, public std::enable_shared_from_this<TableImpl> {
 public:
  static std::shared_ptr<TableImpl> load(const QString& key, QString* faultPath, const char** fault);
  ~TableImpl() override;

  QString path() const override { return path_; }
  int rowCount() const override { return int(rows_.size()); }
  int columnCount() const override { return int(layout_.fields.size()); }
  const Field& field(int column) const override {
    static const Field none;
    return hasColumn(column) ? layout_.fields[size_t(column - 1)] : none;
  }
  int columnOf(const QString& name) const override {
    for (size_t i = 0; i < layout_.fields.size(); ++i)
      if (layout_.fields[i].name == name) return int(i) + 1;
    return 0;
  }
  QString cell(int row, int column) const override {
    return hasRow(row) && hasColumn(column) ? rows_[size_t(row - 1)].cells[size_t(column - 1)] : QString();
  }
  bool setCell(int row, int column, const QString& text) override;
  bool appendRow(const std::vector<QString>& cells) override;
  bool deleteRow(int row) override;
  void sync() override;

  // Whether the file at the path is still the one this table holds. Our own writes since
  // the last look change size and time too; they are taken as ours when the file is the
  // same one (device and inode), so a write costs no extra system call.
  bool matches(const struct stat& st) {
    const FileId now = idOf(st);
    if (written_ && now.dev == id_.dev && now.ino == id_.ino) {
      id_ = now;
      written_ = false;
    }
    return now == id_;
  }
  const QString& memoPath() const { return memoPath_; }
  void unlist() { listed_ = false; }

 private:
  struct Row {
    quint32 record;
    std::vector<QString> cells;
  };

  bool hasRow(int row) const { return row >= 1 && row <= rowCount(); }
  bool hasColumn(int column) const { return column >= 1 && column <= columnCount(); }
  qint64 recordAt(quint32 record) const { return layout_.dataStart + qint64(record) * layout_.recordLength; }
  bool writeInPlace(qint64 at, QByteArrayView bytes);
  bool journal(qint64 at, QByteArrayView bytes);
  void dropJournal();
  qint64 memoBlocksOf(const Row& row, size_t column) const;
  qint64 deadMemoBlocks() const { return memoFileBlocks_ - 1 - liveMemoBlocks_; }
  quint32 appendMemo(const QByteArray& bytes);
  bool copyLiveMemos(QByteArray* image, QByteArray* companion);
  void changed(bool memo);
  void compact();

  QString path_;
  QString memoPath_;
  QString journalPath_;
  Layout layout_;
  std::vector<Row> rows_;
  // The file's bytes up to the last counted record, as the disk holds them: the old bytes a
  // journalled write keeps, and the records a squeeze copies.
  QByteArray image_;
  int deletedRecords_ = 0;
  // The companion: its length in blocks (header included, a partial last block counted), the
  // blocks dropped from its front, and the blocks that live records' texts occupy.
  qint64 memoFileBlocks_ = 0;
  quint32 memoDropped_ = 0;
  qint64 liveMemoBlocks_ = 0;
  Fd fd_;
  Fd memoFd_;
  Fd journalFd_;
  qint64 journalAt_ = 0, journalEnd_ = 0;  // the bytes the journal's record speaks of
  bool writable_ = false;
  bool dirty_ = false;
  bool memoDirty_ = false;
  bool listed_ = false;  // in the store's list of tables changed since the last syncAll
  bool written_ = false;  // since id_ was taken
  FileId id_;
};

std::shared_ptr<TableImpl> TableImpl::load(const QString& key, QString* faultPath, const char** fault) {
  *faultPath = key;
  auto t = std::make_shared<TableImpl>();
  t->path_ = key;
  t->memoPath_ = memoPathFor(key);
  t->journalPath_ = journalPathFor(key);
  bool writable = false;
  t->fd_ = openFile(key, &writable);
  if (!t->fd_) {
    *fault = errno == ENOENT ? "missing" : "cannot be opened";
    return nullptr;
  }
  struct stat st;
  if (::fstat(t->fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *fault = "not a regular file";
    return nullptr;
  }
  if ((*fault = rollBackInterruptedWrite(t->journalPath_, t->fd_.get(), st, writable))) return nullptr;
  files::removeStaleTemporaries(QFileInfo(key).absolutePath());
  QByteArray bytes;
  if (::fstat(t->fd_.get(), &st) != 0 || !readAll(t->fd_.get(), st.st_size, &bytes)) {
    *fault = "cannot be read";
    return nullptr;
  }
  if ((*fault = parseLayout(bytes, &t->layout_))) return nullptr;

  const bool hasMemo = std::any_of(t->layout_.fields.begin(), t->layout_.fields.end(),
                                   [](const Field& f) { return f.type == kMemo; });
  QByteArray memo;
  if (hasMemo) {
    *faultPath = t->memoPath_;
    bool memoWritable = false;
    t->memoFd_ = openFile(t->memoPath_, &memoWritable);
    struct stat mst;
    if (!t->memoFd_) {
      *fault = errno == ENOENT ? "missing companion file" : "companion file cannot be opened";
      return nullptr;
    }
    if (::fstat(t->memoFd_.get(), &mst) != 0 || !S_ISREG(mst.st_mode) ||
        !readAll(t->memoFd_.get(), mst.st_size, &memo)) {
      *fault = "companion file cannot be read";
      return nullptr;
    }
    if ((*fault = checkMemoHeader(memo))) return nullptr;
    t->memoDropped_ = u32At(memo.constData() + kDroppedAt);
    t->memoFileBlocks_ = (memo.size() + kBlockSize - 1) / kBlockSize;
    writable = writable && memoWritable;
  }

  const Layout& l = t->layout_;
  const size_t columns = l.fields.size();
  t->rows_.reserve(l.recordCount);
  for (quint32 r = 0; r < l.recordCount; ++r) {
    const char* rec = bytes.constData() + t->recordAt(r);
    const quint32 flag = u32At(rec);
    if (flag == kDeleted) {
      ++t->deletedRecords_;
      continue;
    }
    if (flag != kLive) {
      *faultPath = key;
      *fault = "corrupt record flag";
      return nullptr;
    }
    Row row{r, std::vector<QString>(columns)};
    for (size_t c = 0; c < columns; ++c) {
      const char* p = rec + l.offsets[c];
      if (l.fields[c].type != kMemo) {
        row.cells[c] = decodeText(p, l.fields[c].width);
        continue;
      }
      const quint32 block = u32At(p);
      if (block == 0) continue;
      if ((*fault = memoFault(memo, t->memoDropped_, block))) return nullptr;  // names the companion
      const QByteArrayView value = memoValue(memo, t->memoDropped_, block);
      row.cells[c] = text::fromGbk(value);
      t->liveMemoBlocks_ += blocksFor(value.size());
    }
    t->rows_.push_back(std::move(row));
  }
  bytes.truncate(t->recordAt(l.recordCount));  // past the count: an append a kill interrupted
  t->image_ = std::move(bytes);
  t->writable_ = writable;
  t->id_ = idOf(st);
  *fault = nullptr;
  return t;
}

TableImpl::~TableImpl() {
  if (listed_) std::erase(store().changed, this);
  dropJournal();
}

void TableImpl::changed(bool memo) {
  if (!listed_) store().changed.push_back(this);
  listed_ = true;
  dirty_ = true;
  memoDirty_ = memoDirty_ || memo;
  written_ = true;
}

// Writes bytes over the record area, journalled when the bytes that change lie on two
// pages. A write that changes nothing costs nothing.
bool TableImpl::writeInPlace(qint64 at, QByteArrayView bytes) {
  const char* old = image_.constData() + at;
  qsizetype first = 0, last = bytes.size() - 1;
  while (first < bytes.size() && old[first] == bytes[first]) ++first;
  if (first == bytes.size()) return true;
  while (old[last] == bytes[last]) --last;
  // The journal's record stays valid after its write, telling a complete write by its new
  // bytes; a later write over the same bytes must replace it, or the next opener would take
  // that write for a torn one.
  const bool crosses = (at + first) / kPageSize != (at + last) / kPageSize;
  const bool overlaps = at < journalEnd_ && journalAt_ < at + bytes.size();
  if ((crosses || overlaps) && !journal(at, bytes)) return false;
  if (!writeAt(fd_.get(), bytes.data(), bytes.size(), at)) {
    // Part of it may have landed: what the image says must stay what the disk holds.
    QByteArray now;
    if (readAt(fd_.get(), at, bytes.size(), &now)) std::memcpy(image_.data() + at, now.constData(), size_t(now.size()));
    return false;
  }
  std::memcpy(image_.data() + at, bytes.data(), size_t(bytes.size()));
  return true;
}

bool TableImpl::journal(qint64 at, QByteArrayView bytes) {
  if (!journalFd_) {
    journalFd_ = Fd(::open(QFile::encodeName(journalPath_).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (!journalFd_) return false;  // a write that could be torn is not made
  }
  const Stamp stamp{quint64(id_.dev), quint64(id_.ino), QByteArrayView(image_.constData(), kStampBytes)};
  const QByteArray record = journalRecord(stamp, at, QByteArrayView(image_.constData() + at, bytes.size()), bytes);
  // A record that fails to go in leaves the last one whole or spoilt; either way its range
  // stays the one to watch.
  if (!writeAt(journalFd_.get(), record.constData(), record.size(), 0)) return false;
  journalAt_ = at;
  journalEnd_ = at + bytes.size();
  return true;
}

// Every journalled write is complete, so the journal has nothing more to say.
void TableImpl::dropJournal() {
  if (!journalFd_) return;
  // Another opener of this file may have found the journal and removed it already; then the
  // name may belong to its own journal by now, which stays.
  struct stat st;
  if (::fstat(journalFd_.get(), &st) == 0 && st.st_nlink > 0) ::unlink(QFile::encodeName(journalPath_).constData());
  journalFd_.reset();
  journalAt_ = journalEnd_ = 0;
}

// From the text the cell shows: close enough for deciding when to compact, and exact for
// every text the table wrote itself.
qint64 TableImpl::memoBlocksOf(const Row& row, size_t column) const {
  const char* pointer = image_.constData() + recordAt(row.record) + layout_.offsets[column];
  return u32At(pointer) == 0 ? 0 : blocksFor(text::toGbk(row.cells[column]).size());
}

// Appends the value in fresh blocks past the end of the companion. The end is taken from
// the companion's size, not from its header's next-free-block, which a kill may have left
// stale; blocks that a killed append left half written lie past it and are written over.
quint32 TableImpl::appendMemo(const QByteArray& bytes) {
  if (!memoFd_) return 0;
  const qint64 block = memoDropped_ + memoFileBlocks_;
  const qint64 blocks = blocksFor(bytes.size());
  if (block + blocks > qint64(UINT32_MAX) || bytes.size() > qint64(UINT32_MAX) - 4) return 0;
  QByteArray image(blocks * kBlockSize, '\0');
  putU32(image.data(), quint32(bytes.size()));
  std::memcpy(image.data() + 4, bytes.constData(), size_t(bytes.size()));
  if (!writeAt(memoFd_.get(), image.constData(), image.size(), memoFileBlocks_ * kBlockSize)) return 0;
  memoFileBlocks_ += blocks;
  writeU32At(memoFd_.get(), quint32(block + blocks), kNextBlockAt);  // informative only
  return quint32(block);
}

bool TableImpl::setCell(int row, int column, const QString& text) {
  if (!hasRow(row) || !hasColumn(column)) return false;
  Row& r = rows_[size_t(row - 1)];
  QString& cell = r.cells[size_t(column - 1)];
  if (cell == text) return true;
  if (!writable_) return false;
  const Field& f = layout_.fields[size_t(column - 1)];
  const qint64 at = recordAt(r.record) + layout_.offsets[size_t(column - 1)];
  QByteArray bytes = text::toGbk(text);
  const qsizetype whole = bytes.size();
  const bool memo = f.type == kMemo;
  if (memo) {
    // The new value goes into new blocks before the pointer moves, so a kill between the
    // two leaves the old text in place.
    const qint64 oldBlocks = memoBlocksOf(r, size_t(column - 1));
    const quint32 block = bytes.isEmpty() ? 0 : appendMemo(bytes);
    if (!bytes.isEmpty() && block == 0) return false;
    char pointer[4];
    putU32(pointer, block);
    if (!writeInPlace(at, QByteArrayView(pointer, 4))) return false;
    liveMemoBlocks_ += (bytes.isEmpty() ? 0 : blocksFor(bytes.size())) - oldBlocks;
    changed(true);
  } else {
    bytes = storedTextBytes(bytes, f.width);
    QByteArray padded(f.width, '\0');
    std::memcpy(padded.data(), bytes.constData(), size_t(bytes.size()));
    if (!writeInPlace(at, padded)) return false;
    changed(false);
  }
  // What the file holds now, as a reader would decode it; unless something was cut or could
  // not be encoded, that is the text itself.
  cell = shownText(text, bytes, whole);
  if (memo && deadMemoBlocks() >= kCompactMemoAfter && deadMemoBlocks() > liveMemoBlocks_) compact();
  return true;
}

// The record goes past the last one, its long texts before it, and only then is it counted,
// so a kill anywhere before the count leaves bytes that the count does not cover and the
// next append overwrites: the row is there whole or not at all.
bool TableImpl::appendRow(const std::vector<QString>& cells) {
  if (!writable_ || layout_.recordCount == UINT32_MAX || cells.size() > layout_.fields.size()) return false;
  const quint32 record = layout_.recordCount;
  QByteArray bytes(layout_.recordLength, '\0');
  Row row{record, std::vector<QString>(layout_.fields.size())};
  qint64 memoBlocks = 0;
  for (size_t c = 0; c < cells.size(); ++c) {
    const Field& f = layout_.fields[c];
    const QByteArray gbk = text::toGbk(cells[c]);
    char* at = bytes.data() + layout_.offsets[c];
    if (f.type == kMemo) {
      if (gbk.isEmpty()) continue;
      const quint32 block = appendMemo(gbk);
      if (block == 0) return false;
      putU32(at, block);
      memoBlocks += blocksFor(gbk.size());
      row.cells[c] = shownText(cells[c], gbk, gbk.size());
    } else {
      const QByteArray stored = storedTextBytes(gbk, f.width);
      std::memcpy(at, stored.constData(), size_t(stored.size()));
      row.cells[c] = shownText(cells[c], stored, gbk.size());
    }
  }
  if (!writeAt(fd_.get(), bytes.constData(), bytes.size(), recordAt(record))) return false;
  if (!writeU32At(fd_.get(), record + 1, 16)) return false;
  layout_.recordCount = record + 1;
  putU32(image_.data() + 16, record + 1);
  image_.append(bytes);
  rows_.push_back(std::move(row));
  liveMemoBlocks_ += memoBlocks;
  changed(memoBlocks > 0);
  return true;
}

bool TableImpl::deleteRow(int row) {
  if (!hasRow(row) || !writable_) return false;
  const Row& r = rows_[size_t(row - 1)];
  char flag[4];
  putU32(flag, kDeleted);
  if (!writeInPlace(recordAt(r.record), QByteArrayView(flag, 4))) return false;
  for (size_t c = 0; c < layout_.fields.size(); ++c)
    if (layout_.fields[c].type == kMemo) liveMemoBlocks_ -= memoBlocksOf(r, c);
  rows_.erase(rows_.begin() + (row - 1));
  ++deletedRecords_;
  changed(false);
  if (deletedRecords_ >= kCompactAfter && deletedRecords_ > rowCount()) compact();
  return true;
}

// Appends a copy of every live long text past the companion's end and points the new
// records in `image` at the copies; `companion` becomes a companion holding only the copies.
// The old companion thereby serves both the old table file and the new one until the new
// companion replaces it, so the pair on disk is whole at every moment of a squeeze.
bool TableImpl::copyLiveMemos(QByteArray* image, QByteArray* companion) {
  struct stat st;
  QByteArray memo;
  if (::fstat(memoFd_.get(), &st) != 0 || !readAll(memoFd_.get(), st.st_size, &memo) || checkMemoHeader(memo))
    return false;
  const qint64 first = memoDropped_ + memoFileBlocks_;
  QByteArray copies;
  const qint64 length = layout_.recordLength;
  for (qint64 rec = layout_.dataStart; rec < image->size(); rec += length) {
    for (size_t c = 0; c < layout_.fields.size(); ++c) {
      if (layout_.fields[c].type != kMemo) continue;
      char* pointer = image->data() + rec + layout_.offsets[c];
      const quint32 block = u32At(pointer);
      if (block == 0) continue;
      if (memoFault(memo, memoDropped_, block)) return false;  // changed behind our back: leave it
      const QByteArrayView value = memoValue(memo, memoDropped_, block);
      const qint64 at = copies.size();
      putU32(pointer, quint32(first + at / kBlockSize));
      copies.resize(at + blocksFor(value.size()) * kBlockSize, '\0');
      putU32(copies.data() + at, quint32(value.size()));
      std::memcpy(copies.data() + at + 4, value.data(), size_t(value.size()));
    }
  }
  const qint64 blocks = copies.size() / kBlockSize;
  if (first + blocks > qint64(UINT32_MAX)) return false;
  if (!writeAt(memoFd_.get(), copies.constData(), copies.size(), memoFileBlocks_ * kBlockSize)) return false;
  memoFileBlocks_ += blocks;
  liveMemoBlocks_ = blocks;
  memoDirty_ = true;
  // Without live texts nothing names a block, and numbering starts afresh.
  const quint32 dropped = blocks == 0 ? 0 : quint32(first - 1);
  *companion = memo.left(kBlockSize);
  putU32(companion->data() + kNextBlockAt, quint32(dropped + 1 + blocks));
  putU32(companion->data() + kDroppedAt, dropped);
  companion->append(copies);
  return true;
}

// Rewrites the file with the live records only, atomically: a kill leaves either the old
// file or the new one. Memo pointers keep their blocks unless the companion is compacted
// along with it (copyLiveMemos says how that stays whole).
void TableImpl::compact() {
  const auto self = shared_from_this();  // the store lets go of us while the files are replaced
  const qint64 length = layout_.recordLength;
  QByteArray image = image_.left(layout_.dataStart);
  putU32(image.data() + 16, quint32(rows_.size()));
  image.reserve(layout_.dataStart + qint64(rows_.size()) * length);
  for (const Row& r : rows_) image.append(image_.constData() + recordAt(r.record), length);
  QByteArray companion;
  if (memoFd_ && deadMemoBlocks() > liveMemoBlocks_ && !copyLiveMemos(&image, &companion)) return;
  // The new file reaches the disk at once; the memo blocks it points to must be there first.
  if (memoDirty_ && memoFd_) ::fdatasync(memoFd_.get());
  dropJournal();  // every write it could speak of is complete, and the file goes
  if (!files::writeFile(path_, image)) return;

  struct stat st;
  bool writable = false;
  Fd fd = openFile(path_, &writable);
  if (!fd || ::fstat(fd.get(), &st) != 0) {
    writable_ = false;  // the old descriptor names a file that is gone
    return;
  }
  fd_ = std::move(fd);
  writable_ = writable && writable_;
  id_ = idOf(st);
  written_ = false;
  dirty_ = false;
  image_ = std::move(image);
  layout_.recordCount = quint32(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].record = quint32(i);
  deletedRecords_ = 0;

  // A companion that cannot be replaced keeps the copies, which the new file names.
  if (!companion.isEmpty() && files::writeFile(memoPath_, companion)) {
    bool memoWritable = false;
    Fd memoFd = openFile(memoPath_, &memoWritable);
    if (!memoFd) {
      writable_ = false;
    } else {
      memoFd_ = std::move(memoFd);
      writable_ = writable_ && memoWritable;
      memoDropped_ = u32At(companion.constData() + kDroppedAt);
      memoFileBlocks_ = companion.size() / kBlockSize;
      memoDirty_ = false;
    }
  }
  store().entries.push_back({path_, keyFor(memoPath_), self});
}

void TableImpl::sync() {
  if (dirty_ && fd_) ::fdatasync(fd_.get());
  if (memoDirty_ && memoFd_) ::fdatasync(memoFd_.get());
  dirty_ = memoDirty_ = false;
  dropJournal();
}

void dropEntry(std::list<Store::Entry>::iterator it) { store().entries.erase(it); }

// Lets go of the least recently opened tables that no binding holds any more.
void trimStore() {
  auto& entries = store().entries;
  for (auto it = entries.begin(); entries.size() > kCacheLimit && it != entries.end();) {
    if (it->table.use_count() == 1) {
      auto gone = it++;
      gone->table->sync();  // closed for good: what it wrote goes to the disk now
      dropEntry(gone);
    } else {
      ++it;
    }
  }
}

QByteArray descriptorImage(const std::vector<Field>& fields, quint32* recordLength) {
  QByteArray out(qsizetype(fields.size()) * kDescriptorSize, '\0');
  quint32 offset = kPrefixLength;
  for (size_t i = 0; i < fields.size(); ++i) {
    char* d = out.data() + qsizetype(i) * kDescriptorSize;
    const QByteArray name = text::cutGbk(text::toGbk(fields[i].name), kNameBytes);
    std::memcpy(d, name.constData(), size_t(name.size()));
    const bool memo = fields[i].type == kMemo;
    putU32(d + 20, quint32(fields[i].type));
    putU32(d + 24, offset);
    putU32(d + 28, memo ? 0 : quint32(fields[i].width));
    offset += memo ? 4 : quint32(fields[i].width);
  }
  *recordLength = offset;
  return out;
}

bool validFields(const std::vector<Field>& fields) {
  if (fields.empty()) return false;
  qint64 length = kPrefixLength;
  for (const Field& f : fields) {
    if (f.type == kMemo) length += 4;
    else if (f.type == kText && f.width > 0) length += f.width;
    else return false;
  }
  return length <= kMaxRecordLength;
}

}  // namespace

QString memoPathFor(const QString& tablePath) {
  const QString p = files::localPath(tablePath);
  const qsizetype dot = p.lastIndexOf(u'.');
  const qsizetype slash = p.lastIndexOf(u'/');
  return (dot > slash ? p.left(dot) : p) + QStringLiteral(".EDT");
}

QByteArray tableImage(const std::vector<Field>& fields, double creation) {
  quint32 recordLength = 0;
  const QByteArray descriptors = descriptorImage(fields, &recordLength);
  QByteArray out(kHeaderSize, '\0');
  char* h = out.data();
  std::memcpy(h, "WEDB", 4);
  std::memcpy(h + 4, kVersion, 4);
  qToLittleEndian(std::bit_cast<quint64>(creation), h + 8);
  putU32(h + 16, 0);
  putU32(h + 20, kPrefixLength);
  putU32(h + 24, recordLength);
  putU32(h + 112, quint32(fields.size()));
  return out + descriptors;
}

QByteArray memoImage(double creation) {
  QByteArray out(kBlockSize, '\0');
  std::memcpy(out.data(), "WEDT", 4);
  std::memcpy(out.data() + 4, kVersion, 4);
  qToLittleEndian(std::bit_cast<quint64>(creation), out.data() + 8);
  putU32(out.data() + 16, 1);  // block 0 is this header
  return out;
}

bool createTable(const QString& path, const std::vector<Field>& fields) {
  if (!validFields(fields)) return false;
  const double now = daysSince1899(QDateTime::currentDateTime());
  // The table first: a kill in between leaves a new empty table beside the old companion,
  // which it never points into.
  return files::writeFile(path, tableImage(fields, now)) && files::writeFile(memoPathFor(path), memoImage(now));
}

TablePtr openTable(const QString& path) {
  const QString key = keyFor(path);
  auto& entries = store().entries;
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Store::Entry& e) { return e.key == key; });
  struct stat st;
  const bool present = ::stat(QFile::encodeName(key).constData(), &st) == 0;
  if (it != entries.end()) {
    if (present && it->table->matches(st)) {
      entries.splice(entries.end(), entries, it);  // most recently opened last
      return it->table;
    }
    dropEntry(it);  // replaced or changed behind our back: read it afresh
  }
  QString faultPath;
  const char* fault = nullptr;
  auto table = TableImpl::load(key, &faultPath, &fault);
  if (!table) {
    report(faultPath, fault);
    return nullptr;
  }
  entries.push_back({key, keyFor(table->memoPath()), table});
  trimStore();
  return table;
}

void forgetFile(const QString& path) {
  const QString key = keyFor(path);
  auto& entries = store().entries;
  for (auto it = entries.begin(); it != entries.end();) {
    auto next = std::next(it);
    if (it->key == key || it->memoKey == key) dropEntry(it);
    it = next;
  }
}

void syncAll() {
  auto changed = std::move(store().changed);
  store().changed.clear();
  for (TableImpl* t : changed) {
    t->unlist();
    t->sync();
  }
}

}  // namespace tarvano::tables
