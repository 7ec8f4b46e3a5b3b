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

// The first entry's edits go into row 1 before anything is summed; false when the table
// refused one of them.
bool MainWindow::storeFirstItemEdits() {
  if (list_box::selectedIndex(itemList_) != 0 || binding_.rowCount() < 1) return true;
  ShowSubtotalOfBoxes();
  if (!binding_.setCell(1, quote_column::kSubtotal, subtotalBox_->text())) return false;
  for (int k = 1; k <= kPartBoxes; ++k) {
    if (!binding_.setCell(1, quote_column::part(k), partBox(k)->text())) return false;
  }
  return true;
}

// Rows 1 … n of the item list, summed in double precision so that a quote in the millions
// keeps its cents and the printed total equals the sum of the printed subtotals.
QString MainWindow::sumSubtotals() {
  static_cast<void>(binding_.first());  // the boxes were stored just before: nothing to store
  double total = 0;
  const int n = itemList_->count();
  for (int i = 1; i <= n; ++i) total += numbers::toNumber(binding_.cell(i, quote_column::kSubtotal));
  return numbers::fromDouble(total);
}

// The quote was just reopened, so the boxes hold nothing to store and no move is refused.
void MainWindow::restoreView() {
  static_cast<void>(binding_.last());
  const int s = list_box::selectedIndex(itemList_);
  static_cast<void>(binding_.goTo(s + 1));
  list_box::select(itemList_, s);
  totalQuantityBox_->setText(numbers::fromDouble(PartBoxSum()));
}

// A refused write has been told by the time it returns, and the caller goes on either way.
void MainWindow::ComputeAllAndWriteSheets() { static_cast<void>(computeAll()); }

// Stops at the first write the table refuses, having said so: what was typed stays in its
// box, and nothing is totalled or printed from a quote that does not hold it.
bool MainWindow::computeAll() {
  if (!storeFirstItemEdits()) {
    showQuoteNotWritten(QStringLiteral("输入的内容未保存"));
    return false;
  }
  focus::give(itemList_);  // the part box's lost-focus and the list's got-focus run here
  // The got-focus store is quiet about a refusal; this one says so.
  if (!storeTypedText()) return false;

  grandTotalBox_->setText(sumSubtotals());

  RecalcCurrentItem();

  if (!storeTypedText()) return false;  // the amount just recomputed
  binding_.setFile(QString());
  ReopenQuote();

  const SheetCustomer customer = sheetCustomer(state());
  WriteQuoteSheet(binding_, customer, grandTotalBox_->text());
  quoteSheetView_->setAddress(QuoteSheetPath());
  detailSheetView_->setAddress(DetailSheetPath());
  WriteDetailSheet(binding_, customer, grandTotalBox_->text());

  restoreView();
  tables::syncAll();
  return true;
}

}  // namespace tarvano
