/*
 * Names the customer master and project-part tables, the three customer grades and the default
 * grade. It also appends customer rows and reads or writes a row's six text fields by row number.
 * Rows are numbered from 1 to rowCount.
 */
#include "customers/customer_master.h"

#include "platform/files.h"
#include "platform/table_binding.h"

namespace tarvano {

QString CustomerMasterTablePath() { return files::systemTablePath(QStringLiteral("客户基本信息")); }

QString ProjectPartTablePath() { return files::systemTablePath(QStringLiteral("工程部位")); }

const QStringList& Grades() {
  static const QStringList grades = {QStringLiteral("中级"), QStringLiteral("中高级"), QStringLiteral("高级")};
  return grades;
}

// Index 1 of the three grades, so 中高级.
QString DefaultCustomerGrade() { return Grades()[1]; }

int AppendCustomerRow(TableBinding& master, const CustomerFields& fields, const QString& grade,
                      const QStringList& parts) {
  using namespace master_column;
  std::vector<QString> cells = rowCells({{kName, fields.name},
                                         {kAddress, fields.address},
                                         {kPhone, fields.phone},
                                         {kOtherContact, fields.otherContact},
                                         {kStartDate, fields.startDate},
                                         {kEndDate, fields.endDate},
                                         {kGrade, grade}});
  // Project parts follow the grade cell, one cell each, in the order given.
  cells.insert(cells.end(), parts.begin(), parts.end());
  // A refused row gives 0, which numbers no row.
  if (!master.appendRow(cells)) return 0;
  // The count after the append, so 5 when four rows were there.
  return master.rowCount();
}

CustomerFields ReadCustomerFields(const TableBinding& master, int row) {
  using namespace master_column;
  // Grade and parts are not read.
  return {master.cell(row, kName),      master.cell(row, kAddress),   master.cell(row, kPhone),
          master.cell(row, kOtherContact), master.cell(row, kStartDate), master.cell(row, kEndDate)};
}

bool WriteCustomerFields(TableBinding& master, int row, const CustomerFields& fields) {
  using namespace master_column;
  // A row outside 1..rowCount writes nothing yet reports success.
  if (row < 1 || row > master.rowCount()) return true;
  // Stops at the first refused cell: earlier cells stay written and later ones untouched.
  return master.setCell(row, kName, fields.name) && master.setCell(row, kAddress, fields.address) &&
         master.setCell(row, kPhone, fields.phone) && master.setCell(row, kOtherContact, fields.otherContact) &&
         master.setCell(row, kStartDate, fields.startDate) && master.setCell(row, kEndDate, fields.endDate);
}

}  // namespace tarvano
