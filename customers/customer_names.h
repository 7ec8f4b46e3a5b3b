#pragma once
// A customer's name is also the file name of its quote files, so it must be a name a file
// can carry, and no two customers may differ only in letter case (their files would be the
// same files on a case-blind file system).
#include <QString>

namespace tarvano {

class TableBinding;

// False when the name holds \ / : * ? " < > |, a control character or half a surrogate pair
// (tested by character, so the trail bytes of a two-byte character never count). The empty
// text passes: it names no folder outside "/客户/" (a new name is refused when empty by
// StoreNewCustomer). Every path built from a customer name passes this test first.
bool IsUsableCustomerName(const QString& name);

// False when the name takes more GBK bytes than master column 1 holds (a memo column holds
// any): the row would keep a cut name while the quote files carry the whole one, and the
// customer could never be opened again by its row.
bool FitsNameColumn(const TableBinding& master, const QString& name);

// The first row of the master table whose column 1 equals the name, letter case
// disregarded and nothing trimmed; 0 when there is none.
int FindCustomerRowIgnoringCase(const TableBinding& master, const QString& name);

// The customer's quote-table path when the name passes IsUsableCustomerName, else "" (which
// opens no table when written into a binding). Callers that copy or delete files test the
// name themselves and touch nothing when it fails.
QString QuoteTablePathIfUsable(const QString& name);

}  // namespace tarvano
