#pragma once
// Process-wide state: the current customer, the grand-total accumulator, the user accounts
// and the signed-in area. One instance lives for the life of the process; resetState puts
// every field back to its start-up value. Cores never read it: the windows pass them what
// they need.
#include <QString>
#include <QStringList>

#include <array>

namespace tarvano {

inline constexpr int kProjectPartSlots = 20;

// Which road 客户信息窗口 was opened on (neither before the first).
enum class DialogMode { kNone, kNewCustomer, kExistingCustomer };
inline constexpr DialogMode kNewCustomerMode = DialogMode::kNewCustomer;
inline constexpr DialogMode kExistingCustomerMode = DialogMode::kExistingCustomer;

struct AppState {
  QString CurrentCustomerName;
  // The customer whose quote 主窗口's item list was last filled from. 主窗口 reopens its
  // quote table by this name, not by CurrentCustomerName (which a refused new name or a row
  // chosen in 客户窗口 changes), so the table and the list always belong to one customer.
  QString ItemListCustomerName;
  QString CustomerAddress;
  QString CustomerPhone;
  QString CustomerOtherContact;
  QString CustomerStartDate;
  QString CustomerEndDate;
  QString CustomerGrade;
  QString PriceGrade;
  std::array<QString, kProjectPartSlots> ProjectParts;  // slot k is ProjectParts[k - 1]
  int CustomerRow = 0;
  DialogMode CustomerDialogMode = DialogMode::kNone;

  // User accounts: the users file's full path as the last preparation set it (the profile
  // routines leave their normalised form in it), the listed user names and the default
  // administrator's digest.
  QString UsersFilePath;
  QStringList UserNames;
  QStringList DefaultUserDigests;

  // The signed-in area: who signed in (empty until the first successful sign-in, never
  // cleared afterwards) and wrong passwords since 登录窗口 was last created (the third ends
  // the attempt).
  QString CurrentUserName;
  quint8 FailedSignInCount = 0;
  // The price-list row found for the entry last chosen in 报价管理器窗口's item list (row
  // count + 1 when none had that name); it outlives grade and category changes and the window.
  int CatalogueRow = 0;
};

// The one instance.
AppState& state();

// Back to the start-up values (texts "", numbers 0, 20 empty part slots, empty lists).
void resetState();

}  // namespace tarvano
