// What the kill and power-cut safety costs a cell write: one 40-byte text cell written through
// the table layer, in a field that lies inside one page and in one that crosses a page
// boundary (that write is journalled, and its journal reaches the disk before the write
// starts), against a plain positioned write of the same padded bytes at the same place of a
// file of the same size. Each comparison runs both sides in the same iterations and shows
// the ratio as the counter x_baseline.
//
// Durable: the cell written and made durable, as at the end of a user action with one cell
// (setCell, then sync), against pwrite and fdatasync. Both sides pay for the same durability;
// what the table adds on top is its journal.
// Unflushed: setCell against pwrite alone, as each cell of a user action with many cells
// costs; a journalled write still puts its journal on the disk.
#include "bench/baseline.h"
#include "platform/table_file.h"
#include "platform/text.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace tarvano;

namespace {

// Records of 4 KiB; 116 + 4 × 72 = 404 bytes of header put the page boundary at record offset
// 3692, in the middle of "Crossing".
std::vector<tables::Field> fields() {
  return {{"Inside", tables::kText, 40},
          {"Pad", tables::kText, 3628},
          {"Crossing", tables::kText, 40},
          {"Tail", tables::kText, 384}};
}
constexpr qint64 kDataStart = 404;
constexpr qint64 kInsideAt = kDataStart + 4;
constexpr qint64 kCrossingAt = kDataStart + 3672;
constexpr int kRows = 8;

QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

// Two texts that differ in every byte, so each write changes bytes on both sides.
const QString& text(int i) {
  static const QString texts[] = {QString(19, u'甲'), QString(19, u'乙')};
  return texts[i & 1];
}

QByteArray padded(const QString& s) {
  QByteArray b = text::toGbk(s);
  b.resize(40, '\0');
  return b;
}

// Both sides' files, on the disk before the first iteration.
struct CellWrites {
  explicit CellWrites(bool crossing) : column(crossing ? 3 : 1), at(crossing ? kCrossingAt : kInsideAt) {
    const QString path = scratch().path() + "/cells.edb";
    if (!tables::createTable(path, fields())) std::abort();  // nothing to measure
    table = tables::openTable(path);
    for (int r = 0; r < kRows; ++r)
      if (!table->appendRow()) std::abort();
    table->sync();
    const QString raw = scratch().path() + "/raw.bin";
    fd = ::open(QFile::encodeName(raw).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, kDataStart + kRows * 4096) != 0 || ::fsync(fd) != 0) std::abort();
  }
  ~CellWrites() {
    ::close(fd);
    table->sync();
  }
  void write(bool durable) {
    if (!table->setCell(1, column, text(++n))) std::abort();
    if (durable) table->sync();
  }
  void plainWrite(bool durable) {
    const QByteArray& b = bytes[++plainN & 1];
    if (::pwrite(fd, b.constData(), size_t(b.size()), off_t(at)) != b.size()) std::abort();
    if (durable) ::fdatasync(fd);
  }

  const int column;
  const qint64 at;
  tables::TablePtr table;
  int fd = -1;
  int n = 0, plainN = 0;
  const QByteArray bytes[2] = {padded(text(0)), padded(text(1))};
};

void BM_DurableCellWrite(benchmark::State& state) {
  CellWrites w(state.range(0));
  bench::timeAgainstBaseline(state, [&] { w.write(true); }, [&] { w.plainWrite(true); });
}
BENCHMARK(BM_DurableCellWrite)->Arg(0)->Arg(1)->ArgName("crossing")->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_UnflushedCellWrite(benchmark::State& state) {
  CellWrites w(state.range(0));
  bench::timeAgainstBaseline(state, [&] { w.write(false); }, [&] { w.plainWrite(false); });
}
BENCHMARK(BM_UnflushedCellWrite)->Arg(0)->Arg(1)->ArgName("crossing")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
