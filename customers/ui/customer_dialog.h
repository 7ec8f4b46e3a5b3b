#pragma once
// 客户信息窗口: a customer's base fields and project parts. 确定 stores the customer and makes
// it 主窗口's current customer; every close stores the base fields of a stored customer.
// The window only wires its controls to the routines below. It is loaded with 主窗口 as its
// parent and asks it for what concerns the quote through CustomerWindowsHost.
#include "customers/customer_master.h"
#include "customers/ui/customer_form.h"
#include "platform/table_binding.h"
#include "platform/ui/window.h"

#include <QStringList>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tarvano {

class CustomerWindowsHost;

class CustomerDialog : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"客户信息窗口";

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
  // False when the master table refused the parts.
  [[nodiscard]] bool ApplyProjectParts();

  // 数据源1 with 数据库提供者1.
  TableBinding& binding() { return binding_; }

  QGroupBox* baseGroup = nullptr;         // 分组框1
  CustomerBoxes boxes;                    // in 分组框1; the date pickers show and write "yyyy-MM-dd"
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
  QStringList chosenParts() const;

  CustomerWindowsHost* const host_;  // 主窗口, or nullptr for a dialog without it
  TableBinding binding_;
  bool showsStoredCustomer_ = false;  // only then does closing write a master row
  // One Enter press runs SaveCustomer once: the chosen-parts list acts on the press, the
  // window on the release of a press that reached it (the list's press never does).
  bool enterArmed_ = false;
};

}  // namespace tarvano
