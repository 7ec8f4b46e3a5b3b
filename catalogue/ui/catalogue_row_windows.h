#pragma once
// The two dialogs of 报价管理器窗口 that show one price-list row in five boxes:
// 添加定额窗口 appends a new row through the manager's binding, 修改项目窗口 edits the row
// CatalogueRow in a binding of its own, with its boxes bound to the row's columns.
#include "catalogue/catalogue_items.h"
#include "platform/table_binding.h"
#include "platform/ui/bound_line_edit.h"
#include "platform/ui/window.h"

#include <array>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tarvano {

class CatalogueManagerWindow;

// The boxes both dialogs lay out alike, in the order of the table: category (shown only),
// unit, name, price, craft.
struct CatalogueRowBoxes {
  QLineEdit* category = nullptr;
  QLineEdit* unit = nullptr;
  QLineEdit* name = nullptr;
  QLineEdit* price = nullptr;
  QPlainTextEdit* arts = nullptr;
  QPushButton* ok = nullptr;      // 按钮1 确定
  QPushButton* cancel = nullptr;  // 按钮2 取消
};

class AddCatalogueRowWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"添加定额窗口";

  explicit AddCatalogueRowWindow(QWidget* parent = nullptr);

  void created() override;

  CatalogueRowBoxes boxes;

 private:
  void addRow();
  CatalogueManagerWindow* manager() const;
};

class ModifyCatalogueRowWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"修改项目窗口";

  explicit ModifyCatalogueRowWindow(QWidget* parent = nullptr);

  void created() override;

  // The manager deleted row `position` of the price list at `path`. When that is the list
  // this window is open on, the rows below moved up under its binding, which must not store
  // into whatever row now has its number: it follows its row, or lets go of the table when
  // its row was the one deleted.
  void priceListRowDeleted(const QString& path, int position);

  // 数据源1 with 数据库提供者1.
  TableBinding& binding() { return binding_; }

  CatalogueRowBoxes boxes;

 private:
  void bindBoxes();
  void unbindBoxes();
  QStringList boxTexts() const;
  void storeAndClose();

  TableBinding binding_;
  std::array<std::unique_ptr<BoundBox>, 5> bound_;  // in the order of boxTexts()
  QStringList shown_;  // what the boxes showed when the row was opened
};

}  // namespace tarvano
