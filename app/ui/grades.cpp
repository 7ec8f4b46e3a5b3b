// 主窗口: the grade radio boxes 单选框1 "中级", 单选框2 "中高级", 单选框3 "高级", one per grade in
// the order of Grades(). A user's click makes the box's grade the customer's grade and the
// price grade, re-prices the open quote from that grade's price list and stores the grade in
// the customer's master row; Enter on a box only recomputes. A box that the program checks
// or unchecks runs nothing.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "catalogue/catalogue_items.h"
#include "catalogue/quote_repricing.h"
#include "customers/customer_master.h"
#include "platform/table_file.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"

#include <QListWidget>
#include <QRadioButton>

namespace tarvano {

void MainWindow::wireGrades() {
  for (QRadioButton* box : gradeBoxes_) {
    // clicked, not toggled: a box the program checks must not re-price anything.
    connect(box, &QRadioButton::clicked, this, [this, box] { ChooseGrade(box->text()); });
    focus::onKeyUp(box, [this](int key) {
      if (key == focus::kEnter) ComputeAllAndWriteSheets();
    });
  }
}

void MainWindow::CheckGradeBox(const QString& grade) {
  for (size_t i = 0; i < gradeBoxes_.size(); ++i) {
    if (grade == Grades()[i]) gradeBoxes_[i]->setChecked(true);
  }
}

// An exclusive radio box cannot simply be switched off; its group is suspended meanwhile.
// The boxes go from 单选框3 to 单选框1.
void MainWindow::UncheckGradeBoxes() {
  for (auto it = gradeBoxes_.rbegin(); it != gradeBoxes_.rend(); ++it) {
    QRadioButton* box = *it;
    box->setAutoExclusive(false);
    box->setChecked(false);
    box->setAutoExclusive(true);
  }
}

// Row 1 current and entry 0 selected, and with RecalcCurrentItem the boxes hold row 1's own
// totals: while entry 0 is selected, compute-all stores the shown boxes into row 1, so they
// must not be another row's.
void MainWindow::showFirstItemForComputing() {
  static_cast<void>(binding_.first());  // the quote was just reopened: nothing to store
  list_box::select(itemList_, 0);
  RecalcCurrentItem();
}

bool MainWindow::RepriceForGrade() {
  const AppState& s = state();
  // Closing the quote stores a quantity typed and not yet stored, so its amount counts it;
  // one that cannot be stored keeps the quote as it is.
  if (!storeTypedText()) return false;
  binding_.setFile(QString());
  // The quote whose items the list shows, and the master row only when it is that customer's.
  GradeChange change;
  change.grade = s.CustomerGrade;
  change.priceListPath = PriceListPath(s.PriceGrade);
  change.quotePath = quotePath();
  change.masterPath = CustomerMasterTablePath();
  change.customerName = s.ItemListCustomerName;
  change.customerRow = s.CustomerRow;
  change.entries = list_box::texts(itemList_);
  const bool repriced = RepriceQuoteForGrade(change);

  ReopenQuote();
  showFirstItemForComputing();
  if (!repriced) {
    showQuoteNotWritten(QStringLiteral("价格未全部更新"));
    return false;
  }
  if (!computeAll()) return false;
  static_cast<void>(binding_.first());  // compute-all stored everything: nothing to store
  list_box::select(itemList_, 0);
  tables::syncAll();
  return true;
}

void MainWindow::ChooseGrade(const QString& grade) {
  AppState& s = state();
  // What was typed goes in before anything is re-priced; when it cannot, the grade stays.
  if (!storeTypedText()) {
    UncheckGradeBoxes();
    CheckGradeBox(s.CustomerGrade);
    return;
  }
  s.PriceGrade = grade;
  s.CustomerGrade = grade;
  if (!RepriceForGrade()) return;  // told already
  static_cast<void>(binding_.first());  // as above
  if (computeAll()) ComputeAllAndWriteSheets();
}

}  // namespace tarvano
