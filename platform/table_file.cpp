#include "platform/table_file.h"

#include "platform/files.h"
#include "platform/table_impl.h"
#include "platform/table_store.h"
#include "platform/text.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace tarvano::tables {

namespace {

// Deleted records are squeezed out once they outnumber the live ones and at least this many.
constexpr int kCompactAfter = 16;
// Every changed long text leaves its old blocks behind in the companion. A squeeze also
// compacts the companion once its dead blocks outnumber the live ones, and long-text writes
// alone start a squeeze once at least this many blocks are dead.
constexpr qint64 kCompactMemoAfter = 64;

// What a reader will decode from the stored bytes; unless something was cut or could not be
// encoded, that is the text itself.
QString shownText(const QString& text, const QByteArray& stored, qsizetype encodedSize) {
  return stored.size() == encodedSize && text.isValidUtf16() ? text : text::fromGbk(stored);
}

}  // namespace

// Opens the table file and reads its layout and its counted records, then its companion and
// its rows. A fault at any step makes it no table; `faultPath` names the file at fault.
std::shared_ptr<TableImpl> TableImpl::load(const QString& key, QString* faultPath, QString* fault) {
  *faultPath = key;
  auto t = std::make_shared<TableImpl>(key);
  bool writable = false;
  struct stat st;
  QByteArray bytes;
  if (!t->open(&writable, &st, fault) || !t->readLayout(st, writable, &bytes, fault)) return nullptr;
  files::removeStaleTemporaries(QFileInfo(key).absolutePath());
  if (!t->readRecords(&st, &bytes, fault)) return nullptr;
  const Layout& l = t->layout_;
  const bool hasMemo = std::any_of(l.fields.begin(), l.fields.end(), [](const Field& f) { return f.type == kMemo; });
  QByteArray memo;
  if (hasMemo) {
    *faultPath = t->memoPath_;
    if (!t->openCompanion(&writable, &memo, fault)) return nullptr;
    *faultPath = key;
  }
  if (!t->readRows(bytes, memo, fault)) return nullptr;
  t->image_ = std::move(bytes);
  t->writable_ = writable;
  t->id_ = idOf(st);
  return t;
}

bool TableImpl::open(bool* writable, struct stat* st, QString* fault) {
  fd_ = openFile(path_, writable);
  if (!fd_) {
    *fault = QString::fromLatin1(openFault(errno, false));
    return false;
  }
  if (::fstat(fd_.get(), st) != 0 || !S_ISREG(st->st_mode)) {
    *fault = QStringLiteral("not a regular file");
    return false;
  }
  return true;
}

// The layout, once the journal has undone what a kill or a power cut tore; `head` keeps the
// bytes read.
bool TableImpl::readLayout(const struct stat& st, bool writable, QByteArray* head, QString* fault) {
  const char* f = tables::readLayout(fd_.get(), st.st_size, head, &layout_);
  if (!f) f = recoverFromJournal(path_, journal_.path(), fd_.get(), tableIdOf(st, *head), layout_, writable);
  if (f) *fault = QString::fromLatin1(f);
  return !f;
}

// Only the counted records: bytes past them are an append a kill interrupted. `st` is taken
// afresh, since the journal may have written to the file.
bool TableImpl::readRecords(struct stat* st, QByteArray* bytes, QString* fault) {
  if (::fstat(fd_.get(), st) != 0 || !readOnTo(fd_.get(), layout_.recordsEnd(), bytes)) {
    *fault = QStringLiteral("cannot be read");
    return false;
  }
  return true;
}

// The whole companion; one that cannot be written makes the table read-only.
bool TableImpl::openCompanion(bool* writable, QByteArray* memo, QString* fault) {
  bool memoWritable = false;
  memoFd_ = openFile(memoPath_, &memoWritable);
  if (!memoFd_) {
    *fault = QString::fromLatin1(openFault(errno, true));
    return false;
  }
  struct stat mst;
  if (::fstat(memoFd_.get(), &mst) != 0 || !S_ISREG(mst.st_mode)) {
    *fault = QStringLiteral("companion file is not a regular file");
    return false;
  }
  // Its header first, so a large file that is no companion is refused unread.
  if (mst.st_size >= kBlockSize && !readAt(memoFd_.get(), 0, kBlockSize, memo)) {
    *fault = QStringLiteral("companion file cannot be read");
    return false;
  }
  if (const char* f = checkMemoHeader(*memo, mst.st_size)) {
    *fault = QString::fromLatin1(f);
    return false;
  }
  if (!readOnTo(memoFd_.get(), mst.st_size, memo)) {
    *fault = QStringLiteral("companion file cannot be read");
    return false;
  }
  memoDropped_ = u32At(memo->constData() + kDroppedAt);
  memoFileBlocks_ = (memo->size() + kBlockSize - 1) / kBlockSize;
  *writable = *writable && memoWritable;
  return true;
}

