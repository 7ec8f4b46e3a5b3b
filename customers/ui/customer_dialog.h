#pragma once
// 客户信息窗口: a customer's base fields and project parts. 确定 stores the customer and makes
// it 主窗口's current customer; every close stores the base fields of a stored customer.
// The window only wires its controls to the routines below.
#include "customers/customer_master.h"
#include "platform/table_binding.h"
#include "platform/ui/window.h"

#include <QStringList>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tarvano {

class CustomerDialog : public Form {
  Q_OBJECT
 public:
  explicit CustomerDialog(QWidget* parent = nullptr);
  ~CustomerDialog() override;

  void created() override;
  void aboutToBeDestroyed() override;

  // Fills the dialog: the part names to pick from and, for an existing customer, its row.
  void LoadCustomerDialog();
  // 确定: stores the customer and opens its quote in 主窗口.
  void SaveCustomer();
  // The last act before the dialog goes, whatever closes it.
  void StoreCustomerFields();
  // 删除用户按钮.
  void DeleteShownCustomer();

  // The part picker.
  void AddProjectPart();
  void RemoveChosenPart();
  void TrimPartList();
  void ApplyProjectParts();

  // 数据源1 with 数据库提供者1.
  TableBinding& binding() { return binding_; }

  QGroupBox* baseGroup = nullptr;         // 分组框1
  QLineEdit* nameBox = nullptr;           // 客户姓名编辑框
  QLineEdit* addressBox = nullptr;        // 工程地址编辑框
  QLineEdit* phoneBox = nullptr;          // 联系电话编辑框
  QLineEdit* otherContactBox = nullptr;   // 其它联系方式编辑框
  QLineEdit* startDateBox = nullptr;      // 开工日期编辑框
  QLineEdit* endDateBox = nullptr;        // 竣工日期编辑框
  QDateEdit* startDatePicker = nullptr;   // 日期框1
  QDateEdit* endDatePicker = nullptr;     // 日期框2
  QGroupBox* partGroup = nullptr;         // 分组框2
  QLineEdit* partNameBox = nullptr;       // 工程部位编辑框
  QListWidget* partList = nullptr;        // 工程部位列表框
  QListWidget* chosenPartList = nullptr;  // 已选工程部位列表框
  QPushButton* addPartButton = nullptr;     // 按钮4
  QPushButton* removePartButton = nullptr;  // 按钮5
  QPushButton* okButton = nullptr;          // 按钮2
  QPushButton* cancelButton = nullptr;      // 按钮3
  QPushButton* deleteButton = nullptr;      // 删除用户按钮

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void wireHandlers();
  CustomerFields shownFields() const;
  void showFields(const CustomerFields& fields);
  QStringList chosenParts() const;

  TableBinding binding_;
  bool showsStoredCustomer_ = false;  // only then does closing write a master row
  // One Enter press runs SaveCustomer once: the chosen-parts list acts on the press, the
  // window on the release of a press that reached it (the list's press never does).
  bool enterArmed_ = false;
};

// The refusals both customer dialogs show: a name no file can carry, and a name a stored
// customer has (letter case disregarded).
void ShowUnusableCustomerName();
void ShowDuplicateCustomerName();

// Checks a new customer's name as the name of its quote files: not empty, and usable as a
// file name. Shows the refusal and returns true when the name cannot be used.
bool RefusesNewCustomerFileName(const QString& name);

// The customer's files (quote files or master row) could not be written: nothing was kept.
void ShowCustomerFilesNotWritten();

// Checks a new customer's name against the master table: it must fit the name column (the
// quote files carry the whole name, the row what fits) and no stored customer may have it.
// Shows the refusal and returns true when the name cannot be stored.
bool RefusesNewCustomerName(const TableBinding& master, const QString& name);

// A part label and its box of 主窗口 are shown together when the label has a caption.
void ShowPartBox(QLabel* label, QWidget* box);

}  // namespace tarvano
