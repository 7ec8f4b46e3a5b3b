#pragma once
// 客户窗口: every customer of the master table, to find one, open it, delete it or copy it
// under a new name (另存为窗口). List row k − 1 shows master row k: the list is filled in
// table order and never sorted, so the selected index + 1 is the chosen customer's row.
// It is loaded with 主窗口 as its parent, which it asks to close the customer on 取消, and
// it loads 客户信息窗口 with that parent too.
#include "platform/table_binding.h"
#include "platform/ui/window.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace tarvano {

class CustomerWindowsHost;

class CustomerListWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"客户窗口";

  explicit CustomerListWindow(QWidget* parent = nullptr);

  void created() override;

  // 数据源1 with 数据库提供者1, open on the master table while the window lives;
  // 另存为窗口 appends its copies through it.
  TableBinding& binding() { return binding_; }

  // The routines of 客户窗口.
  void LoadCustomerList();
  void FindCustomer();
  void OpenSelectedCustomer();
  void DeleteCustomer();
  // The selected list row, −1 when none.
  int SelectedCustomerIndex() const;
  // The text of the find box: the chosen customer's name, or whatever was typed over it.
  QString ChosenName() const;

  QLineEdit* findBox = nullptr;        // 客户姓名编辑框
  QPushButton* findButton = nullptr;   // 按钮1 查找
  QTreeWidget* list = nullptr;         // 超级列表框1
  QPushButton* okButton = nullptr;     // 确定按钮
  QPushButton* deleteButton = nullptr; // 按钮2 删除
  QPushButton* cancelButton = nullptr; // 按钮3 取消
  QMenu* popupMenu = nullptr;          // "a": 另存客户为, 删除

 private:
  void wireHandlers();
  CustomerWindowsHost* const host_;  // 主窗口, or nullptr for a list without it
  TableBinding binding_;
};

}  // namespace tarvano
