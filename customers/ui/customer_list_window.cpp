#include "customers/ui/customer_list_window.h"

#include "app/state.h"
#include "customers/customer_master.h"
#include "customers/customer_names.h"
#include "customers/quote_templates.h"
#include "customers/ui/customer_dialog.h"
#include "customers/ui/customer_form.h"
#include "customers/ui/customer_windows_host.h"
#include "customers/ui/save_as_window.h"
#include "platform/table_file.h"
#include "platform/ui/controls.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <array>

namespace tarvano {

namespace {

// List columns: 0 the name (the row caption), 1 telephone, 2 start date, 3 completion date,
// 4 address.
enum ListColumn { kListName = 0, kListPhone, kListStart, kListEnd, kListAddress };

// Picture 1 of the list's pictures marks the row that 查找 found; no row has picture 0.
constexpr int kNoMarker = -1;
constexpr int kFoundMarker = 1;

const QIcon& foundMarkerIcon() {
  static const QIcon icon = [] {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawPolygon(QPolygonF({QPointF(3, 2), QPointF(13, 8), QPointF(3, 14)}));
    return QIcon(p);
  }();
  return icon;
}

void setMarker(QTreeWidgetItem* row, int picture) {
  row->setIcon(kListName, picture == kFoundMarker ? foundMarkerIcon() : QIcon());
}

QTreeWidgetItem* selectedRow(const QTreeWidget* list) {
  const auto rows = list->selectedItems();
  return rows.isEmpty() ? nullptr : rows.constFirst();
}

int indexOf(const QTreeWidget* list, QTreeWidgetItem* row) {
  return row ? list->indexOfTopLevelItem(row) : -1;
}

// A selection the program makes raises no selection events.
void selectRow(QTreeWidget* list, int index) {
  const QSignalBlocker block(list);
  QTreeWidgetItem* row = list->topLevelItem(index);
  if (!row) {
    list->clearSelection();
    list->setCurrentItem(nullptr);
    return;
  }
  list->setCurrentItem(row, kListName, QItemSelectionModel::ClearAndSelect);
}

void clearList(QTreeWidget* list) {
  const QSignalBlocker block(list);
  list->clear();
}

}  // namespace

int CustomerListWindow::SelectedCustomerIndex() const { return indexOf(list, selectedRow(list)); }

QString CustomerListWindow::ChosenName() const { return findBox->text(); }

CustomerListWindow::CustomerListWindow(QWidget* parent)
    : Form(parent), host_(dynamic_cast<CustomerWindowsHost*>(parent)) {
  setWindowTitle(QStringLiteral("客户"));
  setFixedSize(640, 420);

  makeControl<QLabel>(this, "标签1", {12, 14, 72, 24}, QStringLiteral("客户姓名："));
  findBox = makeControl<QLineEdit>(this, "客户姓名编辑框", {86, 12, 220, 26});
  findButton = makeControl<QPushButton>(this, "按钮1", {316, 10, 80, 30}, QStringLiteral("查找"));

  list = makeControl<QTreeWidget>(this, "超级列表框1", {12, 50, 616, 310});
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSortingEnabled(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  list->setHeaderLabels({QStringLiteral("客户姓名"), QStringLiteral("联系电话"), QStringLiteral("开工日期"),
                         QStringLiteral("竣工日期"), QStringLiteral("工程地址")});
  list->header()->setSectionsMovable(false);
  for (int c : {kListName, kListPhone, kListStart, kListEnd}) list->setColumnWidth(c, 110);

  okButton = makeControl<QPushButton>(this, "确定按钮", {180, 374, 84, 30}, QStringLiteral("确定"));
  deleteButton = makeControl<QPushButton>(this, "按钮2", {278, 374, 84, 30}, QStringLiteral("删除"));
  cancelButton = makeControl<QPushButton>(this, "按钮3", {376, 374, 84, 30}, QStringLiteral("取消"));

  popupMenu = makeControl<QMenu>(this, "a");
  QAction* saveAs = popupMenu->addAction(QStringLiteral("另存客户为"));
  QAction* remove = popupMenu->addAction(QStringLiteral("删除"));
  connect(saveAs, &QAction::triggered, this, [this] { loadWindow<SaveAsWindow>(this, false); });
  connect(remove, &QAction::triggered, this, [this] { DeleteCustomer(); });

  wireHandlers();
}

void CustomerListWindow::wireHandlers() {
  focus::onKeyDown(findBox, [this](int key) {
    if (key == focus::kEnter) FindCustomer();
    else if (key == focus::kDown) focus::give(list);
  });
  connect(findButton, &QPushButton::clicked, this, [this] { FindCustomer(); });

  connect(list, &QTreeWidget::itemSelectionChanged, this, [this] {
    QTreeWidgetItem* row = selectedRow(list);
    if (!row) return;
    findBox->setText(row->text(kListName));
    state().CurrentCustomerName = findBox->text();
    state().CustomerRow = indexOf(list, row) + 1;
  });
  connect(list, &QTreeWidget::itemClicked, this, [this] {
    QTreeWidgetItem* row = selectedRow(list);
    if (!row) return;
    findBox->setText(row->text(kListName));
    state().CustomerRow = indexOf(list, row) + 1;
  });
  connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (list->itemAt(at)) popupMenu->popup(list->viewport()->mapToGlobal(at));
  });
  connect(list, &QTreeWidget::itemDoubleClicked, this, [this] {
    state().CustomerRow = SelectedCustomerIndex() + 1;
    OpenSelectedCustomer();
  });
  focus::onKeyUp(list, [this](int key) {
    if (key == focus::kEnter) OpenSelectedCustomer();
  });

