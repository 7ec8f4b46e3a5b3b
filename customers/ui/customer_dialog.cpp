#include "customers/ui/customer_dialog.h"

#include "app/state.h"
#include "app/ui/main_window.h"
#include "app/ui/quote_editing.h"
#include "customers/customer_names.h"
#include "customers/project_parts.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_box.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "sheets/ui/compute_all.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace tarvano {

namespace {

constexpr int kNewCustomer = 1;
constexpr int kExistingCustomer = 2;

QString placeholderName() { return QStringLiteral("新客户"); }

}  // namespace

void ShowUnusableCustomerName() {
  messageBox(QStringLiteral("客户姓名不能包含 \\ / : * ? \" < > | 等字符！"), kMbExclamation, QStringLiteral("警告！"));
}

bool RefusesNewCustomerFileName(const QString& name) {
  // An empty name gives the files "/客户/.edb" and ".EDT", and a customer 客户窗口 can never
  // open again.
  if (name.isEmpty()) {
    messageBox(QStringLiteral("客户姓名不能为空，请输入客户姓名！"), kMbExclamation, QStringLiteral("警告！"));
    return true;
  }
  if (!IsUsableCustomerName(name)) {
    ShowUnusableCustomerName();
    return true;
  }
  return false;
}

void ShowCustomerFilesNotWritten() {
  messageBox(QStringLiteral("无法写入客户文件（磁盘已满或不可写），客户未保存！"), kMbError, QStringLiteral("警告！"));
}

void ShowDuplicateCustomerName() {
  messageBox(QStringLiteral("有重复文件名，请另输入新用户名！"), kMbRetryCancelExclamation, QStringLiteral("警告！"));
}

bool RefusesNewCustomerName(const TableBinding& master, const QString& name) {
  if (!FitsNameColumn(master, name)) {
    messageBox(QStringLiteral("客户姓名太长，请另输入新用户名！"), kMbExclamation, QStringLiteral("警告！"));
    return true;
  }
  // Names that differ only in letter case would share their quote files.
  if (FindCustomerRowIgnoringCase(master, name) != 0) {
    ShowDuplicateCustomerName();
    return true;
  }
  return false;
}

void ShowPartBox(QLabel* label, QWidget* box) {
  const bool named = !label->text().isEmpty();
  label->setVisible(named);
  box->setVisible(named);
}

CustomerDialog::CustomerDialog(QWidget* parent) : Form(parent) {
  setWindowTitle(QStringLiteral("客户信息"));
  buildControls();
  wireHandlers();
}

CustomerDialog::~CustomerDialog() = default;

void CustomerDialog::buildControls() {
  resize(470, 520);

  baseGroup = makeControl<QGroupBox>(this, "分组框1", {10, 8, 450, 190}, QStringLiteral("客户基本信息"));
  const auto row = [this](const char* labelName, const QString& caption, const char* boxName, int y, int width) {
    makeControl<QLabel>(baseGroup, labelName, {12, y, 96, 24}, caption);
    return makeControl<QLineEdit>(baseGroup, boxName, {110, y, width, 24});
  };
  nameBox = row("标签1", QStringLiteral("客户姓名："), "客户姓名编辑框", 24, 320);
  nameBox->setText(placeholderName());
  addressBox = row("标签2", QStringLiteral("工 程 地 址 ："), "工程地址编辑框", 52, 320);
  phoneBox = row("标签3", QStringLiteral("联系电话："), "联系电话编辑框", 80, 320);
  otherContactBox = row("标签4", QStringLiteral("其它联系方式："), "其它联系方式编辑框", 108, 320);
  startDateBox = row("标签5", QStringLiteral("开工日期："), "开工日期编辑框", 136, 200);
  endDateBox = row("标签6", QStringLiteral("竣工日期："), "竣工日期编辑框", 164, 200);
  startDatePicker = makeDateBox(baseGroup, QStringLiteral("日期框1"), {316, 136, 114, 24}, startDateBox);
  endDatePicker = makeDateBox(baseGroup, QStringLiteral("日期框2"), {316, 164, 114, 24}, endDateBox);

  partGroup = makeControl<QGroupBox>(this, "分组框2", {10, 204, 450, 266}, QStringLiteral("工程部位"));
  partNameBox = makeControl<QLineEdit>(partGroup, "工程部位编辑框", {12, 24, 180, 24});
  partList = makeControl<QListWidget>(partGroup, "工程部位列表框", {12, 54, 180, 200});
  chosenPartList = makeControl<QListWidget>(partGroup, "已选工程部位列表框", {288, 24, 150, 230});
  addPartButton = makeControl<QPushButton>(partGroup, "按钮4", {200, 90, 80, 28}, QStringLiteral("添加&A"));
  removePartButton = makeControl<QPushButton>(partGroup, "按钮5", {200, 130, 80, 28}, QStringLiteral("移除&R"));

  okButton = makeControl<QPushButton>(this, "按钮2", {60, 480, 100, 30}, QStringLiteral("确定"));
  cancelButton = makeControl<QPushButton>(this, "按钮3", {185, 480, 100, 30}, QStringLiteral("取消"));
  deleteButton = makeControl<QPushButton>(this, "删除用户按钮", {310, 480, 100, 30}, QStringLiteral("删除用户"));
}

