#include "app/ui/quote_editing.h"

#include "app/state.h"
#include "app/ui/main_window.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/text.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "sheets/ui/compute_all.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

namespace tarvano {

namespace {

double SumOfPartBoxes(const MainWindow& w) {
  double sum = 0;
  for (int k = 1; k <= kPartBoxes; ++k) sum += numbers::toNumber(w.partBox(k)->text());
  return sum;
}

void ShowSubtotal(MainWindow& w) {
  // Priced on the quantity as shown, not on the unconverted sum.
  const double subtotal =
      numbers::toNumber(w.priceBox->text()) * numbers::toNumber(w.totalQuantityBox->text());
  w.subtotalBox->setText(numbers::fromDouble(subtotal));
}

// Works on the window it is given, so that 主窗口's own destroy handler can use it while
// mainWindow() no longer answers.
void RecalcItemOf(MainWindow& w) {
  state().GrandTotal = 0;
  w.totalQuantityBox->setText(numbers::fromDouble(SumOfPartBoxes(w)));
  ShowSubtotal(w);
}

// A part box that differs from its cell holds a quantity typed since the row was shown.
bool HoldsTypedQuantity(MainWindow& w) {
  const TableBinding& b = w.binding();
  const int row = b.currentRow();
  if (!b.isOpen() || row < 1 || row > b.rowCount()) return false;
  for (int k = 1; k <= kPartBoxes; ++k) {
    if (w.partBox(k)->text() != b.cell(row, quote_column::kFirstPart + k - 1)) return true;
  }
  return false;
}

}  // namespace

double PartBoxSum() {
  const MainWindow* w = mainWindow();
  return w ? SumOfPartBoxes(*w) : 0;
}

void ShowSubtotalOfBoxes() {
  if (MainWindow* w = mainWindow()) ShowSubtotal(*w);
}

void RecalcCurrentItem() {
  if (MainWindow* w = mainWindow()) RecalcItemOf(*w);
}

void CloseQuoteTable(MainWindow& w) {
  // Only leaving a part box prices what was typed into it; a table closed while the box
  // still has the focus would otherwise keep the new quantity beside the old 合计.
  if (HoldsTypedQuantity(w)) RecalcItemOf(w);
  w.binding().setFile(QString());
}

void DeleteSelectedItem() {
  MainWindow* w = mainWindow();
  if (!w) return;
  if (messageBox(QStringLiteral("确定删除记录？"), kMbOkCancelInformation, QStringLiteral("删除记录")) != kAnswerOk)
    return;
  const int index = list_box::selectedIndex(w->itemList);
  // Entry k − 1 stands for row k: the entry goes only with its row, or the two fall out of step.
  if (w->binding().deleteRows(index + 1, 1)) list_box::removeAt(w->itemList, index);
  tables::syncAll();
}

void ShowCoverPicture() {
  MainWindow* w = mainWindow();
  if (!w) return;
  w->cover->raise();
  QPixmap picture;
  if (const auto bytes = files::readFile(files::runDirectory() + QStringLiteral("/logo.jpg")))
    picture.loadFromData(*bytes);
  w->cover->setPixmap(picture);
}

void CloseCurrentCustomer() {
  ComputeAllAndWriteSheets();
  ShowCoverPicture();
  if (MainWindow* w = mainWindow()) CloseQuoteTable(*w);
  tables::syncAll();
}

void ItemListSelectionChanged() {
  MainWindow* w = mainWindow();
  if (!w) return;
  w->binding().goTo(list_box::selectedIndex(w->itemList) + 1);
  RecalcCurrentItem();
}

void ItemListGotFocus() {
  MainWindow* w = mainWindow();
  if (!w) return;
  // Leaving the row and coming back stores what was typed into the bound boxes.
  w->binding().move(1);
  w->binding().move(-1);
}

}  // namespace tarvano
