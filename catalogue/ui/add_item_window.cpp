/*
 * Builds a picker that lists one price list's item names by category and appends the chosen item
 * to the parent's quote. The constructor lays out the controls and wires them up. created() fills
 * the category box from the category table, then leaves binding_ open on the price list of the
 * current grade, which every later lookup reads. On close, the binding is cleared before the host
 * reopens its quote at the last item.
 */
#include "catalogue/ui/add_item_window.h"

#include "app/state.h"
#include "catalogue/catalogue_items.h"
#include "catalogue/ui/category_items.h"
#include "catalogue/ui/quote_items_host.h"
#include "platform/table_file.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_box.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace tarvano {

// The cast gives null when the parent is not a QuoteItemsHost, and then adding does nothing.
AddItemWindow::AddItemWindow(QWidget* parent) : Form(parent), host_(dynamic_cast<QuoteItemsHost*>(parent)) {
  setWindowTitle(QStringLiteral("添加项目"));
  setFixedSize(340, 400);

  makeControl<QLabel>(this, "标签1", {12, 14, 72, 24}, QStringLiteral("项目类别："));
  categoryBox = makeControl<QComboBox>(this, "项目类别组合框", {86, 12, 240, 26});

  makeControl<QLabel>(this, "标签2", {12, 48, 72, 24}, QStringLiteral("项目名称："));
  itemNames = makeControl<QListWidget>(this, "项目名称列表框", {12, 74, 314, 270});
  itemNames->setSelectionMode(QAbstractItemView::SingleSelection);

  addButton = makeControl<QPushButton>(this, "添加按钮", {76, 356, 84, 30}, QStringLiteral("添加"));
  closeButton = makeControl<QPushButton>(this, "关闭按钮", {180, 356, 84, 30}, QStringLiteral("关闭"));

  // The program fills the combo box; only a category the user chooses lists its items.
  connect(categoryBox, &QComboBox::currentIndexChanged, this,
          [this] { ListItemsOfCategory(itemNames, binding_, categoryBox->currentText()); });
  connect(itemNames, &QListWidget::itemDoubleClicked, this, [this] { AddCatalogueItemToQuote(); });
  connect(addButton, &QPushButton::clicked, this, [this] { AddCatalogueItemToQuote(); });
  connect(closeButton, &QPushButton::clicked, this, [this] { destroyWindow(this); });
  cancelOnEscape(closeButton);
}

void AddItemWindow::created() {
  binding_.setFile(CategoryTablePath());
  {
    // Without the blocker, addItems would select the first category and list its items from the
    // category table that is still open in binding_.
    const QSignalBlocker block(categoryBox);
    categoryBox->addItems(FirstColumnOfEveryRow(binding_));
    categoryBox->setCurrentIndex(-1);
  }
  binding_.setFile(QString());
  // The grade is read once: a grade chosen later takes effect when the picker is reopened.
  binding_.setFile(PriceListPath(state().PriceGrade));
}

void AddItemWindow::aboutToBeDestroyed() {
  binding_.setFile(QString());
  if (host_) host_->ReopenQuoteAtLastItem();
}

void AddItemWindow::AddCatalogueItemToQuote() {
  if (!host_) return;
  const int chosen = list_box::selectedIndex(itemNames);
  if (chosen < 0) return;
  // When several rows share the name, the first one is used.
  const int row = FindCatalogueRow(binding_, itemNames->item(chosen)->text());
  if (row == 0) return;
  const CatalogueItem item = ReadCatalogueItem(binding_, row);
  // When the host refuses the item, the function returns without syncing.
  if (!host_->AppendQuoteItem(item, item.name)) return;
  tables::syncAll();
}

}  // namespace tarvano
