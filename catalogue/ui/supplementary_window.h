#pragma once
// 补充定额窗口: keeps the supplementary list (look at a row, type a new one and save it,
// delete one) and adds its rows to the open customer's quote, as a new last entry of
// 主窗口's item list marked "附加-" and a new last row of the quote table. It is loaded with
// 主窗口 as its parent and adds through QuoteItemsHost.
#include "platform/table_binding.h"
#include "platform/ui/window.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tarvano {

class QuoteItemsHost;

class SupplementaryWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"补充定额窗口";

  explicit SupplementaryWindow(QWidget* parent = nullptr);

  void created() override;
  void aboutToBeDestroyed() override;

  // 数据源1 with 数据库提供者1: the supplementary list, for the window's whole life.
  TableBinding& binding() { return binding_; }

  // Opens the supplementary list and appends its names to 列表框1 (which it does not clear).
  void LoadSupplementaryList();
  // 列表框1's selection: the four boxes show the selected row, reached by its position.
  void ShowSelectedRow();
  // 新建: empties the four boxes; the list keeps its selection.
  void ClearBoxes();
  // 保存: appends a row of the four boxes with the category "附加", then lists anew. A row the
  // list refuses is told, and the boxes keep what was typed.
  void SaveBoxesAsRow();
  // 删除, without asking: the selected row goes, then the list is made anew.
  void DeleteSelectedRow();
  // 添加: the selected row into 主窗口's quote.
  void AddSelectedRowToQuote();

  QListWidget* list = nullptr;          // 列表框1
  QGroupBox* fieldGroup = nullptr;      // 分组框1
  QLineEdit* nameBox = nullptr;         // 编辑框1, PName
  QLineEdit* unitBox = nullptr;         // 编辑框2, Unit
  QLineEdit* priceBox = nullptr;        // 编辑框3, Price
  QPlainTextEdit* artsBox = nullptr;    // 编辑框4, Arts
  QPushButton* newButton = nullptr;     // 按钮1 "新建"
  QPushButton* deleteButton = nullptr;  // 按钮2 "删除"
  QPushButton* saveButton = nullptr;    // 按钮3 "保存"
  QPushButton* addButton = nullptr;     // 按钮4 "添加"
  QPushButton* closeButton = nullptr;   // 按钮5 "关闭"

 private:
  void Relist();

  QuoteItemsHost* const host_;  // 主窗口, or nullptr for a window without it
  TableBinding binding_;
};

}  // namespace tarvano
