/*
 * Builds 主窗口's menu bar, toolbar, status-bar panels and tray icon on one MainMenus object that the
 * window parents, and answers their commands. The constructor runs the four builders and then
 * filters the window's events. The toolbar is filtered too, so eventFilter turns a minimise into a
 * visible tray icon and a toolbar double-click into the banner message. Handlers reach into the
 * window's own controls (sheet views, grand-total box, cover, toolbar, status bar), so the window
 * must have built its controls first. RestoreMainWindow and EndProgram find the window through
 * loadedWindow and need no MainMenus.
 */
#include "app/ui/main_menus.h"

#include "accounts/ui/sign_in_window.h"
#include "app/ui/about_window.h"
#include "app/ui/main_window.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/ui/desktop_icons.h"
#include "platform/ui/message_box.h"
#include "sheets/ui/print_commands.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

namespace tarvano {

namespace {

// How far the cover picture moves when the toolbar or the status bar comes or goes.
constexpr int kToolbarShift = 28;
// The status bar sits below the cover, so only the cover's height changes for it.
constexpr int kStatusBarShift = 20;

// Fixed widths of 状态条1's two panels, in the order buildStatusBar adds them.
constexpr int kStatusPanelWidths[2] = {260, 200};

// Built once on first use and kept for every later minimise.
const QString& trayTip() {
  static const QString tip = QStringLiteral("Mirodel电子报价系统");
  return tip;
}

// The message that a double-click on the toolbar shows.
QString bannerText() {
  return QStringLiteral(
      "Tarvano 家装工程报价系统 V2.0\n\n"
      "录入客户与工程部位，选定装修级别，\n"
      "添加工程项目并填写各部位数量，\n"
      "即可计算总额并打印工程报价单与明细单。");
}

// A menu item with the caption as given (blanks included) and, for the finding, a name
// without the blanks.
QAction* addItem(QMenu* menu, const QString& caption, const QIcon& icon = {}) {
  QAction* item = menu->addAction(icon, caption);
  // The caption minus its outer blanks becomes the object name: "新建        " is found as "新建", and
  // "    工具栏     " as "工具栏".
  item->setObjectName(caption.trimmed());
  return item;
}

// parentMenu is either the menu bar or a menu: anything that is not a QMenuBar is taken to be a
// QMenu. The trimmed caption names both the menu and the action that opens it.
QMenu* addMenu(QWidget* parentMenu, const QString& caption, const QIcon& icon = {}) {
  QMenu* menu = nullptr;
  if (auto* bar = qobject_cast<QMenuBar*>(parentMenu)) menu = bar->addMenu(icon, caption);
  else menu = static_cast<QMenu*>(parentMenu)->addMenu(icon, caption);
  menu->setObjectName(caption.trimmed());
  menu->menuAction()->setObjectName(caption.trimmed());
  return menu;
}

}  // namespace

// Parented to the window, so it is destroyed with it and menusOf can find it among the window's
// direct children. The filter goes in last, once the tray icon that WindowStateChanged shows
// exists.
MainMenus::MainMenus(MainWindow& window) : QObject(&window), window_(window) {
  setObjectName(QStringLiteral("超级菜单1"));
  buildMenus();
  buildToolbar();
  buildStatusBar();
  buildTray();
  window_.installEventFilter(this);
}

void MainMenus::buildMenus() {
  MainWindow& w = window_;
  QMenuBar* bar = w.menuBar_;

  fileMenu = addMenu(bar, QStringLiteral("文件(&F)"));
  newCustomerItem =
      addItem(fileMenu, QStringLiteral("新建        "), desktopIcon(QStringLiteral("document-new"), QStyle::SP_FileIcon));
  openCustomerItem = addItem(fileMenu, QStringLiteral("打开        "),
                             desktopIcon(QStringLiteral("document-open"), QStyle::SP_DirOpenIcon));
  fileMenu->addSeparator();
  printMenu = addMenu(fileMenu, QStringLiteral("打印        "), desktopIcon(QStringLiteral("document-print")));
  QAction* printQuote = addItem(printMenu, QStringLiteral("报价单"));
  QAction* printDetail = addItem(printMenu, QStringLiteral("明细单"));
  previewMenu = addMenu(fileMenu, QStringLiteral("打印预览"), desktopIcon(QStringLiteral("document-print-preview")));
  QAction* previewQuote = addItem(previewMenu, QStringLiteral("工程报价单"));
  QAction* previewDetail = addItem(previewMenu, QStringLiteral("工程明细单"));
  QAction* pageSetup =
      addItem(fileMenu, QStringLiteral("打印设置"), desktopIcon(QStringLiteral("document-page-setup")));
  fileMenu->addSeparator();
  QAction* exit = addItem(fileMenu, QStringLiteral("退出"),
                          desktopIcon(QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton));

  // The print commands read the total's text at the moment they run: it is what tells
  // whether a total has been computed yet.
  connect(previewQuote, &QAction::triggered, this,
          [&w] { PreviewQuoteSheet(w.grandTotalBox_->text(), *w.quoteSheetView_); });
  connect(previewDetail, &QAction::triggered, this,
          [&w] { PreviewDetailSheet(w.grandTotalBox_->text(), *w.detailSheetView_); });
  // Printing and page setup take only the views and do not look at the total.
  connect(printQuote, &QAction::triggered, this, [&w] { PrintQuoteSheet(*w.quoteSheetView_); });
  connect(printDetail, &QAction::triggered, this, [&w] { PrintDetailSheet(*w.detailSheetView_); });
  connect(pageSetup, &QAction::triggered, this, [&w] { PageSetup(*w.quoteSheetView_); });
  // Ends the program without asking, as the tray menu's 退出程序 does.
  connect(exit, &QAction::triggered, this, [] { EndProgram(); });

  // Cut, copy and paste are there for the look of an ordinary program; they do nothing.
  editMenu = addMenu(bar, QStringLiteral("编辑(&E)"));
  for (const QString& caption : {QStringLiteral("剪切"), QStringLiteral("复制"), QStringLiteral("粘贴")})
    addItem(editMenu, caption);

  viewMenu = addMenu(bar, QStringLiteral("查看(V)"));
  // Each toggle reads the bar's current visibility, so no shown-or-hidden flag is kept here.
  connect(addItem(viewMenu, QStringLiteral("    工具栏     ")), &QAction::triggered, this, &MainMenus::ToggleToolbar);
  connect(addItem(viewMenu, QStringLiteral("    状态栏    ")), &QAction::triggered, this, &MainMenus::ToggleStatusBar);

  databaseMenu = addMenu(bar, QStringLiteral("数据库(D)"));
  catalogueManagerItem = addItem(databaseMenu, QStringLiteral("报价管理"));
  // 主窗口 stays usable while 登录窗口 is open.
  connect(catalogueManagerItem, &QAction::triggered, this,
          [window = QPointer<MainWindow>(&w)] { OpenSignInWindow(window, false); });

  helpMenu = addMenu(bar, QStringLiteral("帮助(H)"));
  connect(addItem(helpMenu, QStringLiteral("关于")), &QAction::triggered, this, [] { LoadAboutWindow(); });

  // The tray menu belongs to the window but is never in its menu bar.
  trayMenu = new QMenu(QStringLiteral("a"), &w);
  // Parented to the window yet added to no bar; it only pops up from the tray icon.
  trayMenu->setObjectName(QStringLiteral("a"));
  connect(addItem(trayMenu, QStringLiteral("最大化窗口")), &QAction::triggered, this, [] { RestoreMainWindow(); });
  connect(addItem(trayMenu, QStringLiteral("退出程序")), &QAction::triggered, this, [] { EndProgram(); });
}

void MainMenus::buildToolbar() {
  QToolBar* bar = window_.toolBar_;
  bar->setIconSize(QSize(20, 20));
  bar->setMovable(false);
  bar->setFloatable(false);
  // Cut, copy and paste carry no text, so they show no tip either.
  struct Button {
    const char* icon;  // nullptr: a separator
    QString tip;
  };
  // Indices are the numbers ToolbarButtonClicked switches on: 1 new, 2 open, 8 preview and 9
  // print, while 0, 3 and 7 are separators.
  const std::array<Button, kToolbarButtons> buttons = {{
      {nullptr, {}},
      {"document-new", QStringLiteral("新建")},
      {"document-open", QStringLiteral("打开")},
      {nullptr, {}},
      {"edit-cut", {}},
      {"edit-copy", {}},
      {"edit-paste", {}},
      {nullptr, {}},
      {"document-print-preview", QStringLiteral("打印预览")},
      {"document-print", QStringLiteral("打印")},
  }};
  for (int number = 0; number < kToolbarButtons; ++number) {
    const Button& b = buttons[size_t(number)];
    // A separator is stored too, as its separator action, so toolbarButtons[n] stays button n.
    QAction* button = b.icon ? bar->addAction(desktopIcon(QLatin1String(b.icon)), b.tip) : bar->addSeparator();
    button->setObjectName(QStringLiteral("工具条1按钮%1").arg(number));
    // Separators get no handler; a button passes its own number, captured by value.
    if (b.icon) connect(button, &QAction::triggered, this, [this, number] { ToolbarButtonClicked(number); });
    toolbarButtons[size_t(number)] = button;
  }
  // Filtered for its double-click, which eventFilter turns into the banner.
  bar->installEventFilter(this);
}

void MainMenus::buildStatusBar() {
  QStatusBar* bar = window_.statusBar_;
  bar->setSizeGripEnabled(false);
  // The second panel starts empty.
  const QString texts[2] = {QStringLiteral("     TarvanoV2.0"), QString()};
  for (size_t i = 0; i < statusPanels.size(); ++i) {
    auto* panel = new QLabel(texts[i], bar);
    panel->setObjectName(QStringLiteral("状态条1面板%1").arg(i + 1));
    panel->setFixedWidth(kStatusPanelWidths[i]);
    bar->addWidget(panel);
    statusPanels[i] = panel;
  }
  // Reads both sheet views, so buildControls must have made them before the menus are built.
  ReportPrintedFiles(*bar, *window_.quoteSheetView_, *window_.detailSheetView_);
}

void MainMenus::buildTray() {
  // Created without an icon and left hidden until the first minimise.
  trayIcon = new QSystemTrayIcon(this);
  trayIcon->setObjectName(QStringLiteral("托盘图标"));
  connect(trayIcon, &QSystemTrayIcon::activated, this, &MainMenus::TrayActivated);
}

void MainMenus::ToolbarButtonClicked(int number) {
  switch (number) {
    case 1: window_.NewCustomerCommand(); break;
    case 2: window_.OpenCustomerCommand(); break;
    // Both pop the matching 文件 submenu up at the mouse pointer rather than acting directly.
    case 8: previewMenu->popup(QCursor::pos()); break;
    case 9: printMenu->popup(QCursor::pos()); break;
    default: break;  // cut, copy, paste and the separators
  }
}

void MainMenus::ToolbarDoubleClicked() { messageBox(bannerText(), kMbInformation, QStringLiteral("信息:")); }

void MainMenus::ToggleToolbar() {
  QToolBar* bar = window_.toolBar_;
  // hiding is true when the bar was visible. Hiding the toolbar moves the cover up 28 and makes it
  // 28 taller, so its bottom edge stays put: a cover at y 33 with height 600 becomes y 5 with
  // height 628. Showing the toolbar reverses this.
  const bool hiding = !bar->isHidden();
  bar->setVisible(!hiding);
  window_.MoveCover(hiding ? -kToolbarShift : kToolbarShift, hiding ? kToolbarShift : -kToolbarShift);
}

void MainMenus::ToggleStatusBar() {
  QStatusBar* bar = window_.statusBar_;
  const bool hiding = !bar->isHidden();
  bar->setVisible(!hiding);
  // The cover's top stays where it is; it grows by 20 into the freed room when the bar hides and
  // shrinks by 20 when it shows.
  window_.MoveCover(0, hiding ? kStatusBarShift : -kStatusBarShift);
  // Nothing reads the setting back and a settings file that cannot be written must not
  // stop the toggle, so the outcome is not looked at.
  static_cast<void>(ini::writeKey(files::runDirectory() + QStringLiteral("/set.ini"), QStringLiteral("设置"),
                                  QStringLiteral("状态条"), hiding ? QStringLiteral("隐藏") : QStringLiteral("可见")));
}

void MainMenus::WindowStateChanged() {
  // Only a minimise acts; restoring leaves the tray icon shown.
  if (!(window_.windowState() & Qt::WindowMinimized)) return;
  // The window stays on the task bar too; the icon only adds a way back.
  trayIcon->setIcon(QIcon(QStringLiteral(":/tarvano.ico")));
  trayIcon->setToolTip(trayTip());
  trayIcon->show();
}

void MainMenus::TrayActivated(QSystemTrayIcon::ActivationReason reason) {
  // A right-click opens the tray menu and a single click restores; a double or middle click does
  // nothing.
  if (reason == QSystemTrayIcon::Context) trayMenu->popup(QCursor::pos());
  else if (reason == QSystemTrayIcon::Trigger) RestoreMainWindow();
}

bool MainMenus::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::WindowStateChange) WindowStateChanged();
  if (watched == window_.toolBar_ && event->type() == QEvent::MouseButtonDblClick) ToolbarDoubleClicked();
  // Never swallows an event: the window and the toolbar still handle each one.
  return QObject::eventFilter(watched, event);
}

// The window owns it through the QObject parent; the caller keeps only a reference.
MainMenus& BuildMainMenus(MainWindow& window) { return *new MainMenus(window); }

// Direct children only, so a MainMenus placed deeper under the window is not found.
MainMenus* menusOf(MainWindow& window) { return window.findChild<MainMenus*>(QString(), Qt::FindDirectChildrenOnly); }

void RestoreMainWindow() {
  // Nothing happens when no 主窗口 is loaded; showNormal also undoes a maximise.
  if (MainWindow* w = loadedWindow<MainWindow>()) w->showNormal();
}

void EndProgram() { destroyLoadedWindow<MainWindow>(); }

}  // namespace tarvano
