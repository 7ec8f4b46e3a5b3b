#include "customers/new_customer.h"

#include "customers/customer_names.h"
#include "customers/quote_templates.h"

namespace tarvano {

NewCustomerResult StoreNewCustomer(TableBinding& master, const NewCustomer& customer) {
  using enum NewCustomerResult;
  const QString& name = customer.fields.name;
  if (name.isEmpty()) return NameEmpty;
  if (!IsUsableCustomerName(name)) return NameUnusable;
  // The source may be any typed text; it names the files that are copied.
  if (customer.copyOf && !IsUsableCustomerName(*customer.copyOf)) return SourceUnusable;
  if (!FitsNameColumn(master, name)) return NameTooLong;
  // Names that differ only in letter case would share their quote files.
  if (FindCustomerRowIgnoringCase(master, name) != 0) return NameTaken;

  const bool filesWritten = customer.copyOf ? CopyQuoteTable(*customer.copyOf, name) : CreateQuoteTable(name);
  if (!filesWritten) return FilesNotWritten;
  if (AppendCustomerRow(master, customer.fields, customer.grade, customer.parts) == 0) {
    RemoveQuoteTable(name);
    return RowNotWritten;
  }
  return Stored;
}

}  // namespace tarvano
