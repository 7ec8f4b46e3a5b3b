#include "sheets/ui/compute_all.h"

#include "app/state.h"
#include "app/ui/main_window.h"
#include "app/ui/quote_editing.h"
#include "customers/customer_names.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/text.h"
#include "platform/ui/browser_view.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "sheets/detail_sheet.h"
#include "sheets/quote_sheet.h"

#include <QLineEdit>
#include <QListWidget>

namespace tarvano {

namespace {

// The first entry's edits go into row 1 before anything is summed.
void StoreFirstItemEdits(MainWindow& w) {
  if (list_box::selectedIndex(w.itemList) != 0) return;
  ShowSubtotalOfBoxes();
  w.binding().setCell(1, quote_column::kSubtotal, w.subtotalBox->text());
  for (int k = 1; k <= kPartBoxes; ++k)
    w.binding().setCell(1, quote_column::kFirstPart + k - 1, w.partBox(k)->text());
}

// Rows 1 … n of the item list, summed in double precision so that a quote in the millions
// keeps its cents and the printed total equals the sum of the printed subtotals.
QString SumSubtotals(MainWindow& w) {
  state().GrandTotal = 0;
  w.binding().first();
  double total = 0;
  const int n = w.itemList->count();
  for (int i = 1; i <= n; ++i) total += numbers::toNumber(w.binding().cell(i, quote_column::kSubtotal));
  return numbers::fromDouble(total);
}

void RestoreView(MainWindow& w) {
  w.binding().last();
  const int s = list_box::selectedIndex(w.itemList);
  w.binding().goTo(s + 1);
  list_box::select(w.itemList, s);
  w.totalQuantityBox->setText(numbers::fromDouble(PartBoxSum()));
}

}  // namespace

void ComputeAllAndWriteSheets() {
  MainWindow* w = mainWindow();
  if (!w) return;
  StoreFirstItemEdits(*w);
  focus::give(w->itemList);  // the part box's lost-focus and the list's got-focus run here

  w->grandTotalBox->setText(SumSubtotals(*w));

  state().GrandTotal = 0;
  RecalcCurrentItem();

  w->binding().setFile(QString());
  w->binding().setFile(ItemListQuotePath());

  const QString dir = files::runDirectory();
  WriteQuoteSheet(w->binding(), w->grandTotalBox->text());
  w->quoteSheetView->setAddress(dir + QStringLiteral("/print.html"));
  w->detailSheetView->setAddress(dir + QStringLiteral("/print1.html"));
  WriteDetailSheet(w->binding(), w->grandTotalBox->text());

  RestoreView(*w);
  tables::syncAll();
}

}  // namespace tarvano
