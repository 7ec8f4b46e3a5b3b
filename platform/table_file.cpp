#include "platform/table_file.h"

#include "platform/files.h"
#include "platform/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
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

bool readAll(int fd, qint64 size, QByteArray* out) {
  out->resize(size);
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out->data() + done, size_t(size - done), off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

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

// Whether a memo pointer names a value that lies wholly inside the companion.
bool memoInRange(const QByteArray& memo, quint32 block) {
  const qint64 at = qint64(block) * kBlockSize;
  return at + 4 <= memo.size() && u32At(memo.constData() + at) <= memo.size() - at - 4;
}

// A memo value: u32 byte length + GBK bytes at its first block. A block number that points
// outside the companion, or a length that runs past its end, reads as "".
QString decodeMemo(const QByteArray& memo, quint32 block) {
  if (block == 0 || !memoInRange(memo, block)) return {};
  const qint64 at = qint64(block) * kBlockSize;
  return text::fromGbk(QByteArrayView(memo.constData() + at + 4, u32At(memo.constData() + at)));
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
  return nullptr;
}

double daysSince1899(const QDateTime& t) {
  const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0));
  return double(origin.msecsTo(t)) / 86400000.0;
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
  bool appendRow() override;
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
  quint32 appendMemo(const QByteArray& bytes);
  bool clearDanglingMemoPointers();
  void changed(bool memo);
  void compact();

  QString path_;
  QString memoPath_;
  Layout layout_;
  std::vector<Row> rows_;
  // File offsets of live memo pointers that point outside the companion. They read as "",
  // and must never come to name blocks that a later value is written into.
  std::vector<qint64> danglingMemoPointers_;
  int deletedRecords_ = 0;
  Fd fd_;
  Fd memoFd_;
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
  QByteArray bytes;
  if (!readAll(t->fd_.get(), st.st_size, &bytes)) {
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
    writable = writable && memoWritable;
    *faultPath = key;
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
      row.cells[c] = decodeMemo(memo, u32At(p));
      if (u32At(p) != 0 && !memoInRange(memo, u32At(p))) t->danglingMemoPointers_.push_back(p - bytes.constData());
    }
    t->rows_.push_back(std::move(row));
  }
  t->writable_ = writable;
  t->id_ = idOf(st);
  *fault = nullptr;
  return t;
}

TableImpl::~TableImpl() {
  if (listed_) std::erase(store().changed, this);
}

void TableImpl::changed(bool memo) {
  if (!listed_) store().changed.push_back(this);
  listed_ = true;
  dirty_ = true;
  memoDirty_ = memoDirty_ || memo;
  written_ = true;
}

// Appends the value in fresh blocks past the end of the companion. The end is taken from
// the file size, not from the header's next-free-block, which a kill may have left stale.
quint32 TableImpl::appendMemo(const QByteArray& bytes) {
  struct stat st;
  if (!memoFd_ || !clearDanglingMemoPointers() || ::fstat(memoFd_.get(), &st) != 0) return 0;
  const qint64 block = std::max<qint64>(1, (qint64(st.st_size) + kBlockSize - 1) / kBlockSize);
  const qint64 blocks = (4 + qint64(bytes.size()) + kBlockSize - 1) / kBlockSize;
  if (block + blocks > qint64(UINT32_MAX) || bytes.size() > qint64(UINT32_MAX) - 4) return 0;
  QByteArray image(blocks * kBlockSize, '\0');
  putU32(image.data(), quint32(bytes.size()));
  std::memcpy(image.data() + 4, bytes.constData(), size_t(bytes.size()));
  if (!writeAt(memoFd_.get(), image.constData(), image.size(), block * kBlockSize)) return 0;
  writeU32At(memoFd_.get(), quint32(block + blocks), 16);  // informative only
  return quint32(block);
}