  connect(okButton, &QPushButton::clicked, this, [this] { OpenSelectedCustomer(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { DeleteCustomer(); });
  cancelOnEscape(cancelButton);
  connect(cancelButton, &QPushButton::clicked, this, [this] {
    if (host_) host_->CloseCurrentCustomer();
    destroyWindow(this);
  });
}

void CustomerListWindow::created() { LoadCustomerList(); }

namespace {

// A list row that keeps its five texts (as the master table held them when the list was
// filled) in itself and answers them as its display texts. Five texts set on a plain row
// take five rounds of item data each, the most of filling 5,000 rows; everything else about
// the row (the find marker, a text set on it later, its columns, flags and type) is the
// plain row's own, and it reads exactly as a plain row given the same texts would.
class CustomerRow final : public QTreeWidgetItem {
 public:
  static constexpr int kColumns = kListAddress + 1;
  using Texts = std::array<QString, kColumns>;

  CustomerRow(const QTreeWidgetItem& empty, Texts texts) : QTreeWidgetItem(empty), texts_(std::move(texts)) {}

  QVariant data(int column, int role) const override {
    QVariant own = QTreeWidgetItem::data(column, role);
    if (!own.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < kColumns)
      return texts_[size_t(column)];
    return own;
  }
  QTreeWidgetItem* clone() const override { return new CustomerRow(*this); }

 private:
  Texts texts_;
};

}  // namespace

void CustomerListWindow::LoadCustomerList() {
  clearList(list);
  TableBinding& master = binding_;
  master.setFile(QString());
  master.setFile(CustomerMasterTablePath());

  // master_column's names are spelled out: kName alone is the window's name here.
  namespace col = master_column;
  const int rows = master.rowCount();
  QList<QTreeWidgetItem*> items;
  items.reserve(rows);
  // Each row is a copy of one empty row with the five columns, as a row given five texts has.
  QTreeWidgetItem empty;
  empty.setData(kListAddress, Qt::DisplayRole, QVariant());
  for (int row = 1; row <= rows; ++row) {
    // Built apart from the list and added in one go: a list that takes its rows one at a
    // time relays itself out after each.
    items.append(new CustomerRow(empty, {master.cell(row, col::kName), master.cell(row, col::kPhone),
                                         master.cell(row, col::kStartDate), master.cell(row, col::kEndDate),
                                         master.cell(row, col::kAddress)}));
  }
  {
    const QSignalBlocker block(list);
    list->addTopLevelItems(items);
  }
  if (QTreeWidgetItem* top = list->topLevelItem(0)) list->scrollToItem(top);
}

void CustomerListWindow::FindCustomer() {
  if (QTreeWidgetItem* row = selectedRow(list)) setMarker(row, kNoMarker);
  // The search takes a caption only when it is the typed text exactly, letter case
  // included: the text becomes the name of the quote files that are opened.
  const auto found = list->findItems(findBox->text(), Qt::MatchExactly | Qt::MatchCaseSensitive, kListName);
  const int index = found.isEmpty() ? -1 : indexOf(list, found.constFirst());
  selectRow(list, index);
  if (QTreeWidgetItem* row = selectedRow(list)) {
    setMarker(row, kFoundMarker);
    list->scrollToItem(row);
  }
  list->viewport()->update();
}

void CustomerListWindow::OpenSelectedCustomer() {
  const int index = SelectedCustomerIndex();
  const QString name = ChosenName();
  // A text that cannot name a file names no customer whose quote could be opened.
  if (name.isEmpty() || index < 0 || !IsUsableCustomerName(name)) {
    ShowNoCustomerChosen();
    return;
  }
  AppState& s = state();
  s.CustomerRow = index + 1;
  s.CurrentCustomerName = name;
  s.CustomerGrade = binding_.cell(s.CustomerRow, master_column::kGrade);
  binding_.setFile(QString());
  loadWindow<CustomerDialog>(parentWidget(), false);  // 主窗口's child, like the list
  destroyWindow(this);
}

void CustomerListWindow::DeleteCustomer() {
  QTreeWidgetItem* row = selectedRow(list);
  const QString name = row ? row->text(kListName) : QString();
  // The caption names the quote files that go; a name that cannot be a file name could
  // reach outside "/客户/", so such a customer is left as it is.
  if (row && !IsUsableCustomerName(name)) {
    ShowUnusableCustomerName();
    return;
  }
  const QString question = QStringLiteral("是否要删除用户？");
  if (messageBox(question, kMbOkCancelInformation, question) != kAnswerOk) return;
  // The quote goes only with its row: a customer still listed keeps its quote.
  if (row && binding_.deleteRows(indexOf(list, row) + 1, 1)) RemoveQuoteTable(name);
  binding_.setFile(QString());
  clearList(list);
  findBox->clear();
  LoadCustomerList();
  tables::syncAll();
}

}  // namespace tarvano
