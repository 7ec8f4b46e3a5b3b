// Table files from outside bytes: the input is a table file, its companion and, maybe, a
// journal beside them. Whatever opens must read, take appends (an empty row and a whole
// row, every column filled) and cell writes, and open again from the disk holding exactly
// what the store holds.
//
// Input: u32 n (little-endian), then n bytes of the ".edb" file (fewer if the input is
// shorter), then the ".EDT" file. When n has its top bit set, its other bits count the table's
// bytes and the ".EDT" file is u32 m and m bytes, the rest the journal (the opener's reading
// of a journal stops at its checksum: the fuzzer writes no valid one).
#include "platform/files.h"
#include "platform/table_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

using namespace tarvano;

namespace {

void writeWhole(const QString& path, const uint8_t* data, size_t size) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) std::abort();
    data += n;
    size -= size_t(n);
  }
  ::close(fd);
}

std::vector<QString> cells(const tables::TablePtr& t) {
  std::vector<QString> out;
  for (int r = 1; r <= t->rowCount(); ++r)
    for (int c = 1; c <= t->columnCount(); ++c) out.push_back(t->cell(r, c));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  static const bool runDirSet = (files::setRunDirectory(dir.path()), true);  // names files in reports
  (void)runDirSet;
  static const QString path = dir.path() + QStringLiteral("/t.edb");
  static const QString memo = tables::memoPathFor(path);
  static const QString journal = dir.path() + QStringLiteral("/.t.edb.journal");
  if (size < 4) return 0;
  const quint32 head = qFromLittleEndian<quint32>(data);
  const bool withJournal = head & 0x80000000u;
  data += 4;
  size -= 4;
  const size_t n = std::min<size_t>(head & 0x7FFFFFFFu, size);
  writeWhole(path, data, n);
  data += n;
  size -= n;
  size_t m = size;
  if (withJournal) {
    m = size < 4 ? 0 : std::min<size_t>(qFromLittleEndian<quint32>(data), size - 4);
    const size_t skip = std::min<size_t>(4, size);
    data += skip;
    size -= skip;
  }
  writeWhole(memo, data, m);
  // The journal of the last input is never left to the next one (a table that does not
  // open leaves its journal unread).
  if (withJournal)
    writeWhole(journal, data + m, size - m);
  else
    ::unlink(QFile::encodeName(journal).constData());
  tables::forgetFile(path);

  auto t = tables::openTable(path);
  if (!t) return 0;
  (void)cells(t);
  for (int c = 0; c <= t->columnCount() + 1; ++c) (void)t->field(c);
  if (t->appendRow()) {
    const int row = t->rowCount();
    for (int c = 1; c <= t->columnCount(); ++c) (void)t->setCell(row, c, QStringLiteral("平米米abc").repeated(c % 4));
  }
  // A whole row, every column filled (texts cut at a character boundary where they run past
  // their width), and one with a cell too many, which changes nothing. Whether a write went
  // in or failed, the reopening below finds what the store holds.
  std::vector<QString> whole;
  for (int c = 1; c <= t->columnCount(); ++c)
    whole.push_back(QString::number(c) +
                    (t->field(c).type == tables::kMemo ? QString(300, u'漆') : QString(c % 7 * 9, u'整')));
  const int rows = t->rowCount();
  const bool added = t->appendRow(whole);
  if (added != (t->rowCount() == rows + 1)) std::abort();
  whole.push_back(QStringLiteral("one too many"));
  if (t->appendRow(whole) || t->rowCount() > rows + 1) std::abort();
  if (t->rowCount() > 0) {
    (void)t->setCell(1, 1, QStringLiteral("项目名称"));
    (void)t->setCell(1, t->columnCount(), QString(300, u'料'));
  }
  if (t->rowCount() > 1) (void)t->deleteRow(1);

  // What went to the disk reads back as the store has it.
  const std::vector<QString> held = cells(t);
  const int columns = t->columnCount();
  tables::forgetFile(path);
  const auto again = tables::openTable(path);
  if (!again || again->columnCount() != columns || cells(again) != held) std::abort();
  tables::forgetFile(path);  // an empty store between inputs, so leak checks stay quiet
  return 0;
}
