#pragma once
// The bytes of the ".edb" table files and of their ".EDT" long-text companions. Only the
// table layer includes it.
//
// Header: "WEDB", 00 00 01 00, creation time (double, days since 30 Dec 1899), record
// count, record prefix length, record length, 84 zero bytes, field count and one 72-byte
// descriptor per field (name in GBK, type 10 text or 12 memo, offset, width). Records
// follow the descriptors; a text cell holds GBK bytes padded with zero bytes, a memo cell
// the number of its block in the companion file (0 for an empty text).
//
// Companion: a 512-byte header ("WEDT", 00 00 01 00, creation time, next free block, the
// number of blocks compaction dropped from its front), then 512-byte blocks; a value is its
// u32 byte length and GBK bytes from its first block on. Block n lies at file block n minus
// the dropped ones, so compacting the companion never renumbers what a table names. A memo
// pointer that names no whole value makes the table damaged ("no table").
#include "platform/table_file.h"
#include "platform/table_io.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tarvano::tables {

inline constexpr qint64 kBlockSize = 512;
inline constexpr quint32 kPrefixLength = 4;  // the record's live/deleted flag
inline constexpr quint32 kLive = 0;
inline constexpr quint32 kDeleted = 1;
// Far above any real table; a larger number in a header is damage, not a table.
inline constexpr quint32 kMaxRecordLength = 1 << 20;
// Companion header: next free block (informative) and the number of blocks dropped from its
// front by compaction (0 in a companion never compacted).
inline constexpr qint64 kNextBlockAt = 16;
inline constexpr qint64 kDroppedAt = 20;

QString decodeText(const char* p, qint64 width);

// A text cell's stored bytes: a reader stops at the first zero byte, so the stored text
// does too, and it ends where the column does, never inside a character.
QByteArray storedTextBytes(QByteArray gbk, int width);

inline qint64 blocksFor(qint64 bytes) { return (4 + bytes + kBlockSize - 1) / kBlockSize; }

// A compacted companion no longer holds the blocks before `dropped`: block n lies at file
// block n - dropped, so the pointers of the records keep their meaning.
inline qint64 blockOffset(quint32 block, quint32 dropped) { return (qint64(block) - dropped) * kBlockSize; }

// Why a nonzero memo pointer names no whole value inside the companion, or null when it does:
// the words that go between "a long text points" and the companion's name. Values are
// written before the pointers that name them, so either fault is damage: a companion cut
// short, or a pointer that no table wrote. Which of the two files is at fault cannot be
// told, so the line names both.
const char* memoFault(const QByteArray& memo, quint32 dropped, quint32 block);

// A memo value: u32 byte length + GBK bytes at its first block.
inline QByteArrayView memoValue(const QByteArray& memo, quint32 dropped, quint32 block) {
  const qint64 at = blockOffset(block, dropped);
  return QByteArrayView(memo.constData() + at + 4, u32At(memo.constData() + at));
}

struct Layout {
  std::vector<Field> fields;
  std::vector<quint32> offsets;
  quint32 recordLength = 0;
  quint32 recordCount = 0;
  qint64 dataStart = 0;
  qint64 recordsEnd() const { return dataStart + qint64(recordCount) * recordLength; }
};

// Reads and checks the fixed header, then the descriptors, against the file size, and leaves
// the bytes read in `head`; returns the fault or null. Nothing past the descriptors is read,
// so a large file that is no table is refused after its first bytes.
const char* readLayout(int fd, qint64 size, QByteArray* head, Layout* out);

// The companion's header (its first block, or all of a shorter file) against its size.
const char* checkMemoHeader(const QByteArray& head, qint64 size);

}  // namespace tarvano::tables
