#include "customers/customer_names.h"

#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "platform/table_binding.h"
#include "platform/text.h"

namespace tarvano {

bool IsUsableCustomerName(const QString& name) {
  // Half a surrogate pair has no encoding: it would be written as a stand-in character, and
  // two different names would share one pair of files.
  if (!name.isValidUtf16()) return false;
  static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
  for (const QChar c : name) {
    if (forbidden.contains(c) || c.category() == QChar::Other_Control) return false;
  }
  return true;
}

bool FitsNameColumn(const TableBinding& master, const QString& name) {
  const int width = master.columnWidth(master_column::kName);
  return width == 0 || text::byteLength(name) <= width;
}

int FindCustomerRowIgnoringCase(const TableBinding& master, const QString& name) {
  const int rows = master.rowCount();
  for (int row = 1; row <= rows; ++row) {
    if (text::equalsIgnoringCase(master.cell(row, master_column::kName), name)) return row;
  }
  return 0;
}

QString QuoteTablePathIfUsable(const QString& name) {
  return IsUsableCustomerName(name) ? QuoteTablePath(name) : QString();
}

}  // namespace tarvano
