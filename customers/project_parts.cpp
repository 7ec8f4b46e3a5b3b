/*
 * Helpers for a plain list of part names and for master columns 8 onward. The table is reached
 * only through the TableBinding passed in, so the caller picks which file the binding holds before
 * calling the read or write functions.
 */
#include "customers/project_parts.h"

#include "customers/customer_master.h"
#include "platform/table_binding.h"
#include "platform/text.h"

namespace tarvano {

QString NumberedPartName(const QStringList& chosen, const QString& name) {
  const QByteArray wanted = text::toGbk(name);
  int matches = 0;
  for (const QString& entry : chosen) {
    if (text::toGbk(entry).startsWith(wanted)) ++matches;
  }
  return matches == 0 ? name : name + QString::number(matches);
}

namespace {
bool isBlankPart(const QString& entry) {
  for (const QChar c : entry) {
    // Only the ASCII space and U+3000 count as blank, and an empty entry has no characters at all,
    // so it is blank too and cuts the list there.
    if (c != u' ' && c != u'\u3000') return false;
  }
  return true;
}
}  // namespace

void CutAtFirstBlankPart(QStringList& parts) {
  for (qsizetype p = 0; p < parts.size(); ++p) {
    if (isBlankPart(parts[p])) {
      parts.erase(parts.begin() + p, parts.end());
      return;
    }
  }
}

bool WritePartColumns(TableBinding& master, int row, const QStringList& parts) {
  if (row < 1 || row > master.rowCount()) return true;
  const int columns = master.columnCount();
  for (int c = master_column::kFirstPart; c <= columns; ++c) {
    const qsizetype i = c - master_column::kFirstPart;
    // i counts from 0 at column 8. With 10 columns and parts {A}, column 8 gets A and columns 9
    // and 10 get "", which clears any names stored there earlier.
    if (!master.setCell(row, c, i < parts.size() ? parts[i] : QString())) return false;
  }
  return true;
}

QStringList ReadPartColumns(const TableBinding& master, int row) {
  QStringList parts;
  const int columns = master.columnCount();
  for (int c = master_column::kFirstPart; c <= columns; ++c) parts.push_back(master.cell(row, c));
  return parts;
}

std::array<QString, kPrintedProjectParts> PrintedPartsOfRow(const TableBinding& master, int row) {
  std::array<QString, kPrintedProjectParts> slots;
  for (int k = 0; k < kPrintedProjectParts; ++k) slots[size_t(k)] = master.cell(row, master_column::kFirstPart + k);
  return slots;
}

}  // namespace tarvano
