#pragma once
// 主窗口: the start-up window and the quotation workspace. Its controls are its own; the
// windows it opens reach it only through the routines of CustomerWindowsHost and
// QuoteItemsHost, which it implements. One file per part of its work, each wired once from
// the constructor:
//   main_window.cpp        layout, created, the cover picture, the part labels
//   quote_editing.cpp      the item list, the part boxes, deleting and adding items, closing
//   compute_all.cpp        ComputeAllAndWriteSheets
//   customer_commands.cpp  文件>新建 and 文件>打开
//   grades.cpp             the grade radio boxes and re-pricing
//   main_menus.cpp         the command surface: menus, toolbar, status bar, tray (MainMenus)
#include "catalogue/ui/quote_items_host.h"
#include "customers/ui/customer_windows_host.h"
#include "platform/table_binding.h"
#include "platform/ui/window.h"

#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class QGroupBox;
class QMenuBar;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolBar;

namespace tarvano {

class BrowserView;
class MainMenus;

inline constexpr int kPartBoxes = 20;

class MainWindow : public Form, public CustomerWindowsHost, public QuoteItemsHost {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"主窗口";

  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  void created() override;
  void aboutToBeDestroyed() override;

  // 数据源1 with 数据库提供者1, normally open on the current quote table. Only 主窗口's own
  // files and the entry see this class; the other windows go through the routines below.
  TableBinding& binding() { return binding_; }

  // The cover picture: in front showing "logo.jpg" of the run directory (empty when
  // unreadable), or at the back and empty. While it is in front nothing under it takes the
  // keyboard: the controls it covers are disabled, and one holding the focus lets it go.
  void ShowCoverPicture();
  void HideCoverPicture() override;
  // The cover moved down by `topBy` and made `heightBy` taller, as the toolbar and the status
  // bar come and go.
  void MoveCover(int topBy, int heightBy);
  void LabelPartBoxes(const QStringList& names) override;

  // Quote editing.
  // The current item's total quantity (sum of the 20 part boxes) and subtotal.
  void RecalcCurrentItem();
  // The sum of the numbers in the 20 part boxes, in box order.
  double PartBoxSum() const;
  // 小计金额编辑框 := 单价编辑框 × 总数量编辑框, taking the total quantity as its box shows it.
  void ShowSubtotalOfBoxes();
  // 按钮4 "删除": asks, then deletes the selected item's row and entry.
  void DeleteSelectedItem();
  // 按钮7 "退出": computes, covers the work area and closes the quote table. When the table
  // refuses what was typed, the user is told and the customer stays open.
  void CloseCurrentCustomer() override;
  // Closes the quote table, first pricing a quantity typed into a part box and not yet
  // left, so the stored row's 合计 always matches its quantities. Every close of the table
  // (退出, 文件>新建, 文件>打开, the end of 主窗口) goes through here. When the table refuses
  // what was typed, the user is told, the table stays open with the text in its box, and
  // the result is false.
  [[nodiscard]] bool CloseQuoteTable();
  void ItemListSelectionChanged();
  void ItemListGotFocus();
  void ShowCustomerQuote(const QString& customerName) override;
  void SelectFirstItem() override;
  void ReopenQuote() override;
  void ReopenQuoteAtLastItem() override;
  bool AppendQuoteItem(const CatalogueItem& item, const QString& entry) override;

  // Totals the open quote into 合计金额编辑框, rewrites the quote sheet and the detail sheet
  // and puts the item list's selection and the current row back in step. A write the table
  // refuses stops it there, and the user is told.
  void ComputeAllAndWriteSheets() override;

  // 文件>新建: clears the work area and opens 客户信息窗口 for a new customer.
  void NewCustomerCommand();
  // 文件>打开: clears the work area, closes the open customer and opens 客户窗口.
  void OpenCustomerCommand();
  // Closes the quote table (storing what was typed) and empties the item and part boxes.
  // False, with nothing emptied, when the table refused what was typed (the user is told).
  [[nodiscard]] bool ClearWorkArea();

