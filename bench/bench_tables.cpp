// The table layer against the plain work it stands on: opening a 10,000-row price list
// and reading every cell against reading the file's bytes and decoding the texts; a cell
// write against a raw positioned write of the same bytes; appends.
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/text.h"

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
    t->appendRow();
    t->setCell(r, 1, QStringLiteral("墙面乳胶漆%1号").arg(r));
    t->setCell(r, 2, QStringLiteral("平米"));
    t->setCell(r, 3, QString::number(20 + r % 50) + ".5");
    t->setCell(r, 4, QStringLiteral("立邦时时丽，两遍底漆三遍面漆，含批腻子打磨%1").arg(r));
    t->setCell(r, 5, QStringLiteral("墙面工程"));
  }
  t->sync();
  return path;
}

void BM_OpenAndReadAll(benchmark::State& state) {
  const QString path = priceList(state.range(0));
  for (auto _ : state) {
    tables::forgetFile(path);  // read from the file, not the store
    const auto t = tables::openTable(path);
    qsizetype chars = 0;
    for (int r = 1; r <= t->rowCount(); ++r)
      for (int c = 1; c <= t->columnCount(); ++c) chars += t->cell(r, c).size();
    benchmark::DoNotOptimize(chars);
  }
}
BENCHMARK(BM_OpenAndReadAll)->Arg(1)->Arg(0)->ArgName("memo")->Unit(benchmark::kMillisecond);

// The least any reader does: the file's bytes, and each text decoded up to its zero byte.
void BM_BaselineReadAndDecode(benchmark::State& state) {
  const bool memoArts = state.range(0);
  const QString path = priceList(memoArts);
  const auto fields = priceFields(memoArts);
  const int recordLength = memoArts ? 102 : 298;
  const int offsets[] = {4, 54, 58, 78, memoArts ? 82 : 278};
  for (auto _ : state) {
    const QByteArray table = *files::readFile(path);
    const QByteArray memo = memoArts ? *files::readFile(tables::memoPathFor(path)) : QByteArray();
    const char* records = table.constData() + 116 + 5 * 72;
    qsizetype chars = 0;
    for (int r = 0; r < kRows; ++r) {
      const char* rec = records + qsizetype(r) * recordLength;
      for (int c = 0; c < 5; ++c) {
        const char* p = rec + offsets[c];
        if (fields[size_t(c)].type == tables::kMemo) {
          const qint64 at = qint64(qFromLittleEndian<quint32>(p)) * 512;
          chars += text::fromGbk(QByteArrayView(memo.constData() + at + 4, qFromLittleEndian<quint32>(memo.constData() + at))).size();
        } else {
          chars += text::fromGbk(QByteArrayView(p, qstrnlen(p, uint(fields[size_t(c)].width)))).size();
        }
      }
    }
    benchmark::DoNotOptimize(chars);
  }
}
BENCHMARK(BM_BaselineReadAndDecode)->Arg(1)->Arg(0)->ArgName("memo")->Unit(benchmark::kMillisecond);

// Re-pricing reopens the price list once per quote item: the store answers.
void BM_ReopenFromStore(benchmark::State& state) {
  const QString path = priceList(true);
  tables::openTable(path);
  for (auto _ : state) benchmark::DoNotOptimize(tables::openTable(path));
}
BENCHMARK(BM_ReopenFromStore);

// Unit prices rewritten, as a grade change does; not forced to the disk.
void BM_CellWrite(benchmark::State& state) {
  const auto t = tables::openTable(priceList(true));
  const QString prices[] = {QStringLiteral("28.5"), QStringLiteral("31")};
  int i = 0;
  for (auto _ : state) {
    t->setCell(1 + i % kRows, 3, prices[(i / kRows) % 2]);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CellWrite);

// The same 20 bytes at the same places with pwrite on an open descriptor.
void BM_RawPositionedWrite(benchmark::State& state) {
  const QString path = scratch().path() + "/raw.bin";
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0644);
  char price[2][20] = {"28.5", "31"};
  int i = 0;
  for (auto _ : state) {
    const off_t at = 116 + 5 * 72 + off_t(i % kRows) * 102 + 58;
    benchmark::DoNotOptimize(::pwrite(fd, price[(i / kRows) % 2], 20, at));
    ++i;
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawPositionedWrite);

void BM_Append(benchmark::State& state) {
  const QString path = scratch().path() + "/append.edb";
  for (auto _ : state) {
    state.PauseTiming();
    if (!tables::createTable(path, priceFields(true))) std::abort();  // nothing to measure
    const auto t = tables::openTable(path);
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) t->appendRow();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
