// The table layer against the plain work it stands on: opening a 10,000-row price list
// and reading every cell against reading the file's bytes and decoding the texts once; cell
// writes against positioned writes of the same bytes, flushed on both sides or on neither;
// appends. Each comparison runs both sides in the same iterations and shows the ratio as
// the counter x_baseline.
#include "bench/baseline.h"
#include "platform/files.h"
#include "platform/table_file.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace tarvano;

namespace {

constexpr int kRows = 10000;

// PName 50, Unit 4, Price 20, Arts (memo, or 200 bytes of text), Class 20.
std::vector<tables::Field> priceFields(bool memoArts) {
  return {{"PName", tables::kText, 50},
          {"Unit", tables::kText, 4},
          {"Price", tables::kText, 20},
          {"Arts", memoArts ? tables::kMemo : tables::kText, memoArts ? 0 : 200},
          {"Class", tables::kText, 20}};
}

QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

// A price list as the shipped ones look, built once per kind.
QString priceList(bool memoArts) {
  const QString path = scratch().path() + (memoArts ? "/memo.edb" : "/text.edb");
  if (files::exists(path)) return path;
  if (!tables::createTable(path, priceFields(memoArts))) std::abort();  // nothing to measure
  auto t = tables::openTable(path);
  for (int r = 1; r <= kRows; ++r) {
    if (!t->appendRow()) std::abort();  // nothing to measure
    t->setCell(r, 1, QStringLiteral("墙面乳胶漆%1号").arg(r));
    t->setCell(r, 2, QStringLiteral("平米"));
    t->setCell(r, 3, QString::number(20 + r % 50) + ".5");
    t->setCell(r, 4, QStringLiteral("立邦时时丽，两遍底漆三遍面漆，含批腻子打磨%1").arg(r));
    t->setCell(r, 5, QStringLiteral("墙面工程"));
  }
  t->sync();
  return path;
}

// The plainest reading of the price list, using nothing of the program: the bytes of the
// table (and of its companion), every record at its known offset, each text up to its zero
// byte (a memo: its length-prefixed bytes) decoded with one GB18030 converter.
qsizetype plainReadAndDecode(const QString& path, bool memoArts) {
  const QByteArray table = bench::readBytes(path);
  const QByteArray memo = memoArts ? bench::readBytes(path.chopped(4) + QStringLiteral(".EDT")) : QByteArray();
  QStringDecoder gb18030("GB18030");
  const int widths[] = {50, 4, 20, memoArts ? 0 : 200, 20};  // 0: a memo's block number
  const int offsets[] = {4, 54, 58, 78, memoArts ? 82 : 278};
  const int recordLength = memoArts ? 102 : 298;
  const qsizetype recordsStart = 116 + 5 * 72;
  if (table.size() != recordsStart + qsizetype(kRows) * recordLength) std::abort();
  qsizetype chars = 0;
  for (int r = 0; r < kRows; ++r) {
    const char* rec = table.constData() + recordsStart + qsizetype(r) * recordLength;
    for (int c = 0; c < 5; ++c) {
      const char* p = rec + offsets[c];
      QString s;
      if (widths[c] == 0) {
        const qint64 at = qint64(qFromLittleEndian<quint32>(p)) * 512;
        s = gb18030.decode(QByteArrayView(memo.constData() + at + 4, qFromLittleEndian<quint32>(memo.constData() + at)));
      } else {
        s = gb18030.decode(QByteArrayView(p, qstrnlen(p, uint(widths[c]))));
      }
      chars += s.size();
    }
  }
  return chars;
}

qsizetype openAndReadAll(const QString& path) {
  const auto t = tables::openTable(path);
  qsizetype chars = 0;
  for (int r = 1; r <= t->rowCount(); ++r)
    for (int c = 1; c <= t->columnCount(); ++c) chars += t->cell(r, c).size();
  return chars;
}

// The table layer opening the price list from the file (not from the store) and reading
// every cell, against the plain reading above in the same iterations (x_baseline).
void BM_OpenAndReadAll(benchmark::State& state) {
  const bool memoArts = state.range(0);
  const QString path = priceList(memoArts);
  if (openAndReadAll(path) != plainReadAndDecode(path, memoArts)) state.SkipWithError("different texts");
  bench::timeAgainstBaseline(
      state, [&] { tables::forgetFile(path); },
      [&] { benchmark::DoNotOptimize(openAndReadAll(path)); },
      [&] { benchmark::DoNotOptimize(plainReadAndDecode(path, memoArts)); });
}
BENCHMARK(BM_OpenAndReadAll)->Arg(1)->Arg(0)->ArgName("memo")->UseManualTime()->Unit(benchmark::kMillisecond);

// The plain reading alone.
void BM_BaselineReadAndDecode(benchmark::State& state) {
  const bool memoArts = state.range(0);
  const QString path = priceList(memoArts);
  for (auto _ : state) benchmark::DoNotOptimize(plainReadAndDecode(path, memoArts));
}
BENCHMARK(BM_BaselineReadAndDecode)->Arg(1)->Arg(0)->ArgName("memo")->Unit(benchmark::kMillisecond);

// Re-pricing reopens the price list once per quote item: the store answers.
void BM_ReopenFromStore(benchmark::State& state) {
  const QString path = priceList(true);
  tables::openTable(path);
  for (auto _ : state) benchmark::DoNotOptimize(tables::openTable(path));
}
BENCHMARK(BM_ReopenFromStore);

// Unit prices rewritten, as a grade change does, each write changing its cell (every pass over
// the rows writes the other of two prices, neither in the fixture). The plain side writes
// the same 20 bytes (the price padded with zero bytes) at the same places of a copy of the
// same file with pwrite on an open descriptor.
constexpr int kWritesPerIteration = 1000;

struct CellWrites {
  std::shared_ptr<tables::Table> table = tables::openTable(priceList(true));
  int fd = -1;
  // Cells written so far in this process, on each side; the row and the price follow from
  // it, so that every write, in any benchmark run, changes its cell.
  static inline int next = 0;
  static inline int plainNext = 0;
  CellWrites() {
    // The copy is made once, and forced to the disk as the price list was when it was made.
    static const QString copy = [] {
      const QByteArray bytes = bench::readBytes(priceList(true));
      const QString path = scratch().path() + QStringLiteral("/raw.edb");
      const int out = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (out < 0 || ::write(out, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(out) != 0) std::abort();
      ::close(out);
      return path;
    }();
    fd = ::open(QFile::encodeName(copy).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) std::abort();
  }
  ~CellWrites() { ::close(fd); }
  static QString price(int i) { return (i / kRows) % 2 ? QStringLiteral("31.75") : QStringLiteral("28.25"); }
  void write(bool sync) {
    table->setCell(1 + next % kRows, 3, price(next));
    ++next;
    if (sync) table->sync();
  }
  void plainWrite(bool sync) {
    static const char padded[2][20] = {"28.25", "31.75"};
    const off_t at = 116 + 5 * 72 + off_t(plainNext % kRows) * 102 + 58;
    if (::pwrite(fd, padded[(plainNext / kRows) % 2], 20, at) != 20) std::abort();
    ++plainNext;
    if (sync) ::fdatasync(fd);
  }
};

// Neither side forces the disk: setCell hands its bytes to the operating system, pwrite the
// same. 1,000 cells per iteration.
void BM_CellWrite_NeitherFlushes(benchmark::State& state) {
  CellWrites w;
  bench::timeAgainstBaseline(
      state, [&] { for (int i = 0; i < kWritesPerIteration; ++i) w.write(false); },
      [&] { for (int i = 0; i < kWritesPerIteration; ++i) w.plainWrite(false); });
  state.SetItemsProcessed(state.iterations() * kWritesPerIteration);
}
BENCHMARK(BM_CellWrite_NeitherFlushes)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Both sides force the disk after every cell: the table's sync (fdatasync of what changed)
// against fdatasync after the pwrite.
void BM_CellWrite_BothFlush(benchmark::State& state) {
  CellWrites w;
  bench::timeAgainstBaseline(state, [&] { w.write(true); }, [&] { w.plainWrite(true); });
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CellWrite_BothFlush)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Append(benchmark::State& state) {
  const QString path = scratch().path() + "/append.edb";
  for (auto _ : state) {
    state.PauseTiming();
    if (!tables::createTable(path, priceFields(true))) std::abort();  // nothing to measure
    const auto t = tables::openTable(path);
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i)
      if (!t->appendRow()) std::abort();  // nothing to measure
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