  // The grade radio boxes, checked and unchecked as the program does it: no click handler runs.
  void CheckGradeBox(const QString& grade) override;
  void UncheckGradeBoxes();
  // A click on a grade box, with the grade its caption names. Also a click on the grade in
  // use: hand-edited prices give way to the list's again.
  void ChooseGrade(const QString& grade);
  // Re-prices the quote whose items the list shows for PriceGrade, stores CustomerGrade in
  // that customer's master row, recomputes every item and rewrites both sheets. 主窗口 ends
  // on the quote's first row with entry 0 selected. False when a table refused a write; the
  // user has been told.
  [[nodiscard]] bool RepriceForGrade();

 private:
  // 主窗口's command surface (main_menus.cpp) builds on the menu bar, the toolbar and the
  // status bar, moves the cover and hands the total's text and the sheet views to the print
  // commands. It reads these members and writes none: its menus and items are its own.
  friend class MainMenus;

  void buildControls();
  // Disables the work area's controls under the cover, or enables again those it disabled.
  void keepKeyboardUnderCover(bool covered);
  void layOutItemArea();
  void wireQuoteEditing();
  void wireCustomerCommands(const MainMenus& menus);
  void wireGrades();
  QLineEdit* partBox(int k) const { return partBoxes_[size_t(k - 1)]; }   // 辑框k, k = 1 … 20
  QLabel* partLabel(int k) const { return partLabels_[size_t(k - 1)]; }   // its label
  QString quotePath() const;
  bool holdsTypedQuantity() const;
  // ComputeAllAndWriteSheets, false when a write was refused.
  [[nodiscard]] bool computeAll();
  // What the bound boxes hold goes into the current row; when the table refuses, the user is
  // told and the boxes keep it.
  [[nodiscard]] bool storeTypedText();
  // The quote table refused a write: `lost` says what was not kept.
  void showQuoteNotWritten(const QString& lost);
  [[nodiscard]] bool storeFirstItemEdits();
  QString sumSubtotals();
  void restoreView();
  void showFirstItemForComputing();

  TableBinding binding_;
  std::vector<std::unique_ptr<BoundBox>> boundBoxes_;

  QMenuBar* menuBar_ = nullptr;
  QWidget* workArea_ = nullptr;               // everything under the menu bar
  QToolBar* toolBar_ = nullptr;               // 工具条1
  QStatusBar* statusBar_ = nullptr;           // 状态条1
  QGroupBox* gradeGroup_ = nullptr;           // 分组框1
  std::array<QRadioButton*, 3> gradeBoxes_{};  // 单选框1 … 单选框3
  QGroupBox* itemGroup_ = nullptr;            // 分组框2
  QListWidget* itemList_ = nullptr;           // 已添加的工程项目列表框
  QLineEdit* categoryBox_ = nullptr;          // 项目类别编辑框
  QLineEdit* nameBox_ = nullptr;              // 项目名称编辑框
  QLineEdit* unitBox_ = nullptr;              // 计量单位编辑框
  QLineEdit* priceBox_ = nullptr;             // 单价编辑框
  QLineEdit* totalQuantityBox_ = nullptr;     // 总数量编辑框
  QLineEdit* subtotalBox_ = nullptr;          // 小计金额编辑框
  QLineEdit* grandTotalBox_ = nullptr;        // 合计金额编辑框
  QPushButton* computeAllButton_ = nullptr;     // 全部计算按钮
  QPushButton* addItemButton_ = nullptr;        // 添加项目按钮
  QPushButton* addSupplementButton_ = nullptr;  // 添加补充项目按钮
  QGroupBox* partGroup_ = nullptr;            // 分组框3
  std::array<QLineEdit*, kPartBoxes> partBoxes_{};
  std::array<QLabel*, kPartBoxes> partLabels_{};
  QPushButton* deleteButton_ = nullptr;       // 按钮4
  QPushButton* exitButton_ = nullptr;         // 按钮7
  QLabel* cover_ = nullptr;                   // 图片框1
  // The controls the cover disabled; a control disabled for its own sake is never among them.
  std::vector<QPointer<QWidget>> disabledUnderCover_;
  BrowserView* quoteSheetView_ = nullptr;     // 超文本浏览框1, hidden
  BrowserView* detailSheetView_ = nullptr;    // 超文本浏览框2, hidden
  std::array<QLabel*, 7> itemLabels_{};       // 标签1 … 标签7
};

}  // namespace tarvano
