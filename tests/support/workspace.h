#pragma once
// 主窗口 loaded over a fresh run directory, with a small quote to work on, and its controls
// found by name as a user or a tool finds them.
#include "app/ui/main_window.h"
#include "tests/support/run_dir.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolBar;

namespace tarvano {
class BrowserView;
}

namespace tarvano::test {

// 主窗口's controls by their names.
struct MainControls {
  explicit MainControls(MainWindow& w);

  QLineEdit* partBox(int k) const;  // 辑框k
  QLabel* partLabel(int k) const;   // its label (标签8 … 标签27, in box order)
  // The quote binding (数据源1), to read what 主窗口 holds open.
  TableBinding& binding() const { return window.binding(); }

  MainWindow& window;
  QMenuBar* menuBar;              // 菜单栏
  QMenu* fileMenu;                // 文件(&F)
  QAction* newCustomerAction;     // 文件>新建
  QAction* openCustomerAction;    // 文件>打开
  QWidget* workArea;              // 工作区
  QToolBar* toolBar;              // 工具条1
  QStatusBar* statusBar;          // 状态条1
  std::array<QRadioButton*, 3> gradeBoxes;  // 单选框1 … 单选框3
  QGroupBox* itemGroup;           // 分组框2
  QListWidget* itemList;          // 已添加的工程项目列表框
  QGroupBox* partGroup;           // 分组框3
  QLineEdit* categoryBox;         // 项目类别编辑框
  QLineEdit* nameBox;             // 项目名称编辑框
  QLineEdit* unitBox;             // 计量单位编辑框
  QLineEdit* priceBox;            // 单价编辑框
  QLineEdit* totalQuantityBox;    // 总数量编辑框
  QLineEdit* subtotalBox;         // 小计金额编辑框
  QLineEdit* grandTotalBox;       // 合计金额编辑框
  QPushButton* computeAllButton;  // 全部计算按钮
  QPushButton* addItemButton;     // 添加项目按钮
  QPushButton* deleteButton;      // 按钮4
  QPushButton* exitButton;        // 按钮7
  QLabel* cover;                  // 图片框1
  BrowserView* quoteSheetView;    // 超文本浏览框1
  BrowserView* detailSheetView;   // 超文本浏览框2
};

struct QuoteRow {
  QString name;
  QString price;
  std::vector<QString> parts;  // part1, part2, …
  QString subtotal;
};

class Workspace {
 public:
  explicit Workspace(QSize screen = {1024, 768});
  ~Workspace();

  MainWindow& window() { return *window_; }
  MainControls& controls() { return *controls_; }
  const RunDir& runDir() const { return runDir_; }

  // Writes the customer's quote table with these rows and opens it in 主窗口 the way a
  // customer is opened: parts shown, cover away, list filled, binding on row 1.
  void openQuote(const QString& customer, const std::vector<QuoteRow>& rows, int partsShown = 5);

 private:
  RunDir runDir_;
  // Tests may end the program, which destroys 主窗口 before the workspace goes.
  QPointer<MainWindow> window_;
  std::unique_ptr<MainControls> controls_;
};

// The cover picture stands in front of the work area, as when no customer is open.
bool coverInFront(const MainControls& w);

}  // namespace tarvano::test
