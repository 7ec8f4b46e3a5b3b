#pragma once
// The customer master table ("/系统数据库/客户基本信息.edb"): one row per customer, its
// cells reached by column number. Column 1 is the key and the quote files' name; from
// column 8 on each column holds one project-part name, as many as the table has columns.
#include <QString>
#include <QStringList>

#include <array>

namespace tarvano {

class TableBinding;

namespace master_column {
inline constexpr int kName = 1;
inline constexpr int kAddress = 2;
inline constexpr int kPhone = 3;
inline constexpr int kOtherContact = 4;
inline constexpr int kStartDate = 5;
inline constexpr int kEndDate = 6;
inline constexpr int kGrade = 7;
inline constexpr int kFirstPart = 8;
}  // namespace master_column

// Run directory + "/系统数据库/客户基本信息.edb".
QString CustomerMasterTablePath();

// Run directory + "/系统数据库/工程部位.edb"; column 2 holds the part names.
QString ProjectPartTablePath();
inline constexpr int kProjectPartNameColumn = 2;

// The three grades, cheapest first: "中级", "中高级", "高级". A grade names its price list,
// and master column 7 holds the customer's.
const QStringList& Grades();

// A new customer's grade: "中高级".
QString DefaultCustomerGrade();

// The six texts every customer dialog edits: master columns 1 to 6 in this order.
struct CustomerFields {
  QString name;
  QString address;
  QString phone;
  QString otherContact;
  QString startDate;
  QString endDate;
};

// Appends the new customer's row: the six fields, the grade and the project parts from
// column 8 on (as many as the table has columns for), whole or not at all, so a kill or a
// full disk never leaves a customer without a name or a blank row. Returns its number; 0 when
// the table did not take it (no table, or a full disk), and then nothing was written.
[[nodiscard]] int AppendCustomerRow(TableBinding& master, const CustomerFields& fields, const QString& grade,
                                    const QStringList& parts);

CustomerFields ReadCustomerFields(const TableBinding& master, int row);
// False when the table refused a field; the fields before it are written. A row that names
// none (a customer deleted meanwhile) is left alone, which is no failure.
[[nodiscard]] bool WriteCustomerFields(TableBinding& master, int row, const CustomerFields& fields);

}  // namespace tarvano
