#pragma once
// Process-wide state of the quotation workspace: the current customer, the grand-total
// accumulator and the user-account lists. One instance lives for the life of the process.
#include <QString>
#include <QStringList>

#include <array>

namespace tarvano {

inline constexpr int kProjectPartSlots = 20;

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
  int CustomerDialogMode = 0;  // 1 new customer, 2 existing customer
  float GrandTotal = 0;
  // The price-list row found for the entry last chosen in 报价管理器窗口's item list (row
  // count + 1 when none had that name); it outlives grade and category changes and the window.
  int CatalogueRow = 0;
  QStringList UserNames;
  QStringList DefaultUserDigests;
  // The signed-in user: empty until the first successful sign-in, never cleared afterwards.
  QString CurrentUserName;
  // Wrong passwords since 登录窗口 was last created; the third ends the attempt.
  quint8 FailedSignInCount = 0;
};

// The one instance.
AppState& state();

// Back to the start-up values (texts "", numbers 0, 20 empty part slots, empty lists).
void resetState();

}  // namespace tarvano
