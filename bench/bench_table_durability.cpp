// What the kill safety costs a cell write: one 40-byte text cell written through the table
// layer, in a field that lies inside one page and in one that crosses a page boundary (that
// write is journalled), against a raw positioned write of the same padded bytes at the same
// place. Neither side forces anything to the disk.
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

void BM_CellWrite(benchmark::State& state) {
  const bool crossing = state.range(0);
  const QString path = scratch().path() + "/cells.edb";
  if (!tables::createTable(path, fields())) std::abort();  // nothing to measure
  auto t = tables::openTable(path);
  for (int r = 0; r < 8; ++r)
    if (!t->appendRow()) std::abort();
  const int column = crossing ? 3 : 1;
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(t->setCell(1, column, text(++i)));
  t->sync();
}
BENCHMARK(BM_CellWrite)->Arg(0)->Arg(1)->ArgName("crossing");

// The baseline: the same padded bytes written at the same offset of a file of the same size.
void BM_RawPwrite(benchmark::State& state) {
  const bool crossing = state.range(0);
  const QString path = scratch().path() + "/raw.bin";
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (::ftruncate(fd, kDataStart + 8 * 4096) != 0) state.SkipWithError("cannot size the file");
  const qint64 at = crossing ? kCrossingAt : kInsideAt;
  const QByteArray bytes[] = {padded(text(0)), padded(text(1))};
  int i = 0;
  for (auto _ : state) {
    const QByteArray& b = bytes[++i & 1];
    benchmark::DoNotOptimize(::pwrite(fd, b.constData(), size_t(b.size()), off_t(at)));
  }
  ::close(fd);
}
BENCHMARK(BM_RawPwrite)->Arg(0)->Arg(1)->ArgName("crossing");

}  // namespace

BENCHMARK_MAIN();
