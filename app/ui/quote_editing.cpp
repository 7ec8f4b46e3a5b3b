#include "app/ui/quote_editing.h"

#include "app/state.h"
#include "app/ui/main_window.h"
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

double PartBoxSum() {
  const MainWindow* w = mainWindow();
  double sum = 0;
  if (w)
    for (int k = 1; k <= kPartBoxes; ++k) sum += numbers::toNumber(w->partBox(k)->text());
  return sum;
}

void ShowSubtotalOfBoxes() {
  MainWindow* w = mainWindow();
  if (!w) return;
  // Priced on the quantity as shown, not on the unconverted sum.
  const double subtotal =
      numbers::toNumber(w->priceBox->text()) * numbers::toNumber(w->totalQuantityBox->text());
  w->subtotalBox->setText(numbers::fromDouble(subtotal));
}

void RecalcCurrentItem() {
  MainWindow* w = mainWindow();
  if (!w) return;
  state().GrandTotal = 0;
  w->totalQuantityBox->setText(numbers::fromDouble(PartBoxSum()));
  ShowSubtotalOfBoxes();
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
  if (MainWindow* w = mainWindow()) w->binding().setFile(QString());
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
