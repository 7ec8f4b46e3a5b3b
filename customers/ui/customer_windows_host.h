#pragma once
// What the customer windows ask of the window that opens them (主窗口, their parent). They
// never reach its controls or its binding: they call these routines, so 主窗口 can change
// how it shows a quote without the customer windows knowing.
#include <QString>
#include <QStringList>

namespace tarvano {

class CustomerWindowsHost {
 public:
  // The cover picture sent to the back and emptied: a customer is being opened or created.
  virtual void HideCoverPicture() = 0;
  // The part labels take the names (slot k the k-th name, "" past the end); exactly the
  // label and box pairs whose label got a name are shown.
  virtual void LabelPartBoxes(const QStringList& names) = 0;
  // The item list refilled from the customer's quote table, which stays open on its last row.
  virtual void ShowCustomerQuote(const QString& customerName) = 0;
  // Entry 0 selected with row 1 shown and recomputed, when the list's first entry has a name.
  virtual void SelectFirstItem() = 0;
  // The grade radio box of that grade checked, as the program checks it (no click handler).
  virtual void CheckGradeBox(const QString& grade) = 0;
  // The quote table of the customer the item list shows, opened again.
  virtual void ReopenQuote() = 0;
  virtual void ComputeAllAndWriteSheets() = 0;
  virtual void CloseCurrentCustomer() = 0;

 protected:
  ~CustomerWindowsHost() = default;
};

}  // namespace tarvano