void CustomerDialog::wireHandlers() {
  connect(okButton, &QPushButton::clicked, this, [this] { SaveCustomer(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] {
    CloseCurrentCustomer();
    destroyWindow(this);
  });
  connect(deleteButton, &QPushButton::clicked, this, [this] { DeleteShownCustomer(); });
  connect(addPartButton, &QPushButton::clicked, this, [this] { AddProjectPart(); });
  connect(removePartButton, &QPushButton::clicked, this, [this] { RemoveChosenPart(); });
  connect(partList, &QListWidget::itemSelectionChanged, this, [this] {
    const int i = list_box::selectedIndex(partList);
    if (i >= 0) partNameBox->setText(partList->item(i)->text());
  });
  connect(partList, &QListWidget::itemDoubleClicked, this, [this] { AddProjectPart(); });

  // Enter: the chosen-parts list saves on the press; everywhere else the release of a press
  // that reached the window unhandled saves. Edit boxes keep their key releases to
  // themselves, so the release is watched on every control, and the window acts once.
  // On 取消 and 删除用户 Enter is their own click, in 工程部位编辑框 it does nothing.
  for (QPushButton* button : {cancelButton, deleteButton}) {
    focus::onKeyUp(button, [button](int key) {
      if (key == focus::kEnter) button->click();
    });
  }
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

namespace {
bool isEnter(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat();
}
}  // namespace

bool CustomerDialog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // The placeholder goes on a mouse press only; a box reached by the keyboard keeps it.
      if (watched == nameBox && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
          nameBox->text() == placeholderName())
        nameBox->clear();
      break;
    case QEvent::KeyPress:
      if (!isEnter(event)) break;
      // Taken here, these presses never reach the window, so their releases save nothing.
      if (watched == chosenPartList) {
        SaveCustomer();
        return true;
      }
      if (watched == cancelButton || watched == deleteButton || watched == partNameBox) return true;
      if (watched == this) enterArmed_ = true;
      break;
    case QEvent::KeyRelease:
      if (isEnter(event) && enterArmed_) {
        enterArmed_ = false;
        SaveCustomer();
      }
      break;
    default: break;
  }
  return Form::eventFilter(watched, event);
}

void CustomerDialog::created() { LoadCustomerDialog(); }

void CustomerDialog::aboutToBeDestroyed() { StoreCustomerFields(); }

CustomerFields CustomerDialog::shownFields() const {
  return {nameBox->text(),         addressBox->text(),   phoneBox->text(),
          otherContactBox->text(), startDateBox->text(), endDateBox->text()};
}

void CustomerDialog::showFields(const CustomerFields& fields) {
  nameBox->setText(fields.name);
  addressBox->setText(fields.address);
  phoneBox->setText(fields.phone);
  otherContactBox->setText(fields.otherContact);
  startDateBox->setText(fields.startDate);
  endDateBox->setText(fields.endDate);
}

QStringList CustomerDialog::chosenParts() const { return list_box::texts(chosenPartList); }

void CustomerDialog::LoadCustomerDialog() {
  AppState& s = state();
  // Run again after a deletion: the lists are filled afresh, not twice.
  list_box::clear(partList);
  list_box::clear(chosenPartList);

  binding_.setFile(ProjectPartTablePath());
  for (int r = 1; r <= binding_.rowCount(); ++r) partList->addItem(binding_.cell(r, kProjectPartNameColumn));
  binding_.setFile(QString());

  // A new customer owns no row and no files yet: nothing for the delete button to take.
  deleteButton->setEnabled(s.CustomerDialogMode != kNewCustomer);

  if (s.CustomerDialogMode == kNewCustomer) nameBox->setEnabled(true);
  if (s.CustomerDialogMode == kExistingCustomer && !s.CurrentCustomerName.isEmpty()) {
    nameBox->setEnabled(false);
    binding_.setFile(CustomerMasterTablePath());
    showFields(ReadCustomerFields(binding_, s.CustomerRow));
    s.CustomerGrade = binding_.cell(s.CustomerRow, master_column::kGrade);
    for (const QString& part : ReadPartColumns(binding_, s.CustomerRow)) {
      if (!part.isEmpty()) chosenPartList->addItem(part);
    }
    showsStoredCustomer_ = true;
  }
  TrimPartList();
}

