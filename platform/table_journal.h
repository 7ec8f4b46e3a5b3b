#pragma once
// The journal that keeps a table's cells whole. Only the table layer includes it.
//
// A cell write whose changed bytes lie on two pages is journalled: its old and new bytes go
// into a file beside the table, and reach the disk, before the write starts. The kernel may
// put the write's two pages on the disk in either order at any time after, so a journal that
// waited for the table's own sync could be missing just when a power cut tears the cell.
// The next opener puts the old bytes back where it finds a mix of old and new ones; a kill
// or a power cut thereby leaves the cell's old text or its new one, never a mix.
//
// The journal file stays open with its table and is written in place: each span between two
// syncs of the table writes its records from the file's start on, the first one over the
// last span's, under a new span number, so the opener reads the records of the last span
// only and stops at the first one of an earlier span, at the end of the file, or at a record
// never written whole (its write never started). A sync voids the journal by zeroing its
// first bytes. Rewriting a file in place costs one flush of its data per journalled write;
// making the file afresh each time would cost a flush of the folder's metadata as well.
//
// Within a span the records' ranges never overlap (a write over journalled bytes first syncs
// the table and starts a new span), so the opener judges each record alone, by what the
// bytes at its offsets hold now: all old or all new, nothing to do; each byte one or the
// other, a torn write to undo; anything else, the journal speaks of other bytes and is
// dropped untouched, since undoing on a guess could only roll a newer text back.
//
// Record: "TVJ3", u32 n, u64 offset, u64 span number, the table's device, inode, size and
// creation time (u64 each), the n old bytes, the n new bytes, the u64 checksum of everything
// before it. A journal that says nothing starts with four zero bytes.
#include "platform/table_format.h"
#include "platform/table_io.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

#include <sys/stat.h>

namespace tarvano::tables {

// The kernel copies a write into the file page by page; a kill between two pages lands only
// part of it.
inline constexpr qint64 kPageSize = 4096;

// What binds a journal to the one file it was written for. A copy written over the table in
// place keeps its device and inode but seldom its size, and a new table that got the inode
// of a deleted one has another creation time; what the size and the time let through, the
// old-or-new test of the bytes catches.
struct TableId {
  quint64 dev = 0, ino = 0, size = 0, created = 0;
  bool operator==(const TableId&) const = default;
};

TableId tableIdOf(const struct stat& st, const QByteArray& head);

// What the opener makes of the journal beside a table it opens: it undoes the writes a kill
// or a power cut tore, drops a journal that speaks of other bytes, and removes the journal,
// each with one line naming the table. Returns the fault when torn bytes ought to go back
// and cannot, which makes the table no table and keeps the journal for later.
const char* recoverFromJournal(const QString& table, const QString& journalPath, int fd, const TableId& id,
                               const Layout& layout, bool writable);

// The journal of one open table: its file, which stays open between spans, and the span
// under way.
class Journal {
 public:
  explicit Journal(const QString& table);
  const QString& path() const { return path_; }
  bool inSpan() const { return spanBytes_ > 0; }
  // Whether a record of the span under way, or of the last one, speaks of bytes in [from, to).
  bool spanSpeaksOf(qint64 from, qint64 to) const;
  bool lastSpanSpeaksOf(qint64 from, qint64 to) const;
  // Puts the old bytes of `image` at `at` and the new `bytes` into a record, on the disk.
  bool write(int table, const QByteArray& image, qint64 at, QByteArrayView bytes);
  bool settle(int table);
  void closeSpan();
  bool voidLastSpan();
  void drop();

 private:
  QString table_;
  QString path_;
  // The span under way (its number, the bytes of its records, the ranges they speak of), and
  // the ranges of the last span's records, which a journal that was voided without a flush
  // may still speak of after a power cut.
  Fd fd_;
  quint64 span_ = 0;
  qint64 spanBytes_ = 0;
  std::vector<std::pair<qint64, qint64>> journalled_, lastSpan_;
};

}  // namespace tarvano::tables
