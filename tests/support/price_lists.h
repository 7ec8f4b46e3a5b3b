#pragma once
// Price lists and the category table written afresh into the run directory, so a test
// shows exactly the rows its case needs.
#include "platform/table_file.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvano::test {

struct PriceRow {
  QString name, unit, price, arts, category;
};

// "/系统数据库/<name>.edb" with these columns and rows (cells from column 1).
void writeSystemTable(const QString& name, const std::vector<tables::Field>& fields,
                      const std::vector<QStringList>& rows);
// A grade's price list: PName, Unit, Price, Arts (long text), Class.
void writePriceList(const QString& grade, const std::vector<PriceRow>& rows);
void writeCategories(const QStringList& names);

}  // namespace tarvano::test
