#pragma once
// 添加项目窗口: adds items of the price list in use to the open customer's quote, as a new
// last entry of 主窗口's item list and a new last row of its quote table, so that entry
// k − 1 keeps standing for row k. It is loaded with 主窗口 as its parent and adds through
// QuoteItemsHost.
#include "platform/table_binding.h"
#include "platform/ui/window.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace tarvano {

class QuoteItemsHost;

class AddItemWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"添加项目窗口";

  explicit AddItemWindow(QWidget* parent = nullptr);

  void created() override;
  void aboutToBeDestroyed() override;

  // Adds the item chosen in the picker to 主窗口's quote. Adds nothing while no item is
  // chosen, while the price list has no row of that name, or while 主窗口 holds no quote
  // table: an entry without its row would put every later entry out of step with its row.
  void AddCatalogueItemToQuote();

  // 数据源1 with 数据库提供者1: the price list of the grade in use when the window opened.
  TableBinding& binding() { return binding_; }

  QComboBox* categoryBox = nullptr;  // 项目类别组合框
  QListWidget* itemNames = nullptr;  // 项目名称列表框
  QPushButton* addButton = nullptr;  // 添加按钮
  QPushButton* closeButton = nullptr;  // 关闭按钮

 private:
  QuoteItemsHost* const host_;  // 主窗口, or nullptr for a picker without it
  TableBinding binding_;
};

}  // namespace tarvano
