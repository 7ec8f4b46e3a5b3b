// 主窗口's command surface: the menu tree, the toolbar, the status bar and their toggles,
// the tray icon, 关于窗口 and the two ways out of the program.
#include "app/ui/about_window.h"
#include "app/ui/main_menus.h"
#include "app/ui/main_window.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/text.h"
#include "platform/ui/window.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tarvano;
using namespace tarvano::test;

namespace {

// Dereferences menusOf's result with no null check, so each test here relies on every window a
// Workspace builds carrying its MainMenus; it reaches the menu fields the tests inspect.
MainMenus& menus(MainWindow& w) { return *menusOf(w); }

// One row per menu item as a user sees it: the menu, the caption ("-" for a separator),
// whether it shows an icon, and the captions of its submenu.
struct MenuRow {
  QString menu;
  QString item;
  // True when the action's icon is not null, so an action with an empty icon counts as having
  // none.
  bool icon;
  // Captions one level down only; a submenu item with an icon gets "+icon" appended, so the
  // expected plain captions also assert that those items show no icon.
  QStringList submenu;
  // The defaulted comparison lets EXPECT_EQ compare whole row vectors field by field.
  bool operator==(const MenuRow&) const = default;
};

// Lets gtest print a failing row as "menu | item | icon or none | sub1,sub2" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const MenuRow& r) {
  return os << r.menu.toStdString() << " | " << r.item.toStdString() << " | " << (r.icon ? "icon" : "none") << " | "
            << r.submenu.join(u',').toStdString();
}

// Appends to rows rather than replacing them, so several calls build one list in call order;
// separators become "-".
void listMenu(const QMenu* menu, std::vector<MenuRow>& rows) {
  for (const QAction* a : menu->actions()) {
    QStringList sub;
    if (a->menu())
      for (const QAction* s : a->menu()->actions()) sub << s->text() + (s->icon().isNull() ? QString() : QStringLiteral("+icon"));
    // The row's menu column is the menu's title, which for the tray menu is the one-letter "a" the
    // expected table uses.
    rows.push_back({menu->title(), a->isSeparator() ? QStringLiteral("-") : a->text(), !a->icon().isNull(), sub});
  }
}

// Named windows are checked first, in this fixed order, then any visible QMenu below the main
// window; the first hit wins, and nullptr means the click brought up nothing.
QWidget* openWindowOrMenu(MainWindow& w) {
  for (const char* name : {"客户信息窗口", "客户窗口", "关于窗口", "登录窗口"})
    if (Form* f = loadedWindow(QString::fromUtf8(name))) return f;
  for (QMenu* m : w.findChildren<QMenu*>())
    if (m->isVisible()) return m;
  return nullptr;
}

// Only the two customer windows are destroyed; every menu below the main window is hidden, and
// settle() lets the pending events run before the next case looks.
void closeWindowsAndMenus(MainWindow& w) {
  for (const char* name : {"客户信息窗口", "客户窗口"})
    if (Form* f = loadedWindow(QString::fromUtf8(name))) destroyWindow(f);
  for (QMenu* m : w.findChildren<QMenu*>()) m->hide();
  settle();
}

// Gives "(none)" when set.ini cannot be read, so a case can tell a file never written from one
// with bytes in it.
QByteArray settingsBytes(const Workspace& ws) {
  return files::readFile(ws.runDir().file(QStringLiteral("/set.ini"))).value_or(QByteArray("(none)"));
}

// Expected settings bytes are GBK, so UTF-8 literals are converted before comparing.
QByteArray gbk(const char* utf8) { return text::toGbk(QString::fromUtf8(utf8)); }

}  // namespace

