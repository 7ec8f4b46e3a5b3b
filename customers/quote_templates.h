#pragma once
// A customer's quote table: created empty from two fixed byte images, the same for every
// customer (even the creation time in their headers).
#include <QByteArray>
#include <QString>

namespace tarvano {

// Columns of a quote table, by the numbers every reader and writer addresses them with.
namespace quote_column {
inline constexpr int kName = 1;         // 项目名称
inline constexpr int kCategory = 2;     // 项目类别
inline constexpr int kUnit = 3;         // 计量单位
inline constexpr int kPrice = 4;        // 单价
inline constexpr int kSubtotal = 5;     // 合计
inline constexpr int kDescription = 6;  // 说明, a memo
inline constexpr int kFirstPart = 7;    // part1; part k is column 6 + k, up to part21
inline constexpr int kParts = 21;       // part1 … part21
inline constexpr int kPartWidth = 21;   // bytes a part quantity holds
// The column of part k, k = 1 … 21.
constexpr int part(int k) { return kFirstPart + k - 1; }
}  // namespace quote_column

// The ".edb" image: 27 columns (项目名称, 项目类别, 计量单位, 单价, 合计, 说明 as a memo,
// part1 … part21), no rows; 2,060 bytes.
const QByteArray& QuoteTableTemplate();

// The ".EDT" companion image: its header only; 512 bytes.
const QByteArray& MemoFileTemplate();

// The one place that builds a customer's quote-table path: run directory + "/客户/" +
// name + ".edb".
QString QuoteTablePath(const QString& customerName);

// Writes both images for the customer, creating or replacing the two files. Both are
// written or neither: a table without its companion never opens again, so when the second
// write fails the first file is taken away and the result is false. The folder is never
// created: when it is missing nothing is written and the result is false.
[[nodiscard]] bool CreateQuoteTable(const QString& customerName);

// Copies both quote files of one customer to another name, both or neither in the same way.
// A source file that is missing is skipped (its copy is not made); false only when a write
// failed, and then no copy is left behind.
[[nodiscard]] bool CopyQuoteTable(const QString& fromCustomer, const QString& toCustomer);

// Removes both quote files of the customer; a missing one is skipped.
void RemoveQuoteTable(const QString& customerName);

}  // namespace tarvano