bool TableImpl::setCell(int row, int column, const QString& text) {
  if (!hasRow(row) || !hasColumn(column)) return false;
  QString& cell = rows_[size_t(row - 1)].cells[size_t(column - 1)];
  if (cell == text) return true;
  if (!writable_) return false;
  const Field& f = layout_.fields[size_t(column - 1)];
  const qint64 at = recordAt(rows_[size_t(row - 1)].record) + layout_.offsets[size_t(column - 1)];
  QByteArray bytes = text::toGbk(text);
  const qsizetype whole = bytes.size();
  if (f.type == kMemo) {
    // The new value goes into new blocks before the pointer moves, so a kill between the
    // two leaves the old text in place.
    const quint32 block = bytes.isEmpty() ? 0 : appendMemo(bytes);
    if (!bytes.isEmpty() && block == 0) return false;
    if (!writeU32At(fd_.get(), block, at)) return false;
    changed(true);
  } else {
    // A reader stops at the first zero byte, so the stored text does too.
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) bytes.truncate(zero);
    bytes = text::cutGbk(bytes, f.width);
    QByteArray padded(f.width, '\0');
    std::memcpy(padded.data(), bytes.constData(), size_t(bytes.size()));
    if (!writeAt(fd_.get(), padded.constData(), padded.size(), at)) return false;
    changed(false);
  }
  // What the file holds now, as a reader would decode it; unless something was cut or could
  // not be encoded, that is the text itself.
  cell = bytes.size() == whole && text.isValidUtf16() ? text : text::fromGbk(bytes);
  return true;
}

// The record goes past the last one first and only then is counted, so a kill in between
// leaves bytes that the count does not cover and the next append overwrites.
bool TableImpl::appendRow() {
  if (!writable_ || layout_.recordCount == UINT32_MAX) return false;
  const quint32 record = layout_.recordCount;
  const QByteArray blank(layout_.recordLength, '\0');
  if (!writeAt(fd_.get(), blank.constData(), blank.size(), recordAt(record))) return false;
  if (!writeU32At(fd_.get(), record + 1, 16)) return false;
  layout_.recordCount = record + 1;
  rows_.push_back({record, std::vector<QString>(layout_.fields.size())});
  changed(false);
  return true;
}

bool TableImpl::deleteRow(int row) {
  if (!hasRow(row) || !writable_) return false;
  if (!writeU32At(fd_.get(), kDeleted, recordAt(rows_[size_t(row - 1)].record))) return false;
  rows_.erase(rows_.begin() + (row - 1));
  ++deletedRecords_;
  changed(false);
  if (deletedRecords_ >= kCompactAfter && deletedRecords_ > rowCount()) compact();
  return true;
}

// Rewrites the file with the live records only, atomically: a kill leaves either the old
// file or the new one. Memo pointers keep their blocks, so the companion is untouched.
// A pointer past the companion's end would name the blocks the next value is appended
// into, and show that value in its own row once the file is read again. Such a pointer
// already reads as "", so writing 0 over it changes no text; it is done before the first
// write that could give it meaning.
bool TableImpl::clearDanglingMemoPointers() {
  for (const qint64 at : danglingMemoPointers_)
    if (!writeU32At(fd_.get(), 0, at)) return false;
  if (!danglingMemoPointers_.empty()) changed(false);
  danglingMemoPointers_.clear();
  return true;
}

void TableImpl::compact() {
  const auto self = shared_from_this();  // the store lets go of us while the file is replaced
  if (!clearDanglingMemoPointers()) return;  // the records are copied as they are
  QByteArray old;
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0 || !readAll(fd_.get(), st.st_size, &old)) return;
  const qint64 length = layout_.recordLength;
  if (old.size() < recordAt(layout_.recordCount)) return;  // cut short behind our back: leave it
  QByteArray image = old.left(layout_.dataStart);
  putU32(image.data() + 16, quint32(rows_.size()));
  image.reserve(layout_.dataStart + qint64(rows_.size()) * length);
  for (const Row& r : rows_) image.append(old.constData() + recordAt(r.record), length);
  // The new file reaches the disk at once; the memo blocks it points to must be there first.
  if (memoDirty_ && memoFd_) ::fdatasync(memoFd_.get());
  if (!files::writeFile(path_, image)) return;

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
  layout_.recordCount = quint32(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].record = quint32(i);
  deletedRecords_ = 0;
  store().entries.push_back({path_, keyFor(memoPath_), self});
}

void TableImpl::sync() {
  if (dirty_ && fd_) ::fdatasync(fd_.get());
  if (memoDirty_ && memoFd_) ::fdatasync(memoFd_.get());
  dirty_ = memoDirty_ = false;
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