TEST(MainMenus, TheMenuTree) {
  Workspace ws;
  MainWindow& w = ws.window();
  MainControls& mc = ws.controls();
  // The tray menu's title is compared as "a".
  const QString file = QStringLiteral("文件(&F)"), edit = QStringLiteral("编辑(&E)"), view = QStringLiteral("查看(V)"),
                db = QStringLiteral("数据库(D)"), help = QStringLiteral("帮助(H)"), tray = QStringLiteral("a");
  // Captions keep their padding spaces, so a trimmed or re-padded caption fails the comparison.
  const std::vector<MenuRow> expected = {
      {file, QStringLiteral("新建        "), true, {}},
      {file, QStringLiteral("打开        "), true, {}},
      {file, QStringLiteral("-"), false, {}},
      {file, QStringLiteral("打印        "), true, {QStringLiteral("报价单"), QStringLiteral("明细单")}},
      {file, QStringLiteral("打印预览"), true, {QStringLiteral("工程报价单"), QStringLiteral("工程明细单")}},
      {file, QStringLiteral("打印设置"), true, {}},
      {file, QStringLiteral("-"), false, {}},
      {file, QStringLiteral("退出"), true, {}},
      {edit, QStringLiteral("剪切"), false, {}},
      {edit, QStringLiteral("复制"), false, {}},
      {edit, QStringLiteral("粘贴"), false, {}},
      {view, QStringLiteral("    工具栏     "), false, {}},
      {view, QStringLiteral("    状态栏    "), false, {}},
      {db, QStringLiteral("报价管理"), false, {}},
      {help, QStringLiteral("关于"), false, {}},
      {tray, QStringLiteral("最大化窗口"), false, {}},
      {tray, QStringLiteral("退出程序"), false, {}},
  };
  std::vector<MenuRow> actual;
  QStringList barTitles;
  // Each bar action is assumed to own a menu; listMenu dereferences it.
  for (const QAction* a : mc.menuBar->actions()) {
    barTitles << a->text();
    listMenu(a->menu(), actual);
  }
  // Listed after the bar's menus, so the tray rows come last in the expected table.
  listMenu(menus(w).trayMenu, actual);
  // The bar's titles are checked on their own, so the tray menu being listed does not mean it sits
  // in the bar.
  EXPECT_EQ(barTitles, QStringList({file, edit, view, db, help})) << "the tray menu is not in the bar";
  EXPECT_EQ(actual, expected);
  // The toggles mark nothing.
  for (QAction* a : menus(w).viewMenu->actions()) EXPECT_FALSE(a->isCheckable());
  // The sign-in window attaches to the item by name.
  EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("报价管理")), menus(w).catalogueManagerItem);
}

TEST(MainMenus, ItemsThatOpenNothing) {
  // Cut, copy and paste do nothing.
  Workspace ws;
  MainWindow& w = ws.window();
  MessageBoxes boxes;
  for (const char* name : {"剪切", "复制", "粘贴"}) {
    // Looked up by object name; a missing name would dereference a null pointer.
    w.findChild<QAction*>(QString::fromUtf8(name))->trigger();
    EXPECT_EQ(openWindowOrMenu(w), nullptr) << name;
  }
  // No message box and no destruction either: the three items truly do nothing.
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(w.isDestroying());
}

TEST(MainMenus, CatalogueManagerItemOpensTheSignInOverAUsableMainWindow) {
  Workspace ws;
  MainWindow& w = ws.window();
  MessageBoxes boxes;
  menus(w).catalogueManagerItem->trigger();
  Form* signIn = loadedWindow(QStringLiteral("登录窗口"));
  ASSERT_NE(signIn, nullptr);
  // Parented to the main window and non-modal, so the main window stays usable while it is open.
  EXPECT_EQ(signIn->parentWidget(), &w);
  EXPECT_EQ(signIn->windowModality(), Qt::NonModal);
  // Destroyed and settled here so nothing outlives the Workspace.
  destroyWindow(signIn);
  settle();
}

TEST(MainMenus, PreviewItemsRefuseWhileNoTotalWasComputed) {
  Workspace ws;
  MainWindow& w = ws.window();
  MessageBoxes boxes;
  // Both preview items are triggered with no quote priced yet; each must refuse with its own box.
  for (const char* name : {"工程报价单", "工程明细单"}) w.findChild<QAction*>(QString::fromUtf8(name))->trigger();
  // Exactly two boxes: one per item, none extra.
  ASSERT_EQ(boxes.shown().size(), 2u);
  for (const auto& b : boxes.shown()) {
    EXPECT_EQ(b.text, QStringLiteral("还没有计算总额！"));
    EXPECT_EQ(b.flags, 64);
    EXPECT_EQ(b.title, QStringLiteral("提示"));
  }
}