// The live records' cells, from the records in `bytes` and the long texts in `memo`.
bool TableImpl::readRows(const QByteArray& bytes, const QByteArray& memo, QString* fault) {
  const Layout& l = layout_;
  const size_t columns = l.fields.size();
  rows_.reserve(l.recordCount);
  for (quint32 r = 0; r < l.recordCount; ++r) {
    const char* rec = bytes.constData() + recordAt(r);
    const quint32 flag = u32At(rec);
    if (flag == kDeleted) {
      ++deletedRecords_;
      continue;
    }
    if (flag != kLive) {
      *fault = QStringLiteral("corrupt record flag");
      return false;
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
      if (const char* f = memoFault(memo, memoDropped_, block)) {
        // The pointer lives in the table, so the line starts there.
        *fault = QStringLiteral("a long text points %1 %2").arg(QString::fromLatin1(f), shownPath(memoPath_));
        return false;
      }
      const QByteArrayView value = memoValue(memo, memoDropped_, block);
      row.cells[c] = text::fromGbk(value);
      liveMemoBlocks_ += blocksFor(value.size());
    }
    rows_.push_back(std::move(row));
  }
  return true;
}

TableImpl::~TableImpl() {
  if (listed_) std::erase(store().changed, this);
  // A journal whose writes cannot be made durable stays for the next opener.
  if (settleJournal()) journal_.drop();
}

void TableImpl::changed(bool memo) {
  if (!listed_) store().changed.push_back(this);
  listed_ = true;
  dirty_ = true;
  memoDirty_ = memoDirty_ || memo;
  written_ = true;
}

// Writes bytes over the record area, journalled when the bytes that change lie on two
// pages. A write that changes nothing costs nothing, and only the changed bytes are written.
bool TableImpl::writeInPlace(qint64 at, QByteArrayView bytes) {
  const char* old = image_.constData() + at;
  qsizetype first = 0, last = bytes.size() - 1;
  while (first < bytes.size() && old[first] == bytes[first]) ++first;
  if (first == bytes.size()) return true;
  while (old[last] == bytes[last]) --last;
  const qint64 from = at + first, to = at + last + 1;
  const QByteArrayView changed = bytes.sliced(first, last + 1 - first);
  // The opener judges a record by the bytes at its offsets; a later write over them would
  // make them neither its old nor its new ones. So a span's writes go to the disk before
  // one of them is written over, and a record of the last span is voided for good before a
  // write that no record of its own replaces it changes its bytes.
  const bool crosses = from / kPageSize != (to - 1) / kPageSize;
  if (journal_.spanSpeaksOf(from, to) && !settleJournal()) return false;
  if (!crosses && journal_.lastSpanSpeaksOf(from, to) && !journal_.voidLastSpan()) return false;
  if (crosses && !journal_.write(fd_.get(), image_, from, changed)) return false;
  if (!writeAt(fd_.get(), changed.data(), changed.size(), from)) {
    // Part of it may have landed: what the image says must stay what the disk holds.
    QByteArray now;
    if (readAt(fd_.get(), from, changed.size(), &now))
      std::memcpy(image_.data() + from, now.constData(), size_t(now.size()));
    return false;
  }
  std::memcpy(image_.data() + from, changed.data(), size_t(changed.size()));
  return true;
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
  // The journal names the table by its size, which the new record changes.
  if (!settleJournal()) return false;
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
  if (::fstat(memoFd_.get(), &st) != 0 || !readAll(memoFd_.get(), st.st_size, &memo) ||
      checkMemoHeader(memo, memo.size()))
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
  // The old file stays until the new one is in place, holding what the journal speaks of.
  if (!settleJournal()) return;
  journal_.drop();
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
  // The companion first: a pointer that reaches the disk finds its text there.
  if (memoDirty_ && memoFd_ && ::fdatasync(memoFd_.get()) == 0) memoDirty_ = false;
  if ((dirty_ || journal_.inSpan()) && fd_ && ::fdatasync(fd_.get()) == 0) {
    dirty_ = false;
    journal_.closeSpan();
  }
}

}  // namespace tarvano::tables