void CustomerDialog::SaveCustomer() {
  AppState& s = state();
  MainWindow* const w = mainWindow();
  if (w) {
    w->cover->lower();
    w->cover->setPixmap(QPixmap());
  }
  const CustomerFields fields = shownFields();
  s.CurrentCustomerName = fields.name;
  s.CustomerAddress = fields.address;
  s.CustomerPhone = fields.phone;
  s.CustomerOtherContact = fields.otherContact;
  s.CustomerStartDate = fields.startDate;
  s.CustomerEndDate = fields.endDate;

  if (s.CustomerDialogMode == kNewCustomer) {
    if (RefusesNewCustomerFileName(fields.name)) return;
    binding_.setFile(QString());
    binding_.setFile(CustomerMasterTablePath());
    if (RefusesNewCustomerName(binding_, fields.name)) return;
    // The quote files first, whole: a master row whose quote could not be written names a
    // customer that never opens again.
    if (!CreateQuoteTable(fields.name)) {
      ShowCustomerFilesNotWritten();
      return;
    }
    const int row = AppendCustomerRow(binding_);
    if (row == 0) {
      RemoveQuoteTable(fields.name);
      ShowCustomerFilesNotWritten();
      return;
    }
    s.CustomerRow = row;
    showsStoredCustomer_ = true;
    WriteCustomerFields(binding_, row, fields);
    WritePartColumns(binding_, row, chosenParts());
    s.CustomerGrade = DefaultCustomerGrade();
    binding_.setCell(row, master_column::kGrade, s.CustomerGrade);
    ApplyProjectParts();
    const QStringList parts = chosenParts();
    for (int k = 0; k < kPrintedProjectParts; ++k) s.ProjectParts[size_t(k)] = parts.value(k);
  } else if (s.CustomerDialogMode == kExistingCustomer) {
    binding_.goTo(s.CustomerRow);
    ApplyProjectParts();
    const auto printed = PrintedPartsOfRow(binding_, s.CustomerRow);
    std::copy(printed.begin(), printed.end(), s.ProjectParts.begin());
  }

  s.PriceGrade = s.CustomerGrade;
  if (!w) {
    destroyWindow(this);
    return;
  }
  list_box::clear(w->itemList);
  s.ItemListCustomerName = s.CurrentCustomerName;
  w->binding().setFile(ItemListQuotePath());
  for (int r = 1; r <= w->binding().rowCount(); ++r) w->itemList->addItem(w->binding().cell(r, quote_column::kName));
  w->binding().last();
  destroyWindow(this);  // StoreCustomerFields runs here, before the totals
  ComputeAllAndWriteSheets();
  // The first entry is selected with its row shown: a program's selection raises no
  // selection event, and 全部计算 writes the shown boxes into row 1 while entry 0 is
  // selected, so the boxes must show row 1 and not the last row.
  if (w->itemList->count() > 0 && !w->itemList->item(0)->text().isEmpty()) {
    list_box::select(w->itemList, 0);
    ItemListSelectionChanged();  // row 1 current, then RecalcCurrentItem
  }
  tables::syncAll();
}

void CustomerDialog::StoreCustomerFields() {
  AppState& s = state();
  if (showsStoredCustomer_) WriteCustomerFields(binding_, s.CustomerRow, shownFields());
  MainWindow* const w = mainWindow();
  if (w) {
    const std::array<QString, 3> grades = {QStringLiteral("中级"), DefaultCustomerGrade(), QStringLiteral("高级")};
    for (size_t i = 0; i < grades.size(); ++i) {
      if (s.CustomerGrade == grades[i]) w->gradeBoxes[i]->setChecked(true);
    }
  }
  binding_.setFile(QString());
  if (w) w->binding().setFile(ItemListQuotePath());
  tables::syncAll();
}

void CustomerDialog::DeleteShownCustomer() {
  const QString question = QStringLiteral("是否要删除用户？");
  if (messageBox(question, kMbOkCancelInformation, question) != kAnswerOk) return;
  AppState& s = state();
  if (s.CustomerDialogMode == kExistingCustomer) {
    // The files go by the name of the row that goes, which the dialog shows: the name taken
    // from 客户窗口's find box may have been edited to name another customer.
    const QString name = binding_.cell(s.CustomerRow, master_column::kName);
    if (binding_.deleteRows(s.CustomerRow, 1) && IsUsableCustomerName(name)) RemoveQuoteTable(name);
  }
  binding_.setFile(QString());
  LoadCustomerDialog();
  list_box::clear(chosenPartList);
  destroyWindow(this);
  CloseCurrentCustomer();
}

void CustomerDialog::AddProjectPart() {
  chosenPartList->addItem(NumberedPartName(chosenParts(), partNameBox->text()));
}

void CustomerDialog::RemoveChosenPart() { list_box::removeAt(chosenPartList, list_box::selectedIndex(chosenPartList)); }

void CustomerDialog::TrimPartList() {
  QStringList parts = chosenParts();
  CutAtFirstBlankPart(parts);
  while (chosenPartList->count() > parts.size()) list_box::removeAt(chosenPartList, chosenPartList->count() - 1);
}

void CustomerDialog::ApplyProjectParts() {
  AppState& s = state();
  binding_.setFile(CustomerMasterTablePath());
  binding_.goTo(s.CustomerRow);
  const QStringList parts = chosenParts();
  WritePartColumns(binding_, s.CustomerRow, parts);
  MainWindow* const w = mainWindow();
  if (!w) return;
  for (int k = 1; k <= kPartBoxes; ++k) w->partLabel(k)->setText(parts.value(k - 1));
  for (int k = 1; k <= kPartBoxes; ++k) ShowPartBox(w->partLabel(k), w->partBox(k));
}

}  // namespace tarvano
