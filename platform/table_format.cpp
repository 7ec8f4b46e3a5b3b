/*
 * Lays out and checks the bytes of a table file and its long-text companion. createTable writes
 * the header and field descriptors built by tableImage and descriptorImage, then a one-block
 * companion from memoImage. readLayout reads those bytes back into a Layout and refuses a file
 * whose fields are of unknown type, lie outside the record or overlap. checkMemoHeader and
 * memoFault guard the companion, and decodeText and storedTextBytes turn fixed-width cell bytes
 * into text and back. Each check returns a fault line, or nullptr when nothing is wrong.
 */
#include "platform/table_format.h"

#include "platform/files.h"
#include "platform/text.h"

#include <QDateTime>

#include <algorithm>
#include <bit>
#include <cstring>

namespace tarvano::tables {

namespace {

constexpr qint64 kHeaderSize = 116;
constexpr qint64 kDescriptorSize = 72;
constexpr int kNameBytes = 20;

constexpr char kVersion[4] = {0, 0, 1, 0};

// A fraction of a day counts: noon on 31 December 1899 is 129600000 ms past the origin, so it
// gives 1.5.
double daysSince1899(const QDateTime& t) {
  const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0));
  return double(origin.msecsTo(t)) / 86400000.0;
}

// Fields follow one another from the record prefix, each text field taking its width and each memo
// four bytes for its block pointer. Text widths 10 and 5 then a memo give offsets prefix,
// prefix+10 and prefix+15, and a record length of prefix+19.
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

// Refuses an empty list, any type but text or memo, and a text field of no width, and keeps the
// whole record within kMaxRecordLength.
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

// A cell ends at its first zero byte or at its width, whichever comes first; an empty cell reads
// as a null QString.
QString decodeText(const char* p, qint64 width) {
  const void* zero = std::memchr(p, 0, size_t(width));
  const qint64 n = zero ? static_cast<const char*>(zero) - p : width;
  return n == 0 ? QString() : text::fromGbk(QByteArrayView(p, n));
}

// Bytes after an embedded zero are dropped, since decodeText would stop there; cutGbk then fits
// the rest into the width.
QByteArray storedTextBytes(QByteArray gbk, int width) {
  if (const qsizetype zero = gbk.indexOf('\0'); zero >= 0) gbk.truncate(zero);
  return text::cutGbk(gbk, width);
}

const char* memoFault(const QByteArray& memo, quint32 dropped, quint32 block) {
  // Block numbers at or below the dropped count name blocks that a squeeze removed from the file.
  if (block <= dropped) return "before the first block of";
  const qint64 at = blockOffset(block, dropped);
  // The length is compared by subtraction, so a huge stored length cannot overflow the sum.
  if (at + 4 > memo.size() || u32At(memo.constData() + at) > memo.size() - at - 4) return "past the end of";
  return nullptr;
}

// The fixed header is checked before anything else is read, so a file that is no table is refused
// early; readOnTo then extends head to the end of the descriptors.
const char* readLayout(int fd, qint64 size, QByteArray* head, Layout* out) {
  if (size < kHeaderSize) return "truncated header";
  if (!readAt(fd, 0, kHeaderSize, head)) return "cannot be read";
  const char* d = head->constData();
  if (std::memcmp(d, "WEDB", 4) != 0) return "not a table file (wrong magic)";
  if (std::memcmp(d + 4, kVersion, 4) != 0) return "unknown table format version";
  if (u32At(d + 20) != kPrefixLength) return "impossible record prefix length";
  const quint32 recordLength = u32At(d + 24);
  if (recordLength <= kPrefixLength || recordLength > kMaxRecordLength) return "impossible record length";
  const quint32 fieldCount = u32At(d + 112);
  // Each field takes at least one byte past the prefix, which bounds the count before dataStart is
  // computed.
  if (fieldCount == 0 || fieldCount > recordLength - kPrefixLength) return "impossible field count";
  const qint64 dataStart = kHeaderSize + qint64(fieldCount) * kDescriptorSize;
  if (dataStart > size) return "truncated field descriptors";
  if (!readOnTo(fd, dataStart, head)) return "cannot be read";
  d = head->constData();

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
    // Written as a subtraction so that offset plus span cannot wrap a quint32.
    if (offset < kPrefixLength || offset > recordLength || span > recordLength - offset)
      return "impossible field offset";
    spans.push_back({offset, offset + span});
    out->fields.push_back({decodeText(fd, kNameBytes), int(type), int(width)});
    out->offsets.push_back(offset);
  }
  // Once sorted by start, two fields overlap exactly when one starts before the previous one ends.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].begin < spans[i - 1].end) return "overlapping fields";

  out->recordLength = recordLength;
  out->recordCount = u32At(d + 16);
  out->dataStart = dataStart;
  if (out->recordsEnd() > size) return "truncated record area";
  return nullptr;
}

const char* checkMemoHeader(const QByteArray& head, qint64 size) {
  if (size < kBlockSize || head.size() < kBlockSize) return "truncated companion file";
  if (std::memcmp(head.constData(), "WEDT", 4) != 0 || std::memcmp(head.constData() + 4, kVersion, 4) != 0)
    return "corrupt companion file";
  // The dropped count plus the file's blocks, rounded up, must remain a 32-bit block number.
  if (u32At(head.constData() + kDroppedAt) + (size + kBlockSize - 1) / kBlockSize > qint64(UINT32_MAX))
    return "corrupt companion file";
  return nullptr;
}

QString memoPathFor(const QString& tablePath) {
  const QString p = files::localPath(tablePath);
  const qsizetype dot = p.lastIndexOf(u'.');
  const qsizetype slash = p.lastIndexOf(u'/');
  // Only a dot after the last slash marks an extension: "a.b/t" gives "a.b/t.EDT".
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

}  // namespace tarvano::tables
