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
  totalQuantityBox_->setText(numbers::fromDouble(PartBoxSum()));
  ShowSubtotalOfBoxes();
}

void MainWindow::DeleteSelectedItem() {
  if (messageBox(QStringLiteral("确定删除记录？"), kMbOkCancelInformation, QStringLiteral("删除记录")) != kAnswerOk)
    return;
  const int index = list_box::selectedIndex(itemList_);
  // Entry k − 1 stands for row k: the entry goes only with its row, or the two fall out of step.
  if (binding_.deleteRows(index + 1, 1)) {
    list_box::removeAt(itemList_, index);
  } else if (index >= 0 && index < binding_.rowCount()) {
    showQuoteNotWritten(QStringLiteral("项目未删除"));
  }
  tables::syncAll();
}

void MainWindow::CloseCurrentCustomer() {
  // What could not be stored stays typed, and the customer stays open with it.
  if (!computeAll()) return;
  ShowCoverPicture();
  if (!CloseQuoteTable()) return;
  tables::syncAll();
}

void MainWindow::showQuoteNotWritten(const QString& lost) { showNotWritten(QStringLiteral("报价文件"), lost); }

bool MainWindow::storeTypedText() {
  if (binding_.storeBoxes()) return true;
  showQuoteNotWritten(QStringLiteral("输入的内容未保存"));
  return false;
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

bool MainWindow::CloseQuoteTable() {
  // Only leaving a part box prices what was typed into it; a table closed while the box
  // still has the focus would otherwise keep the new quantity beside the old 合计.
  if (holdsTypedQuantity()) RecalcCurrentItem();
  if (!storeTypedText()) return false;
  binding_.setFile(QString());
  return true;
}

void MainWindow::ItemListSelectionChanged() {
  if (!binding_.goTo(list_box::selectedIndex(itemList_) + 1)) {
    // The typed quantities stay with the row they were typed for, and so does the selection.
    list_box::select(itemList_, binding_.currentRow() - 1);
    showQuoteNotWritten(QStringLiteral("输入的内容未保存"));
    return;
  }
  RecalcCurrentItem();
}

void MainWindow::ItemListGotFocus() {
  // Leaving the row and coming back stores what was typed into the bound boxes. A refused
  // store moves nothing and leaves the text in its box; whatever next needs it stored
  // (another entry, 全部计算, 退出) says so.
  if (!binding_.move(1)) return;
  static_cast<void>(binding_.move(-1));  // the row just left was only shown: nothing to store
}

void MainWindow::ShowCustomerQuote(const QString& customerName) {
  list_box::clear(itemList_);
  state().ItemListCustomerName = customerName;
  // The other quote comes in all the same, so the list and the binding stay in step.
  if (!binding_.setFile(quotePath())) showQuoteNotWritten(QStringLiteral("输入的内容未保存"));
  for (int r = 1; r <= binding_.rowCount(); ++r) itemList_->addItem(binding_.cell(r, quote_column::kName));
  static_cast<void>(binding_.last());  // just opened: nothing to store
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

// What was typed goes in first; when the table refuses it, the quote stays open as it is.
void MainWindow::ReopenQuote() {
  if (!storeTypedText()) return;
  binding_.setFile(quotePath());
}

void MainWindow::ReopenQuoteAtLastItem() {
  ReopenQuote();
  if (!binding_.last()) return;  // refused and told: the selection stays with the typed row
  list_box::select(itemList_, itemList_->count() - 1);
}

bool MainWindow::AppendQuoteItem(const CatalogueItem& item, const QString& entry) {
  // The row first: while no quote table is open no row can be appended, and the entry must
  // not go in without it.
  if (AppendItemToQuote(binding_, item) == 0) {
    if (binding_.isOpen()) showQuoteNotWritten(QStringLiteral("项目未添加"));
    return false;
  }
  itemList_->addItem(entry);
  return true;
}

}  // namespace tarvano