TEST(MainMenus, ToolbarButtonsByNumber) {
  Workspace ws;
  MainWindow& w = ws.window();
  MainControls& mc = ws.controls();
  MainMenus& m = menus(w);
  struct Case {
    int number;
    bool separator;
    QString tip;
    const char* opens;  // the window or menu a click brings up, or nullptr
  } cases[] = {
      {0, true, {}, nullptr},
      {1, false, QStringLiteral("新建"), "客户信息窗口"},
      {2, false, QStringLiteral("打开"), "客户窗口"},
      {3, true, {}, nullptr},
      {4, false, {}, nullptr},
      {5, false, {}, nullptr},
      {6, false, {}, nullptr},
      {7, true, {}, nullptr},
      {8, false, QStringLiteral("打印预览"), "打印预览"},
      {9, false, QStringLiteral("打印"), "打印"},
  };
  // The toolbar holds exactly kToolbarButtons actions, so every number in the table below is a
  // valid index.
  ASSERT_EQ(mc.toolBar->actions().size(), kToolbarButtons);
  MessageBoxes boxes;
  for (const auto& c : cases) {
    // The same index addresses MainMenus' array and the toolbar's action list; the next line
    // checks that they agree.
    QAction* button = m.toolbarButtons[size_t(c.number)];
    ASSERT_EQ(mc.toolBar->actions()[c.number], button) << c.number;
    EXPECT_EQ(button->isSeparator(), c.separator) << c.number;
    if (c.separator) {
      // A separator cannot be clicked, so its number goes straight to the handler, which must open
      // nothing.
      m.ToolbarButtonClicked(c.number);  // the handler is handed a separator's number too
    } else {
      EXPECT_FALSE(button->icon().isNull()) << c.number;
      // The tooltip lives on the QToolButton the toolbar made for the action, not on the action
      // alone.
      auto* tool = qobject_cast<QToolButton*>(mc.toolBar->widgetForAction(button));
      ASSERT_NE(tool, nullptr) << c.number;
      EXPECT_EQ(tool->toolTip(), c.tip) << c.number;
      // A real mouse click on the button, so the toolbar's own signal path is exercised.
      QTest::mouseClick(tool, Qt::LeftButton);
    }
    QWidget* opened = openWindowOrMenu(w);
    if (c.opens) {
      ASSERT_NE(opened, nullptr) << c.number;
      const QString expectedName = QString::fromUtf8(c.opens);
      // The two pop-up menus are matched by object name, as the windows are.
      EXPECT_EQ(opened->objectName(), expectedName) << c.number;
    } else {
      EXPECT_EQ(opened, nullptr) << c.number;
    }
    // Cleanup before the next case, or openWindowOrMenu would find what this one opened.
    closeWindowsAndMenus(w);
  }
  EXPECT_TRUE(boxes.shown().empty());
  // The pop-ups are the file menu's own submenus.
  EXPECT_TRUE(m.fileMenu->actions().contains(m.previewMenu->menuAction()));
  EXPECT_TRUE(m.fileMenu->actions().contains(m.printMenu->menuAction()));
}

TEST(MainMenus, DoubleClickOnTheToolbarShowsTheBanner) {
  Workspace ws;
  MainControls& mc = ws.controls();
  MessageBoxes boxes;
  // The double click lands 40 pixels in from the toolbar's right end, at half its height.
  QTest::mouseDClick(mc.toolBar, Qt::LeftButton, {}, QPoint(mc.toolBar->width() - 40, mc.toolBar->height() / 2));
  ASSERT_EQ(boxes.shown().size(), 1u);
  // One box with the same flags as the preview notice, its title and a text naming the program.
  EXPECT_EQ(boxes.shown()[0].flags, 64);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("信息:"));
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("Tarvano")));
}

