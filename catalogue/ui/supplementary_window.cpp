#include "catalogue/ui/supplementary_window.h"

#include "catalogue/catalogue_items.h"
#include "catalogue/supplementary_items.h"
#include "catalogue/ui/quote_items_host.h"
#include "platform/table_file.h"
#include "platform/ui/bound_line_edit.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace tarvano {

SupplementaryWindow::SupplementaryWindow(QWidget* parent)
    : Form(parent), host_(dynamic_cast<QuoteItemsHost*>(parent)) {
  setWindowTitle(QStringLiteral("补充定额"));
  setFixedSize(560, 356);

  list = makeControl<ListBox>(this, "列表框1", {12, 12, 210, 290});
  list->setSelectionMode(QAbstractItemView::SingleSelection);

  fieldGroup = makeControl<QGroupBox>(this, "分组框1", {234, 6, 314, 296}, QString());
  makeControl<QLabel>(fieldGroup, "标签1", {14, 22, 72, 24}, QStringLiteral("项目名称："));
  nameBox = makeControl<QLineEdit>(fieldGroup, "编辑框1", {88, 22, 212, 24});
  makeControl<QLabel>(fieldGroup, "标签2", {14, 56, 72, 24}, QStringLiteral("计量单位："));
  unitBox = makeControl<QLineEdit>(fieldGroup, "编辑框2", {88, 56, 90, 24});
  makeControl<QLabel>(fieldGroup, "标签3", {14, 90, 72, 24}, QStringLiteral("单    价："));
  priceBox = makeControl<QLineEdit>(fieldGroup, "编辑框3", {88, 90, 90, 24});
  makeControl<QLabel>(fieldGroup, "标签4", {14, 124, 72, 24}, QStringLiteral("工    艺："));
  artsBox = makeControl<QPlainTextEdit>(fieldGroup, "编辑框4", {88, 124, 212, 158});
  // A price is a number: only digits, a sign and a decimal point can be typed.
  priceBox->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(-?\d*\.?\d*)")), priceBox));
  // Each box takes what its column holds, so 保存 stores what the box shows.
  limitToColumn(nameBox, binding_, QStringLiteral("PName"));
  limitToColumn(unitBox, binding_, QStringLiteral("Unit"));
  limitToColumn(priceBox, binding_, QStringLiteral("Price"));
  // Tab goes on to the buttons instead of typing a tab into the craft.
  artsBox->setTabChangesFocus(true);

  const int y = 314;
  newButton = makeControl<QPushButton>(this, "按钮1", {12, y, 80, 30}, QStringLiteral("新建"));
  saveButton = makeControl<QPushButton>(this, "按钮3", {100, y, 80, 30}, QStringLiteral("保存"));
  deleteButton = makeControl<QPushButton>(this, "按钮2", {188, y, 80, 30}, QStringLiteral("删除"));
  addButton = makeControl<QPushButton>(this, "按钮4", {376, y, 80, 30}, QStringLiteral("添加"));
  closeButton = makeControl<QPushButton>(this, "按钮5", {468, y, 80, 30}, QStringLiteral("关闭"));

  // The program fills and selects the list with signals blocked: only the user's choice shows a row.
  connect(list, &QListWidget::itemSelectionChanged, this, [this] { ShowSelectedRow(); });
  connect(newButton, &QPushButton::clicked, this, [this] { ClearBoxes(); });
  connect(saveButton, &QPushButton::clicked, this, [this] { SaveBoxesAsRow(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { DeleteSelectedRow(); });
  connect(addButton, &QPushButton::clicked, this, [this] { AddSelectedRowToQuote(); });
  connect(closeButton, &QPushButton::clicked, this, [this] { destroyWindow(this); });
  cancelOnEscape(closeButton);
}

void SupplementaryWindow::created() { LoadSupplementaryList(); }

void SupplementaryWindow::aboutToBeDestroyed() { binding_.setFile(QString()); }

void SupplementaryWindow::LoadSupplementaryList() {
  binding_.setFile(SupplementaryTablePath());
  list->addItems(FirstColumnOfEveryRow(binding_));
}

void SupplementaryWindow::Relist() {
  list_box::clear(list);
  binding_.setFile(QString());
  LoadSupplementaryList();
  tables::syncAll();
}

void SupplementaryWindow::ShowSelectedRow() {
  const CatalogueItem row = ReadCatalogueItem(binding_, list_box::selectedIndex(list) + 1);
  nameBox->setText(row.name);
  unitBox->setText(row.unit);
  priceBox->setText(row.price);
  setEditText(artsBox, row.arts);
}

void SupplementaryWindow::ClearBoxes() {
  artsBox->clear();
  priceBox->clear();
  unitBox->clear();
  nameBox->clear();
}

void SupplementaryWindow::SaveBoxesAsRow() {
  const CatalogueItem item{nameBox->text(), unitBox->text(), priceBox->text(), editText(artsBox),
                           SupplementaryCategory()};
  // A list that refuses the row leaves the boxes holding what was typed.
  if (AppendCatalogueItem(binding_, item) == 0 && binding_.isOpen()) {
    showNotWritten(QStringLiteral("补充定额"), QStringLiteral("项目未保存"));
    return;
  }
  Relist();
}

void SupplementaryWindow::DeleteSelectedRow() {
  // By position: two rows of one name are each reached by their own entry. With nothing
  // selected the position is 0, which names no row, so nothing goes.
  static_cast<void>(binding_.deleteRows(list_box::selectedIndex(list) + 1, 1));
  Relist();
}

void SupplementaryWindow::AddSelectedRowToQuote() {
  const int index = list_box::selectedIndex(list);
  if (!host_ || index < 0) return;
  // The entry names the row that goes in, not whatever 编辑框1 holds after 新建 or an edit,
  // so the list never shows an item the quote does not hold. The row goes in first and the
  // entry only after it (see AppendQuoteItem).
  const CatalogueItem item = ReadCatalogueItem(binding_, index + 1);
  if (!host_->AppendQuoteItem(item, SupplementaryEntryText(item.name))) return;
  tables::syncAll();
}

}  // namespace tarvano
