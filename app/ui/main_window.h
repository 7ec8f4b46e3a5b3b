#pragma once
// 主窗口: the start-up window and the quotation workspace. The window only builds and wires
// its controls; what the controls do lives in the quote-editing routines.
#include "platform/table_binding.h"
#include "platform/ui/window.h"

#include <array>
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QMenu;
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

inline constexpr int kPartBoxes = 20;

class MainWindow : public Form {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  void created() override;
  void aboutToBeDestroyed() override;

  // 数据源1 with 数据库提供者1, normally open on the current quote table.
  TableBinding& binding() { return binding_; }

  QLineEdit* partBox(int k) const { return partBoxes_[size_t(k - 1)]; }   // 辑框k, k = 1 … 20
  QLabel* partLabel(int k) const { return partLabels_[size_t(k - 1)]; }   // its label

  QMenuBar* menuBar = nullptr;
  QMenu* fileMenu = nullptr;                 // 文件(&F)
  QAction* newCustomerAction = nullptr;      // 文件>新建
  QAction* openCustomerAction = nullptr;     // 文件>打开
  QWidget* workArea = nullptr;           // everything under the menu bar
  QToolBar* toolBar = nullptr;           // 工具条1
  QStatusBar* statusBar = nullptr;       // 状态条1
  QGroupBox* gradeGroup = nullptr;       // 分组框1
  std::array<QRadioButton*, 3> gradeBoxes{};  // 单选框1 … 单选框3
  QGroupBox* itemGroup = nullptr;        // 分组框2
  QListWidget* itemList = nullptr;       // 已添加的工程项目列表框
  QLineEdit* categoryBox = nullptr;      // 项目类别编辑框
  QLineEdit* nameBox = nullptr;          // 项目名称编辑框
  QLineEdit* unitBox = nullptr;          // 计量单位编辑框
  QLineEdit* priceBox = nullptr;         // 单价编辑框
  QLineEdit* totalQuantityBox = nullptr; // 总数量编辑框
  QLineEdit* subtotalBox = nullptr;      // 小计金额编辑框
  QLineEdit* grandTotalBox = nullptr;    // 合计金额编辑框
  QPushButton* computeAllButton = nullptr;     // 全部计算按钮
  QPushButton* addItemButton = nullptr;        // 添加项目按钮
  QPushButton* addSupplementButton = nullptr;  // 添加补充项目按钮
  QGroupBox* partGroup = nullptr;        // 分组框3
  QPushButton* deleteButton = nullptr;   // 按钮4
  QPushButton* exitButton = nullptr;     // 按钮7
  QLabel* cover = nullptr;               // 图片框1
  BrowserView* quoteSheetView = nullptr;   // 超文本浏览框1, hidden
  BrowserView* detailSheetView = nullptr;  // 超文本浏览框2, hidden

 private:
  void buildControls();
  void wireHandlers();
  void layOutItemArea();

  TableBinding binding_;
  std::array<QLineEdit*, kPartBoxes> partBoxes_{};
  std::array<QLabel*, kPartBoxes> partLabels_{};
  std::array<QLabel*, 7> itemLabels_{};  // 标签1 … 标签7
  std::vector<std::unique_ptr<BoundBox>> boundBoxes_;
};

// The loaded 主窗口, or nullptr.
MainWindow* mainWindow();

}  // namespace tarvano