TEST(MainMenus, StatusBarPanels) {
  Workspace ws;
  MainMenus& m = menus(ws.window());
  // The panels' fixed widths, whatever their texts.
  EXPECT_EQ(m.statusPanels[0]->width(), 260);
  EXPECT_EQ(m.statusPanels[1]->width(), 200);
  EXPECT_EQ(m.statusPanels[0]->text(), QStringLiteral("     TarvanoV2.0"));
  EXPECT_EQ(m.statusPanels[1]->text(), QString());
  // The panels belong to the status bar itself.
  EXPECT_EQ(m.statusPanels[0]->parent(), ws.controls().statusBar);
}

TEST(MainMenus, TogglesMoveTheCoverAndRecordTheStatusBar) {
  // Hiding the toolbar gives the cover its 28 pixels at the top, hiding the status bar its
  // 20 at the bottom; showing them takes the pixels back.
  constexpr int kToolbar = 28, kStatusBar = 20;
  const QByteArray hidden = gbk("[设置]\r\n状态条=隐藏\r\n"), shown = gbk("[设置]\r\n状态条=可见\r\n");
  struct Case {
    const char* what;
    std::vector<const char*> items;
    bool coverAway;
    // adjusted(0, -moveUp, 0, growBy - moveUp) moves the top up by moveUp and the bottom down by
    // the rest: with both bars hidden, the top rises 28 and the bottom drops 48 − 28 = 20, so the
    // height grows by 48.
    int moveUp, growBy;  // the cover's change from where 主窗口's creation put it
    bool toolbarHidden, statusBarHidden;
    // "(none)" where only the toolbar is toggled: that toggle never writes set.ini.
    QByteArray settings;
  } cases[] = {
      {"toolbar hidden", {"工具栏"}, false, kToolbar, kToolbar, true, false, "(none)"},
      {"toolbar hidden and shown", {"工具栏", "工具栏"}, false, 0, 0, false, false, "(none)"},
      {"status bar hidden", {"状态栏"}, false, 0, kStatusBar, false, true, hidden},
      {"status bar hidden and shown", {"状态栏", "状态栏"}, false, 0, 0, false, false, shown},
      {"both hidden", {"工具栏", "状态栏"}, false, kToolbar, kToolbar + kStatusBar, true, true, hidden},
      {"both hidden with the cover away", {"状态栏", "工具栏"}, true, kToolbar, kToolbar + kStatusBar, true, true, hidden},
  };
  for (const auto& c : cases) {
    // A fresh Workspace per case, so each starts from the creation geometry and with no set.ini.
    Workspace ws;
    MainWindow& w = ws.window();
  MainControls& mc = ws.controls();
    const QRect atCreation = mc.cover->geometry();
    // With a quote open the cover is out of front, yet the toggles still resize it; this case also
    // reverses the order of the two toggles.
    if (c.coverAway) ws.openQuote(QStringLiteral("张三"), {});
    MessageBoxes boxes;
    for (const char* item : c.items) w.findChild<QAction*>(QString::fromUtf8(item))->trigger();
    // Rectangle comparison uses the formula explained on the Case fields.
    EXPECT_EQ(mc.cover->geometry(), atCreation.adjusted(0, -c.moveUp, 0, c.growBy - c.moveUp)) << c.what;
    EXPECT_EQ(mc.toolBar->isHidden(), c.toolbarHidden) << c.what;
    EXPECT_EQ(mc.statusBar->isHidden(), c.statusBarHidden) << c.what;
    EXPECT_EQ(settingsBytes(ws), c.settings) << c.what;
    EXPECT_TRUE(boxes.shown().empty()) << c.what;
  }
}

