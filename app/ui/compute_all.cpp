// 主窗口: ComputeAllAndWriteSheets, the quotation's compute command. It works on 主窗口's own
// controls and binding and hands the quote to the two sheet writers.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "customers/quote_templates.h"
#include "platform/table_file.h"
#include "platform/text.h"
#include "platform/ui/browser_view.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "sheets/detail_sheet.h"
#include "sheets/quote_sheet.h"

#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace tarvano {

namespace {

// The customer the pages print: the current customer's texts and its printed part names.
SheetCustomer sheetCustomer(const AppState& s) {
  SheetCustomer c{s.CurrentCustomerName, s.CustomerPhone,     s.CustomerAddress,
                  s.CustomerGrade,       s.CustomerStartDate, s.CustomerEndDate, {}};
  std::copy_n(s.ProjectParts.begin(), c.partNames.size(), c.partNames.begin());
  return c;
}

}  // namespace

// The first entry's edits go into row 1 before anything is summed.
void MainWindow::storeFirstItemEdits() {
  if (list_box::selectedIndex(itemList_) != 0) return;
  ShowSubtotalOfBoxes();
  binding_.setCell(1, quote_column::kSubtotal, subtotalBox_->text());
  for (int k = 1; k <= kPartBoxes; ++k) binding_.setCell(1, quote_column::part(k), partBox(k)->text());
}

// Rows 1 … n of the item list, summed in double precision so that a quote in the millions
// keeps its cents and the printed total equals the sum of the printed subtotals.
QString MainWindow::sumSubtotals() {
  state().GrandTotal = 0;
  binding_.first();
  double total = 0;
  const int n = itemList_->count();
  for (int i = 1; i <= n; ++i) total += numbers::toNumber(binding_.cell(i, quote_column::kSubtotal));
  return numbers::fromDouble(total);
}

void MainWindow::restoreView() {
  binding_.last();
  const int s = list_box::selectedIndex(itemList_);
  binding_.goTo(s + 1);
  list_box::select(itemList_, s);
  totalQuantityBox_->setText(numbers::fromDouble(PartBoxSum()));
}

void MainWindow::ComputeAllAndWriteSheets() {
  storeFirstItemEdits();
  focus::give(itemList_);  // the part box's lost-focus and the list's got-focus run here

  grandTotalBox_->setText(sumSubtotals());

  state().GrandTotal = 0;
  RecalcCurrentItem();

  binding_.setFile(QString());
  ReopenQuote();

  const SheetCustomer customer = sheetCustomer(state());
  WriteQuoteSheet(binding_, customer, grandTotalBox_->text());
  quoteSheetView_->setAddress(QuoteSheetPath());
  detailSheetView_->setAddress(DetailSheetPath());
  WriteDetailSheet(binding_, customer, grandTotalBox_->text());

  restoreView();
  tables::syncAll();
}

}  // namespace tarvano
