#include "app/ui/grades.h"

#include "app/state.h"
#include "app/ui/main_window.h"
#include "app/ui/quote_editing.h"
#include "catalogue/quote_repricing.h"
#include "customers/customer_master.h"
#include "customers/customer_names.h"
#include "platform/table_file.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "sheets/ui/compute_all.h"

#include <QListWidget>
#include <QRadioButton>

namespace tarvano {

namespace {

// Row 1 current and entry 0 selected, and with RecalcCurrentItem the boxes hold row 1's own
// totals: while entry 0 is selected, compute-all stores the shown boxes into row 1, so they
// must not be another row's.
void ShowFirstItemForComputing(MainWindow& w) {
  w.binding().first();
  list_box::select(w.itemList, 0);
  RecalcCurrentItem();
}

}  // namespace

void RepriceForGrade(MainWindow& w) {
  const AppState& s = state();
  // Closing the quote stores a quantity typed and not yet stored, so its amount counts it.
  w.binding().setFile(QString());
  // The quote whose items the list shows, and the master row only when it is that customer's.
  GradeChange change;
  change.grade = s.CustomerGrade;
  change.priceListPath = PriceListPath(s.PriceGrade);
  change.quotePath = ItemListQuotePath();
  change.masterPath = CustomerMasterTablePath();
  change.customerName = s.ItemListCustomerName;
  change.customerRow = s.CustomerRow;
  change.entries = list_box::texts(w.itemList);
  RepriceQuoteForGrade(change);

  w.binding().setFile(ItemListQuotePath());
  ShowFirstItemForComputing(w);
  ComputeAllAndWriteSheets();
  w.binding().first();
  list_box::select(w.itemList, 0);
  tables::syncAll();
}

void ChooseGrade(MainWindow& w, const QString& grade) {
  AppState& s = state();
  s.PriceGrade = grade;
  s.CustomerGrade = grade;
  RepriceForGrade(w);
  s.GrandTotal = 0;
  w.binding().first();
  ComputeAllAndWriteSheets();
  ComputeAllAndWriteSheets();
}

void WireGradeBoxes(MainWindow& w) {
  for (QRadioButton* box : w.gradeBoxes) {
    // clicked, not toggled: a box the program checks must not re-price anything.
    QObject::connect(box, &QRadioButton::clicked, &w, [&w, box] { ChooseGrade(w, box->text()); });
    focus::onKeyUp(box, [](int key) {
      if (key == focus::kEnter) ComputeAllAndWriteSheets();
    });
  }
}

}  // namespace tarvano
