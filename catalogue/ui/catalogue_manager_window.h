#pragma once
// 报价管理器窗口: the signed-in area where the three grade price lists are maintained.
// Only a successful sign-in loads it, without a parent.
//
// A grade chosen in 组合框1 opens its price list in 数据源1, which the grid 表格1 shows and
// edits in place; a category chosen in 组合框2 lists its item names in 列表框1, and choosing
// a name makes its row current and remembers it as CatalogueRow. The menu 数据库操作 (also on
// the right button over the list) adds a row through 添加定额窗口, modifies the remembered row
// through 修改项目窗口, or deletes it.
#include "platform/table_binding.h"
#include "platform/ui/window.h"

#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableView;
class QToolBar;

namespace tarvano {

class TableGridModel;

// A price list refused a write: the user is told, `lost` saying what was not kept.
void ShowPriceListNotWritten(const QString& lost);

class CatalogueManagerWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QStringView kName = u"报价管理器窗口";

  explicit CatalogueManagerWindow(QWidget* parent = nullptr);
  ~CatalogueManagerWindow() override;

  void created() override;

  // 用户配置, the first menu of the menu bar. Its items belong to the user accounts, which
  // fill it when a sign-in loads this window, so the catalogue side needs no knowledge of them.
  QMenu* userConfigMenu() const { return userConfigMenu_; }

  // 数据源1 with 数据库提供者1: the price list of the chosen grade, none before one is chosen.
  TableBinding& priceList() { return priceList_; }
  // The text 组合框2 shows: the chosen category, or "选择类别" before one is chosen.
  QString chosenCategoryText() const;

  QComboBox* gradeBox = nullptr;     // 组合框1
  QComboBox* categoryBox = nullptr;  // 组合框2
  QListWidget* itemList = nullptr;   // 列表框1
  QTableView* grid = nullptr;        // 表格1
  QMenu* databaseMenu = nullptr;     // 数据库操作
  QAction* addAction = nullptr;
  QAction* deleteAction = nullptr;
  QAction* modifyAction = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void wireHandlers();
  void chooseGrade(int index);
  void listChosenCategory();
  void locateChosenItem();
  void deleteChosenRow();
  void fitGridColumns();

  QMenuBar* menuBar_ = nullptr;
  QMenu* userConfigMenu_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QLabel* note_ = nullptr;
  QGroupBox* choiceGroup_ = nullptr;
  QLabel* gridCaption_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  TableBinding priceList_;   // 数据源1, 数据库提供者1
  TableBinding categories_;  // 数据源2, 数据库提供者2
  std::unique_ptr<TableGridModel> gridModel_;
};

}  // namespace tarvano
