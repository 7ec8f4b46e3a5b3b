#include "platform/table_journal.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tarvano::tables {

namespace {

constexpr char kJournalMagic[4] = {'T', 'V', 'J', '3'};
constexpr qint64 kJournalHeader = 56;
constexpr qint64 kChecksumBytes = 8;

// Not cryptographic: it tells a whole record from a torn or a damaged one.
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

QByteArray journalRecord(quint64 span, const TableId& id, qint64 at, QByteArrayView oldBytes,
                         QByteArrayView newBytes) {
  const qint64 n = oldBytes.size();
  QByteArray r(kJournalHeader + 2 * n + kChecksumBytes, '\0');
  char* p = r.data();
  std::memcpy(p, kJournalMagic, 4);
  putU32(p + 4, quint32(n));
  qToLittleEndian(quint64(at), p + 8);
  qToLittleEndian(span, p + 16);
  qToLittleEndian(id.dev, p + 24);
  qToLittleEndian(id.ino, p + 32);
  qToLittleEndian(id.size, p + 40);
  qToLittleEndian(id.created, p + 48);
  std::memcpy(p + kJournalHeader, oldBytes.data(), size_t(n));
  std::memcpy(p + kJournalHeader + n, newBytes.data(), size_t(n));
  const qint64 body = kJournalHeader + 2 * n;
  qToLittleEndian(digest(QByteArrayView(p, body)), p + body);
  return r;
}

struct JournalEntry {
  quint64 span = 0;
  TableId id;
  qint64 at = 0;
  QByteArray oldBytes, newBytes;
  qint64 length() const { return kJournalHeader + 2 * oldBytes.size() + kChecksumBytes; }
};

enum class RecordRead { Whole, End, Damaged };

// The record at `offset`, the first of the journal when `first` is null, else one that
// follows it in its span. The journal ends, without a word, where the file does, where a
// record the file ends inside was being written when a kill came (its write never started),
// and where the remains of an earlier span begin; a first record that is all zero bytes is a
// journal that says nothing. A record of its full length that fails its checksum was torn
// or damaged where it lies.
RecordRead readJournalRecord(int fd, qint64 offset, qint64 size, const JournalEntry* first, JournalEntry* out) {
  QByteArray head;
  if (size - offset < kJournalHeader) return RecordRead::End;
  if (!readAt(fd, offset, kJournalHeader, &head)) return RecordRead::Damaged;
  const char* h = head.constData();
  if (std::memcmp(h, kJournalMagic, 4) != 0) return first || u32At(h) == 0 ? RecordRead::End : RecordRead::Damaged;
  if (first && qFromLittleEndian<quint64>(h + 16) != first->span) return RecordRead::End;
  const qint64 n = u32At(h + 4);
  if (n == 0 || n > kMaxRecordLength) return RecordRead::Damaged;
  const qint64 body = kJournalHeader + 2 * n;
  if (size - offset < body + kChecksumBytes) return RecordRead::End;
  QByteArray r;
  if (!readAt(fd, offset, body + kChecksumBytes, &r)) return RecordRead::Damaged;
  const char* p = r.constData();
  if (qFromLittleEndian<quint64>(p + body) != digest(QByteArrayView(p, body))) return RecordRead::Damaged;
  out->at = qint64(qFromLittleEndian<quint64>(p + 8) & 0x7FFFFFFFFFFFFFFFull);
  out->span = qFromLittleEndian<quint64>(p + 16);
  out->id = {qFromLittleEndian<quint64>(p + 24), qFromLittleEndian<quint64>(p + 32),
             qFromLittleEndian<quint64>(p + 40), qFromLittleEndian<quint64>(p + 48)};
  out->oldBytes = r.mid(kJournalHeader, n);
  out->newBytes = r.mid(kJournalHeader + n, n);
  return RecordRead::Whole;
}

QString journalPathFor(const QString& key) {
  const qsizetype slash = key.lastIndexOf(u'/');
  return key.left(slash + 1) + u'.' + key.mid(slash + 1) + QStringLiteral(".journal");
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the path (not following a link) names the file `fd` refers to.
bool namesFile(const QString& path, int fd) {
  struct stat mine, named;
  return ::fstat(fd, &mine) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 && sameFile(mine, named);
}

// Removes the journal's name while it still names the file `fd` refers to: whatever stands
// there by now (another opener's journal) stays.
void unlinkJournal(const QString& path, int fd) {
  if (namesFile(path, fd)) ::unlink(QFile::encodeName(path).constData());
}

bool overlaps(const std::vector<std::pair<qint64, qint64>>& ranges, qint64 from, qint64 to) {
  return std::any_of(ranges.begin(), ranges.end(), [&](const auto& r) { return from < r.second && r.first < to; });
}

// The journal holds the table's bytes: whoever may read the table may read it, nobody else,
// whatever the umask made of the mode it was created with.
bool followMode(int journal, mode_t tableMode) {
  struct stat st;
  if (::fstat(journal, &st) != 0) return false;
  return (st.st_mode & 0777) == (tableMode & 0777) || ::fchmod(journal, tableMode & 0777) == 0;
}

// The journal is made under its own name only and as a file of its own: a link there could
// point a table's bytes at any other file (as root, any file at all), and a FIFO or a device
// would take them elsewhere or block the writer. Whatever stands there is left alone and the
// write is refused, with one line naming the table.
Fd createJournal(const QString& journalPath, const QString& table, mode_t tableMode) {
  Fd fd(::open(QFile::encodeName(journalPath).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
               0600));
  const int error = fd ? 0 : errno;
  struct stat st;
  const bool own = fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
  if (!own) {
    report(table, error == 0 || error == ELOOP || error == ENXIO
                      ? "the write was refused: a link, a FIFO or a device stands in its journal's place"
                      : "the write was refused: no journal can be made beside it");
    return {};
  }
  if (::ftruncate(fd.get(), 0) != 0 || !followMode(fd.get(), tableMode)) {
    report(table, "the write was refused: no journal can be made beside it");
    return {};
  }
  return fd;
}

}  // namespace

TableId tableIdOf(const struct stat& st, const QByteArray& head) {
  return {quint64(st.st_dev), quint64(st.st_ino), quint64(st.st_size),
          qFromLittleEndian<quint64>(head.constData() + 8)};
}

// What the opener makes of the journal beside a table it opens: it undoes the writes a kill
// or a power cut tore, drops a journal that speaks of other bytes, and removes the journal,
// each with one line naming the table. Returns the fault when torn bytes ought to go back
// and cannot, which makes the table no table and keeps the journal for later.
const char* recoverFromJournal(const QString& table, const QString& journalPath, int fd, const TableId& id,
                               const Layout& layout, bool writable) {
  const QByteArray name = QFile::encodeName(journalPath);
  Fd journal(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat jst;
  if (!journal) {
    if (errno == ENOENT) return nullptr;
    if (errno != ELOOP) return "its journal cannot be read";
  }
  if (!journal || ::fstat(journal.get(), &jst) != 0 || !S_ISREG(jst.st_mode)) {
    // The name is the journal's own; a link, FIFO or device found there was never written by
    // a table, and leaving it would refuse every journalled write to come.
    report(table, ::unlink(name.constData()) == 0 ? "a link, a FIFO or a device in its journal's place was removed"
                                                  : "something that is no journal stands in its journal's place");
    return nullptr;
  }

  std::vector<JournalEntry> entries;
  RecordRead last = RecordRead::End;
  for (qint64 offset = 0;;) {
    JournalEntry e;
    last = readJournalRecord(journal.get(), offset, jst.st_size, entries.empty() ? nullptr : &entries.front(), &e);
    if (last != RecordRead::Whole) break;
    offset += e.length();
    entries.push_back(std::move(e));
  }
  if (last == RecordRead::Damaged) report(table, "a journal record never written whole was dropped");

  enum State { kUntouched, kComplete, kTorn, kForeign };
  std::vector<State> states;
  bool foreign = false, torn = false;
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
  for (size_t i = 0; i < entries.size() && !foreign; ++i) {
    const JournalEntry& e = entries[i];
    const qint64 n = e.oldBytes.size();
    if (e.id != id) {
      report(table, "a journal written for another file was dropped");
      unlinkJournal(journalPath, journal.get());
      return nullptr;
    }
    QByteArray now;
    const bool inRecords = e.at >= layout.dataStart && e.at + n <= layout.recordsEnd();
    const bool apart = i == 0 || entries[i - 1].at + entries[i - 1].oldBytes.size() <= e.at;
    State s = inRecords && apart && readAt(fd, e.at, n, &now) ? kTorn : kForeign;
    if (s == kTorn && now == e.oldBytes) s = kUntouched;
    if (s == kTorn && now == e.newBytes) s = kComplete;
    for (qint64 b = 0; s == kTorn && b < n; ++b)
      if (now[b] != e.oldBytes[b] && now[b] != e.newBytes[b]) s = kForeign;
    foreign = s == kForeign;
    torn = torn || s == kTorn;
    states.push_back(s);
  }
  if (foreign) {
    report(table, "a journal that does not match the table's bytes was dropped");
    unlinkJournal(journalPath, journal.get());
    return nullptr;
  }
  if (torn) {
    if (!writable) return "a write was cut short and the file is read-only";
    for (size_t i = 0; i < entries.size(); ++i) {
      const JournalEntry& e = entries[i];
      if (states[i] == kTorn && !writeAt(fd, e.oldBytes.constData(), e.oldBytes.size(), e.at))
        return "a write was cut short and cannot be undone";
    }
    if (::fdatasync(fd) != 0) return "a write was cut short and cannot be undone";
    report(table, "a write cut short was undone from its journal");
  }
  unlinkJournal(journalPath, journal.get());
  return nullptr;
}

Journal::Journal(const QString& table) : table_(table), path_(journalPathFor(table)) {}

bool Journal::spanSpeaksOf(qint64 from, qint64 to) const { return overlaps(journalled_, from, to); }

bool Journal::lastSpanSpeaksOf(qint64 from, qint64 to) const { return overlaps(lastSpan_, from, to); }

bool Journal::write(int table, const QByteArray& image, qint64 at, QByteArrayView bytes) {
  struct stat st;
  if (::fstat(table, &st) != 0) return false;
  if (spanBytes_ == 0) {
    // A new span starts at the file's start. The name may have been removed or taken over
    // since the last span, by an opener or by anyone who may write the folder.
    if (fd_ && !namesFile(path_, fd_.get())) {
      fd_.reset();
      lastSpan_.clear();  // no opener finds those records any more
    }
    if (!fd_ && !(fd_ = createJournal(path_, table_, st.st_mode))) return false;
    if (!followMode(fd_.get(), st.st_mode)) return false;  // the table's mode may have changed since
    ++span_;
  }
  const QByteArray record =
      journalRecord(span_, tableIdOf(st, image), at, QByteArrayView(image.constData() + at, bytes.size()), bytes);
  // On the disk before the write starts. A record that fails to go in is written over by the
  // next one; the opener takes it for the end of the journal.
  if (!writeAt(fd_.get(), record.constData(), record.size(), spanBytes_) || ::fdatasync(fd_.get()) != 0)
    return false;
  if (spanBytes_ == 0) lastSpan_.clear();  // the first record of a span hides every earlier one
  spanBytes_ += record.size();
  journalled_.emplace_back(at, at + bytes.size());
  return true;
}

// Makes the span's writes durable, after which its records have nothing more to say.
bool Journal::settle(int table) {
  if (spanBytes_ == 0) return true;
  if (::fdatasync(table) != 0) return false;
  closeSpan();
  return true;
}

// Once the table was made durable: voids the journal, without a flush (a power cut may bring
// the records back, every write they speak of complete, and TableImpl::writeInPlace keeps
// it so).
void Journal::closeSpan() {
  if (spanBytes_ == 0) return;
  writeU32At(fd_.get(), 0, 0);
  lastSpan_ = std::move(journalled_);
  journalled_.clear();
  spanBytes_ = 0;
}

// Voids the journal for good, before a write changes bytes a record of the last span speaks of.
bool Journal::voidLastSpan() {
  if (!writeU32At(fd_.get(), 0, 0) || ::fdatasync(fd_.get()) != 0) return false;
  lastSpan_.clear();
  return true;
}

// The table is closed or replaced: once its writes are durable, the journal goes.
void Journal::drop() {
  if (!fd_) return;
  unlinkJournal(path_, fd_.get());
  fd_.reset();
  spanBytes_ = 0;
  journalled_.clear();
  lastSpan_.clear();
}

}  // namespace tarvano::tables
