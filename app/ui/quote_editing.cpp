// 主窗口: editing the open customer's quote. The current item follows the item list, the part
// boxes take the quantities, and the routines below keep the totals in step.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "catalogue/quote_repricing.h"
#include "catalogue/ui/add_item_window.h"
#include "catalogue/ui/supplementary_window.h"
#include "customers/customer_names.h"
#include "customers/quote_templates.h"
#include "platform/table_file.h"
#include "platform/text.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tarvano {

void MainWindow::wireQuoteEditing() {
  for (int k = 1; k <= kPartBoxes; ++k) {
    focus::onLost(partBox(k), [this] { RecalcCurrentItem(); });
    focus::onKeyUp(partBox(k), [this](int key) {
      if (key == focus::kEnter) ComputeAllAndWriteSheets();
    });
  }
  connect(itemList_, &QListWidget::itemSelectionChanged, this, [this] { ItemListSelectionChanged(); });
  focus::onGot(itemList_, [this] { ItemListGotFocus(); });
  focus::onKeyUp(itemList_, [this](int key) {
    if (key == focus::kEnter) ComputeAllAndWriteSheets();
  });
  connect(computeAllButton_, &QPushButton::clicked, this, [this] { ComputeAllAndWriteSheets(); });
  focus::onKeyUp(computeAllButton_, [this](int key) {
    if (key == focus::kEnter) ComputeAllAndWriteSheets();
  });
  connect(deleteButton_, &QPushButton::clicked, this, [this] { DeleteSelectedItem(); });
  connect(exitButton_, &QPushButton::clicked, this, [this] { CloseCurrentCustomer(); });
  connect(addItemButton_, &QPushButton::clicked, this, [this] { loadWindow<AddItemWindow>(this, false); });
  connect(addSupplementButton_, &QPushButton::clicked, this, [this] { loadWindow<SupplementaryWindow>(this, false); });
}

// The table of the customer whose items the list shows (see ItemListCustomerName); none while
// no customer is named: "/客户/.edb" is never a customer's file.
QString MainWindow::quotePath() const {
  const QString& name = state().ItemListCustomerName;
  return name.isEmpty() ? QString() : QuoteTablePathIfUsable(name);
}

double MainWindow::PartBoxSum() const {
  double sum = 0;
  for (int k = 1; k <= kPartBoxes; ++k) sum += numbers::toNumber(partBox(k)->text());
  return sum;
}

void MainWindow::ShowSubtotalOfBoxes() {
  // Priced on the quantity as shown, not on the unconverted sum, by the same rule that
  // re-pricing applies to the stored cells.
  subtotalBox_->setText(ItemAmount(priceBox_->text(), totalQuantityBox_->text()));
}

void MainWindow::RecalcCurrentItem() {
  state().GrandTotal = 0;
  totalQuantityBox_->setText(numbers::fromDouble(PartBoxSum()));
  ShowSubtotalOfBoxes();
}

void MainWindow::DeleteSelectedItem() {
  if (messageBox(QStringLiteral("确定删除记录？"), kMbOkCancelInformation, QStringLiteral("删除记录")) != kAnswerOk)
    return;
  const int index = list_box::selectedIndex(itemList_);
  // Entry k − 1 stands for row k: the entry goes only with its row, or the two fall out of step.
  if (binding_.deleteRows(index + 1, 1)) list_box::removeAt(itemList_, index);
  tables::syncAll();
}

void MainWindow::CloseCurrentCustomer() {
  ComputeAllAndWriteSheets();
  ShowCoverPicture();
  CloseQuoteTable();
  tables::syncAll();
}

// A part box that differs from its cell holds a quantity typed since the row was shown.
bool MainWindow::holdsTypedQuantity() const {
  const int row = binding_.currentRow();
  if (!binding_.isOpen() || row < 1 || row > binding_.rowCount()) return false;
  for (int k = 1; k <= kPartBoxes; ++k) {
    if (partBox(k)->text() != binding_.cell(row, quote_column::part(k))) return true;
  }
  return false;
}

void MainWindow::CloseQuoteTable() {
  // Only leaving a part box prices what was typed into it; a table closed while the box
  // still has the focus would otherwise keep the new quantity beside the old 合计.
  if (holdsTypedQuantity()) RecalcCurrentItem();
  binding_.setFile(QString());
}

void MainWindow::ItemListSelectionChanged() {
  binding_.goTo(list_box::selectedIndex(itemList_) + 1);
  RecalcCurrentItem();
}

void MainWindow::ItemListGotFocus() {
  // Leaving the row and coming back stores what was typed into the bound boxes.
  binding_.move(1);
  binding_.move(-1);
}

void MainWindow::ShowCustomerQuote(const QString& customerName) {
  list_box::clear(itemList_);
  state().ItemListCustomerName = customerName;
  binding_.setFile(quotePath());
  for (int r = 1; r <= binding_.rowCount(); ++r) itemList_->addItem(binding_.cell(r, quote_column::kName));
  binding_.last();
}

void MainWindow::SelectFirstItem() {
  // The first entry is selected with its row shown: a program's selection raises no
  // selection event, and 全部计算 writes the shown boxes into row 1 while entry 0 is
  // selected, so the boxes must show row 1 and not the last row.
  if (itemList_->count() > 0 && !itemList_->item(0)->text().isEmpty()) {
    list_box::select(itemList_, 0);
    ItemListSelectionChanged();  // row 1 current, then RecalcCurrentItem
  }
}

void MainWindow::ReopenQuote() { binding_.setFile(quotePath()); }

void MainWindow::ReopenQuoteAtLastItem() {
  ReopenQuote();
  binding_.last();
  list_box::select(itemList_, itemList_->count() - 1);
}

bool MainWindow::AppendQuoteItem(const CatalogueItem& item, const QString& entry) {
  // The row first: while no quote table is open no row can be appended, and the entry must
  // not go in without it.
  if (AppendItemToQuote(binding_, item) == 0) return false;
  itemList_->addItem(entry);
  return true;
}

}  // namespace tarvano