TEST(MainMenus, StatusBarToggleKeepsTheRestOfTheSettingsFileAndIgnoresAFailedWrite) {
  Workspace ws;
  MainWindow& w = ws.window();
  MainControls& mc = ws.controls();
  const QString path = ws.runDir().file(QStringLiteral("/set.ini"));
  const QRect atCreation = mc.cover->geometry();
  // A file with another section and a key after 状态条, to show only that one value changes.
  ASSERT_TRUE(files::writeFile(path, gbk("[其他]\r\n甲=1\r\n[设置]\r\n状态条=可见\r\n宽度=9\r\n")));
  menus(w).ToggleStatusBar();
  EXPECT_EQ(settingsBytes(ws), gbk("[其他]\r\n甲=1\r\n[设置]\r\n状态条=隐藏\r\n宽度=9\r\n"));

  // A folder where the file should be: the write fails and the toggle still acts, silently.
  ASSERT_TRUE(files::removeFile(path));
  // A folder where set.ini was: writeKey refuses to replace it.
  ASSERT_TRUE(QDir().mkdir(path));
  MessageBoxes boxes;
  menus(w).ToggleStatusBar();
  // The second toggle shows the status bar again although its setting could not be saved.
  EXPECT_FALSE(mc.statusBar->isHidden());
  // Hidden then shown, the cover's 20 pixels come back exactly.
  EXPECT_EQ(mc.cover->geometry(), atCreation) << "hidden and shown again";
  EXPECT_TRUE(QFileInfo(path).isDir());
  EXPECT_TRUE(boxes.shown().empty());
}

// The tray icon is one object made up front and only shown; minimising never adds another.
TEST(MainMenus, MinimisingSetsOneTrayIconThatStays) {
  Workspace ws;
  MainWindow& w = ws.window();
  QSystemTrayIcon* tray = menus(w).trayIcon;
  // Hidden until the first minimising.
  EXPECT_FALSE(tray->isVisible()) << "no icon before the first minimising";
  for (int time = 1; time <= 2; ++time) {
    w.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(tray->isVisible()) << time;
    EXPECT_EQ(tray->toolTip(), QStringLiteral("Mirodel电子报价系统")) << time;
    EXPECT_EQ(tray->icon().availableSizes(), QList<QSize>({QSize(32, 32)})) << time;
    // Still one tray icon after the second minimising.
    EXPECT_EQ(w.findChildren<QSystemTrayIcon*>().size(), 1) << time;
    // Called directly, as the tray's actions would call it.
    RestoreMainWindow();
    EXPECT_FALSE(w.windowState() & Qt::WindowMinimized) << time;
    EXPECT_TRUE(tray->isVisible()) << "restoring leaves the icon in the tray";
  }
  // Minimising puts an icon in the tray but never hides the window.
  EXPECT_TRUE(w.isVisible()) << "minimising never hid the window";
  QFile icon(QStringLiteral(":/tarvano.ico"));
  // Pins the embedded icon's byte size, so a replaced resource is noticed.
  EXPECT_EQ(icon.size(), 766);
}

TEST(MainMenus, TrayActions) {
  Workspace ws;
  MainWindow& w = ws.window();
  MainMenus& m = menus(w);
  struct Case {
    QSystemTrayIcon::ActivationReason reason;
    bool menuShown, restored;
  } cases[] = {
      {QSystemTrayIcon::Context, true, false},      // right button: the tray menu
      {QSystemTrayIcon::Trigger, false, true},      // left button: the window back
      {QSystemTrayIcon::DoubleClick, false, false},
      {QSystemTrayIcon::MiddleClick, false, false},
  };
  for (const auto& c : cases) {
    // Minimised before each case, so "restored" below can only come from the activation.
    w.setWindowState(Qt::WindowMinimized);
    m.TrayActivated(c.reason);
    EXPECT_EQ(m.trayMenu->isVisible(), c.menuShown) << c.reason;
    // Restored means the minimised flag was cleared.
    EXPECT_EQ(!(w.windowState() & Qt::WindowMinimized), c.restored) << c.reason;
    // Hidden between cases, so a menu from the context case does not carry over.
    m.trayMenu->hide();
  }
  // 最大化窗口 brings the window back to normal, not maximised.
  w.setWindowState(Qt::WindowMinimized);
  w.findChild<QAction*>(QStringLiteral("最大化窗口"))->trigger();
  // Not minimised and not maximised either: the plain normal state.
  EXPECT_EQ(w.windowState(), Qt::WindowNoState);
  // 退出程序 ends the program as 文件>退出 does.
  w.findChild<QAction*>(QStringLiteral("退出程序"))->trigger();
  // Same end as 文件>退出: the window starts destroying itself.
  EXPECT_TRUE(w.isDestroying());
}

