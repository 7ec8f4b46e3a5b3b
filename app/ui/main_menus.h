#pragma once
// 主窗口's command surface: the menu tree, 工具条1's buttons, 状态条1's panels, the two
// toggles that show and hide them, the tray icon with its menu, and the two ways out of the
// program. Built once by the window's constructor. The surface owns its menus and items; the
// handlers of the surface's own commands live here, while 文件>新建 and 文件>打开, which work on
// the quote, are wired by 主窗口 to its own routines through newCustomerItem and openCustomerItem.
#include <QObject>
#include <QSystemTrayIcon>

#include <array>

class QAction;
class QLabel;
class QMenu;

namespace tarvano {

class MainWindow;

inline constexpr int kToolbarButtons = 10;

class MainMenus : public QObject {
  Q_OBJECT
 public:
  explicit MainMenus(MainWindow& window);

  // Menus of the bar, in their order, and the hidden tray menu "a".
  QMenu* fileMenu = nullptr;      // 文件(&F)
  QMenu* printMenu = nullptr;     // 文件>打印
  QMenu* previewMenu = nullptr;   // 文件>打印预览
  QMenu* editMenu = nullptr;      // 编辑(&E)
  QMenu* viewMenu = nullptr;      // 查看(V)
  QMenu* databaseMenu = nullptr;  // 数据库(D)
  QMenu* helpMenu = nullptr;      // 帮助(H)
  QMenu* trayMenu = nullptr;      // a

  QAction* newCustomerItem = nullptr;   // 文件>新建
  QAction* openCustomerItem = nullptr;  // 文件>打开
  // 数据库>报价管理: opens 登录窗口 over a 主窗口 that stays usable.
  QAction* catalogueManagerItem = nullptr;

  // 工具条1's buttons by number, separators counted (they are separator actions).
  std::array<QAction*, kToolbarButtons> toolbarButtons{};
  std::array<QLabel*, 2> statusPanels{};  // 状态条1's two panels
  QSystemTrayIcon* trayIcon = nullptr;   // set at the first minimising, never removed

  // Handlers.
  void ToolbarButtonClicked(int number);
  void ToolbarDoubleClicked();
  void ToggleToolbar();    // 查看>工具栏
  void ToggleStatusBar();  // 查看>状态栏
  void WindowStateChanged();
  void TrayActivated(QSystemTrayIcon::ActivationReason reason);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void buildToolbar();
  void buildStatusBar();
  void buildTray();

  MainWindow& window_;
};

// Builds the command surface on the window (its 菜单栏, 工具条1 and 状态条1 exist already).
MainMenus& BuildMainMenus(MainWindow& window);

// The window's command surface, or nullptr before it is built.
MainMenus* menusOf(MainWindow& window);

// Tray menu 最大化窗口: 主窗口 back to its normal state (not maximised, whatever the caption).
void RestoreMainWindow();

// 文件>退出 and 退出程序: destroys 主窗口 without asking; its destroy handler stores what was
// typed, and the message loop then ends with code 0.
void EndProgram();

}  // namespace tarvano
