#pragma once
// Storing a new customer, as 客户信息窗口 and 另存为窗口 both do: the name checked, then the
// quote files written whole, then the master row. The files come first: a master row whose
// quote could not be written names a customer that never opens again.
#include "customers/customer_master.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvano {

class TableBinding;

// What storing came to. Every result but Stored leaves the files and the table as they were.
enum class NewCustomerResult {
  Stored,           // the new row is the master table's last
  NameEmpty,        // the quote files would be "/客户/.edb" and ".EDT"
  NameUnusable,     // the name cannot name a file
  SourceUnusable,   // the customer to copy is named by a text that cannot name a file
  NameTooLong,      // the row would keep a cut name while the files carry the whole one
  NameTaken,        // a stored customer has it, letter case disregarded
  FilesNotWritten,  // the quote files could not be written
  RowNotWritten,    // the master table refused the row; the quote files were taken away
};

struct NewCustomer {
  CustomerFields fields;
  QString grade;
  QStringList parts;
  // Whose quote files the new customer's copy; none: its quote starts empty.
  std::optional<QString> copyOf;
};

// Checks the name in this order (the first refusal is the result), writes the quote files and
// appends the row to `master`, which holds the master table.
[[nodiscard]] NewCustomerResult StoreNewCustomer(TableBinding& master, const NewCustomer& customer);

}  // namespace tarvano
