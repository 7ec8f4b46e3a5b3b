#include "customers/quote_templates.h"

#include "platform/files.h"
#include "platform/table_file.h"

#include <bit>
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

bool CreateQuoteTable(const QString& customerName) {
  const QString table = QuoteTablePath(customerName);
  return files::writeFile(table, QuoteTableTemplate()) &&
         files::writeFile(tables::memoPathFor(table), MemoFileTemplate());
}

bool CopyQuoteTable(const QString& fromCustomer, const QString& toCustomer) {
  const QString from = QuoteTablePath(fromCustomer), to = QuoteTablePath(toCustomer);
  const bool table = files::copyFile(from, to);
  const bool memo = files::copyFile(tables::memoPathFor(from), tables::memoPathFor(to));
  return table && memo;
}

bool DeleteQuoteTable(const QString& customerName) {
  const QString table = QuoteTablePath(customerName);
  const bool tableGone = files::removeFile(table);
  const bool memoGone = files::removeFile(tables::memoPathFor(table));
  return tableGone && memoGone;
}

}  // namespace tarvano