TEST(MainMenus, AboutWindow) {
  Workspace ws;
  MainWindow& w = ws.window();
  QStringList texts;
  QString title;
  bool parentless = false, modal = false, picture = false, framed = false;
  // The callback runs when the next modal window opens, reads its state and closes it; without it
  // the trigger below would never return.
  const NextModal closer = onNextModal([&](QWidget* about) {
    title = about->windowTitle();
    // Must have no parent widget and carry the name other code looks it up by.
    parentless = about->parentWidget() == nullptr && about->objectName() == QStringLiteral("关于窗口");
    modal = about->isModal();
    auto* band = about->findChild<QLabel*>(QStringLiteral("图片框1"));
    // A picture band at the top, as wide as the window.
    picture = band && !band->pixmap().isNull() && band->y() == 0 && band->width() == about->width();
    auto* frame = about->findChild<QFrame*>(QStringLiteral("形状1"));
    framed = frame && frame->frameShape() != QFrame::NoFrame;
    if (frame)
      for (QLabel* label : frame->findChildren<QLabel*>()) texts << label->text();
    about->close();
  });
  w.findChild<QAction*>(QStringLiteral("关于"))->trigger();  // returns once 关于窗口 is closed
  EXPECT_TRUE(closer.acted());
  EXPECT_EQ(title, QStringLiteral("关于"));
  EXPECT_TRUE(parentless);
  EXPECT_TRUE(modal);
  EXPECT_TRUE(picture);
  EXPECT_TRUE(framed);
  EXPECT_EQ(texts, QStringList({QStringLiteral("产品名称:"), QStringLiteral("Tarvano"), QStringLiteral("应用版本:"),
                                QStringLiteral("V2.0"), QStringLiteral("发布日期:"), QStringLiteral("2008"),
                                QStringLiteral("适用系统:"), QStringLiteral("Windows 98/Me/2000/XP")}));
  // Closing it unloads it.
  EXPECT_FALSE(isLoaded(QStringLiteral("关于窗口")));
}

TEST(MainMenus, ExitEndsTheLoopWithCodeZeroAndStoresATypedQuantity) {
  Workspace ws;
  MainWindow& w = ws.window();
  MainControls& mc = ws.controls();
  ws.openQuote(QStringLiteral("张三"), {{QStringLiteral("吊顶"), QStringLiteral("120"), {QStringLiteral("2")}, {}}});
  mc.itemList->setCurrentRow(0);
  // Part box 1 is emptied, then "7" typed, replacing the stored "2" only on screen.
  mc.partBox(1)->clear();
  typeInto(mc.partBox(1), QStringLiteral("7"));  // typed, not yet stored
  // As the program's entry does: the loop ends when 主窗口 is gone.
  QPointer<MainWindow> alive(&w);
  // Ends the event loop when the window is destroyed, as the program's entry does.
  QObject::connect(&w, &QObject::destroyed, qApp, &QCoreApplication::quit);
  // Records any call that would end the process at once, instead of ending the test.
  ProcessEnds ends;
  // Runs once the loop below starts, so the exit happens inside a running loop.
  QTimer::singleShot(0, &w, [&w] { w.findChild<QAction*>(QStringLiteral("退出"))->trigger(); });
  // Should the window survive, the loop ends anyway, with another code.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
  // After ten seconds the loop ends with code 1, so a surviving window fails the check below
  // instead of hanging the test.
  guard.start(10000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(alive.isNull());
  // No immediate process end: the code-zero exit came from the loop.
  EXPECT_TRUE(ends.codes().empty()) << "the program ends through its loop, not at once";
  TableBinding reader;
  // A fresh reader on the stored quote file sees what the exit saved, not the window's own
  // binding.
  reader.setFile(QuoteTablePath(QStringLiteral("张三")));
  // Row 1, column 7 of the stored table must hold the typed 7.
  EXPECT_EQ(reader.cell(1, 7), QStringLiteral("7"));
}
