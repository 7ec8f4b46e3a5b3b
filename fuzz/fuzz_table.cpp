// Table files from outside bytes: the input is a table file and its companion. Whatever
// opens must read, take an append and cell writes, and open again from the disk holding
// exactly what the store holds.
//
// Input: u32 n (little-endian), then n bytes of the ".edb" file (fewer if the input is
// shorter), then the ".EDT" file.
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
  if (size < 4) return 0;
  const size_t n = std::min<size_t>(qFromLittleEndian<quint32>(data), size - 4);
  writeWhole(path, data + 4, n);
  writeWhole(memo, data + 4 + n, size - 4 - n);
  tables::forgetFile(path);

  auto t = tables::openTable(path);
  if (!t) return 0;
  (void)cells(t);
  for (int c = 0; c <= t->columnCount() + 1; ++c) (void)t->field(c);
  if (t->appendRow()) {
    const int row = t->rowCount();
    for (int c = 1; c <= t->columnCount(); ++c) t->setCell(row, c, QStringLiteral("平米米abc").repeated(c % 4));
  }
  if (t->rowCount() > 0) {
    t->setCell(1, 1, QStringLiteral("项目名称"));
    t->setCell(1, t->columnCount(), QString(300, u'料'));
  }
  if (t->rowCount() > 1) t->deleteRow(1);

  // What went to the disk reads back as the store has it.
  const std::vector<QString> held = cells(t);
  const int columns = t->columnCount();
  tables::forgetFile(path);
  const auto again = tables::openTable(path);
  if (!again || again->columnCount() != columns || cells(again) != held) std::abort();
  tables::forgetFile(path);  // an empty store between inputs, so leak checks stay quiet
  return 0;
}
