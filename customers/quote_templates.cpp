#include "customers/quote_templates.h"

#include "platform/files.h"
#include "platform/table_file.h"

#include <bit>
#include <optional>
#include <vector>

namespace tarvano {

namespace {

// 24 June 2007, 08:14:25: the bytes 92 75 AE FC 2A 2B E3 40 in both headers.
constexpr double kTemplateCreation = std::bit_cast<double>(0x40E32B2AFCAE7592ull);

std::vector<tables::Field> quoteFields() {
  std::vector<tables::Field> fields = {
      {QStringLiteral("项目名称"), tables::kText, 50}, {QStringLiteral("项目类别"), tables::kText, 50},
      {QStringLiteral("计量单位"), tables::kText, 4},  {QStringLiteral("单价"), tables::kText, 20},
      {QStringLiteral("合计"), tables::kText, 20},     {QStringLiteral("说明"), tables::kMemo, 0},
  };
  for (int k = 1; k <= quote_column::kParts; ++k)
    fields.push_back({QStringLiteral("part") + QString::number(k), tables::kText, quote_column::kPartWidth});
  return fields;
}

}  // namespace

const QByteArray& QuoteTableTemplate() {
  static const QByteArray image = tables::tableImage(quoteFields(), kTemplateCreation);
  return image;
}

const QByteArray& MemoFileTemplate() {
  static const QByteArray image = tables::memoImage(kTemplateCreation);
  return image;
}

QString QuoteTablePath(const QString& customerName) {
  return files::runDirectory() + QStringLiteral("/客户/") + customerName + QStringLiteral(".edb");
}

namespace {

// Writes the table's image, then the companion's; a companion that cannot be written takes
// the table with it. A missing image is no file to write.
bool WritePair(const QString& table, const std::optional<QByteArray>& tableBytes,
               const std::optional<QByteArray>& memoBytes) {
  if (tableBytes && !files::writeFile(table, *tableBytes)) return false;
  if (memoBytes && !files::writeFile(tables::memoPathFor(table), *memoBytes)) {
    // Taken away as far as it can be; the caller reports the failure either way.
    if (tableBytes) static_cast<void>(files::removeFile(table));
    return false;
  }
  return true;
}

}  // namespace

bool CreateQuoteTable(const QString& customerName) {
  return WritePair(QuoteTablePath(customerName), QuoteTableTemplate(), MemoFileTemplate());
}

bool CopyQuoteTable(const QString& fromCustomer, const QString& toCustomer) {
  const QString from = QuoteTablePath(fromCustomer);
  return WritePair(QuoteTablePath(toCustomer), files::readFile(from), files::readFile(tables::memoPathFor(from)));
}

void RemoveQuoteTable(const QString& customerName) {
  const QString table = QuoteTablePath(customerName);
  // A file that is missing, or that cannot go, is skipped: nothing lists a customer whose
  // row has gone, and a new customer of that name gets new files.
  static_cast<void>(files::removeFile(table));
  static_cast<void>(files::removeFile(tables::memoPathFor(table)));
}

}  // namespace tarvano
