#include "customers/ui/customer_dialog.h"

#include "app/state.h"
#include "customers/customer_names.h"
#include "customers/project_parts.h"
#include "customers/quote_templates.h"
#include "customers/ui/customer_windows_host.h"
#include "platform/table_file.h"
#include "platform/ui/controls.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace tarvano {

CustomerDialog::CustomerDialog(QWidget* parent)
    : Form(parent), host_(dynamic_cast<CustomerWindowsHost*>(parent)) {
  setWindowTitle(QStringLiteral("客户信息"));
  buildControls();
  wireHandlers();
}

CustomerDialog::~CustomerDialog() = default;

void CustomerDialog::buildControls() {
  resize(470, 520);

  baseGroup = makeControl<QGroupBox>(this, "分组框1", {10, 8, 450, 190}, QStringLiteral("客户基本信息"));
  boxes = makeCustomerBoxes(
      baseGroup, {.top = 24, .rowStep = 28, .textWidth = 320, .dateWidth = 200, .pickerX = 316, .pickerWidth = 114});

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
    if (host_) host_->CloseCurrentCustomer();
    destroyWindow(this);
  });
  connect(deleteButton, &QPushButton::clicked, this, [this] { DeleteShownCustomer(); });
  cancelOnEscape(cancelButton);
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
      if (watched == boxes.name && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
          boxes.name->text() == NewCustomerPlaceholder())
        boxes.name->clear();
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
  deleteButton->setEnabled(s.CustomerDialogMode != kNewCustomerMode);

  if (s.CustomerDialogMode == kNewCustomerMode) boxes.name->setEnabled(true);
  if (s.CustomerDialogMode == kExistingCustomerMode && !s.CurrentCustomerName.isEmpty()) {
    boxes.name->setEnabled(false);
    binding_.setFile(CustomerMasterTablePath());
    boxes.show(ReadCustomerFields(binding_, s.CustomerRow));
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
  if (host_) host_->HideCoverPicture();
  const CustomerFields fields = boxes.fields();
  s.CurrentCustomerName = fields.name;
  s.CustomerAddress = fields.address;
  s.CustomerPhone = fields.phone;
  s.CustomerOtherContact = fields.otherContact;
  s.CustomerStartDate = fields.startDate;
  s.CustomerEndDate = fields.endDate;

  if (s.CustomerDialogMode == kNewCustomerMode) {
    binding_.setFile(QString());
    binding_.setFile(CustomerMasterTablePath());
    const NewCustomerResult stored =
        StoreNewCustomer(binding_, {.fields = fields, .grade = DefaultCustomerGrade(), .parts = chosenParts()});
    if (stored != NewCustomerResult::Stored) {
      ShowNewCustomerResult(stored);
      return;
    }
    s.CustomerRow = binding_.rowCount();  // the new row is the last
    showsStoredCustomer_ = true;
    s.CustomerGrade = DefaultCustomerGrade();
    const QStringList parts = chosenParts();
    if (host_) host_->LabelPartBoxes(parts);  // the new row holds the parts already
    for (int k = 0; k < kPrintedProjectParts; ++k) s.ProjectParts[size_t(k)] = parts.value(k);
  } else if (s.CustomerDialogMode == kExistingCustomerMode) {
    if (!ApplyProjectParts()) {
      ShowCustomerFilesNotWritten();  // the dialog stays, holding what was chosen
      return;
    }
    const auto printed = PrintedPartsOfRow(binding_, s.CustomerRow);
    std::copy(printed.begin(), printed.end(), s.ProjectParts.begin());
  }

  s.PriceGrade = s.CustomerGrade;
  if (!host_) {
    destroyWindow(this);
    return;
  }
  host_->ShowCustomerQuote(s.CurrentCustomerName);
  destroyWindow(this);  // StoreCustomerFields runs here, before the totals
  host_->ComputeAllAndWriteSheets();
  host_->SelectFirstItem();
  tables::syncAll();
}

void CustomerDialog::StoreCustomerFields() {
  AppState& s = state();
  if (showsStoredCustomer_ && !WriteCustomerFields(binding_, s.CustomerRow, boxes.fields()))
    ShowCustomerFilesNotWritten();
  if (host_) host_->CheckGradeBox(s.CustomerGrade);
  binding_.setFile(QString());
  if (host_) host_->ReopenQuote();
  tables::syncAll();
}

void CustomerDialog::DeleteShownCustomer() {
  const QString question = QStringLiteral("是否要删除用户？");
  if (messageBox(question, kMbOkCancelInformation, question) != kAnswerOk) return;
  AppState& s = state();
  if (s.CustomerDialogMode == kExistingCustomerMode) {
    // The files go by the name of the row that goes, which the dialog shows: the name taken
    // from 客户窗口's find box may have been edited to name another customer.
    const QString name = binding_.cell(s.CustomerRow, master_column::kName);
    if (binding_.deleteRows(s.CustomerRow, 1) && IsUsableCustomerName(name)) RemoveQuoteTable(name);
  }
  binding_.setFile(QString());
  LoadCustomerDialog();
  list_box::clear(chosenPartList);
  destroyWindow(this);
  if (host_) host_->CloseCurrentCustomer();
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

bool CustomerDialog::ApplyProjectParts() {
  AppState& s = state();
  binding_.setFile(CustomerMasterTablePath());
  static_cast<void>(binding_.goTo(s.CustomerRow));  // no box is bound here: a move stores nothing
  const QStringList parts = chosenParts();
  if (!WritePartColumns(binding_, s.CustomerRow, parts)) return false;
  if (host_) host_->LabelPartBoxes(parts);
  return true;
}

}  // namespace tarvano
