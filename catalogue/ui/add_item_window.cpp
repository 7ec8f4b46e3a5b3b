#include "catalogue/ui/add_item_window.h"

#include "app/state.h"
#include "app/ui/main_window.h"
#include "catalogue/catalogue_editor.h"
#include "catalogue/catalogue_items.h"
#include "catalogue/ui/category_items.h"
#include "customers/customer_names.h"
#include "platform/table_file.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_box.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace tarvano {

namespace {

const QString kWindowName = QStringLiteral("添加项目窗口");

AddItemWindow* picker() { return static_cast<AddItemWindow*>(loadedWindow(kWindowName)); }

}  // namespace

AddItemWindow::AddItemWindow(QWidget* parent) : Form(parent) {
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
  connect(itemNames, &QListWidget::itemDoubleClicked, this, [] { AddCatalogueItemToQuote(); });
  connect(addButton, &QPushButton::clicked, this, [] { AddCatalogueItemToQuote(); });
  connect(closeButton, &QPushButton::clicked, this, [this] { destroyWindow(this); });
}

void AddItemWindow::created() {
  binding_.setFile(CategoryTablePath());
  {
    const QSignalBlocker block(categoryBox);
    categoryBox->addItems(FirstColumnOfEveryRow(binding_));
    categoryBox->setCurrentIndex(-1);
  }
  binding_.setFile(QString());
  // The grade is read once: a grade chosen later takes effect when the picker is reopened.
  binding_.setFile(SystemTablePath(state().PriceGrade));
}

void AddItemWindow::aboutToBeDestroyed() {
  binding_.setFile(QString());
  MainWindow* w = mainWindow();
  if (!w) return;
  w->binding().setFile(ItemListQuotePath());
  w->binding().last();
  list_box::select(w->itemList, w->itemList->count() - 1);
}

void AddCatalogueItemToQuote() {
  AddItemWindow* window = picker();
  MainWindow* w = mainWindow();
  if (!window || !w) return;
  const int chosen = list_box::selectedIndex(window->itemNames);
  if (chosen < 0) return;
  const int row = FindCatalogueRow(window->binding(), window->itemNames->item(chosen)->text());
  if (row == 0) return;
  const CatalogueItem item = ReadCatalogueItem(window->binding(), row);
  // The row first: while 主窗口 holds no quote table no row can be appended, and the entry
  // must not go in without it.
  if (AppendItemToQuote(w->binding(), item) == 0) return;
  w->itemList->addItem(item.name);
  tables::syncAll();
}

void WireAddItemButton(MainWindow& window) {
  QPushButton* button = window.addItemButton;
  static const char* const kWired = "tarvanoOpensPicker";
  if (button->property(kWired).toBool()) return;
  button->setProperty(kWired, true);
  QObject::connect(button, &QPushButton::clicked, &window,
                   [&window] { loadWindow<AddItemWindow>(&window, false, kWindowName); });
}

}  // namespace tarvano
