/*
 * Writes system tables afresh for a test: writeSystemTable creates the file with the given fields
 * and appends each row through a TableBinding, and the price list and category writers only shape
 * their columns and cells for it.
 */
#include "tests/support/price_lists.h"

#include "catalogue/catalogue_editor.h"
#include "platform/files.h"
#include "platform/table_binding.h"

#include <gtest/gtest.h>

namespace tarvano::test {

void writeSystemTable(const QString& name, const std::vector<tables::Field>& fields,
                      const std::vector<QStringList>& rows) {
  ASSERT_TRUE(tables::createTable(files::systemTablePath(name), fields));
  tables::forgetFile(files::systemTablePath(name));
  TableBinding b;
  b.setFile(files::systemTablePath(name));
  // ASSERT_TRUE returns from this helper only: a failed row is a fatal failure, the rows after it
  // stay unwritten and the test goes on.
  for (const QStringList& cells : rows) ASSERT_TRUE(b.appendRow({cells.begin(), cells.end()}));
}

void writePriceList(const QString& grade, const std::vector<PriceRow>& rows) {
  std::vector<QStringList> cells;
  // Cells go in the column order below, so a row's arts text lands in the memo column Arts.
  for (const auto& r : rows) cells.push_back({r.name, r.unit, r.price, r.arts, r.category});
  writeSystemTable(grade,
                   {{QStringLiteral("PName"), tables::kText, 50}, {QStringLiteral("Unit"), tables::kText, 4},
                    {QStringLiteral("Price"), tables::kText, 20}, {QStringLiteral("Arts"), tables::kMemo, 0},
                    {QStringLiteral("Class"), tables::kText, 50}},
                   cells);
}

void writeCategories(const QStringList& names) {
  std::vector<QStringList> cells;
  for (const auto& n : names) cells.push_back({n});
  writeSystemTable(QStringLiteral("项目类别"), {{QStringLiteral("类别名称"), tables::kText, 50}}, cells);
}

}  // namespace tarvano::test
