// The signed-in area from end to end, driven as a person does: 数据库(D)>报价管理, the
// administrator signs in and adds a user, that user signs in again through 重登录 (and is
// refused 添加用户), changes the own password and a price in the grid; then 主窗口 opens a
// new customer and 添加项目窗口 adds the item at the new price.
#include "accounts/password_digest.h"
#include "accounts/users_file.h"
#include "app/state.h"
#include "app/ui/main_window.h"
#include "catalogue/catalogue_editor.h"
#include "customers/quote_templates.h"
#include "platform/table_binding.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "tests/support/accounts_fixture.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace tarvano::test {
namespace {

const QString kGrade = QStringLiteral("中高级");  // a new customer's grade
const QString kNewUser = QStringLiteral("王工");
const QString kNewUserPassword = QStringLiteral("wg-1");
const QString kChangedPassword = QStringLiteral("wg-2");
const QString kCustomer = QStringLiteral("赵女士");
const QString kNewPrice = QStringLiteral("123.5");

// An item of the shipped price list, as its first row holds it.
struct ShippedItem {
  QString name, category, price;
};

ShippedItem firstItemOf(const QString& grade) {
  TableBinding list;
  list.setFile(PriceListPath(grade));
  ShippedItem item;
  if (list.rowCount() > 0) item = {list.cell(1, 1), list.cell(1, 5), list.cell(1, 3)};
  list.setFile(QString());
  return item;
}

// The menu of the window's menu bar with this caption.
QMenu* menuOf(QWidget* window, const QString& top) {
  auto* bar = control<QMenuBar>(window, QStringLiteral("菜单栏"));
  if (!bar) return nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == top && a->menu()) return a->menu();
  return nullptr;
}

QAction* menuPath(QWidget* window, const QString& top, const QString& item) {
  QMenu* menu = menuOf(window, top);
  return menu ? menuItem(menu, item) : nullptr;
}

QLineEdit* lineEdit(QWidget* w, const char* name) { return control<QLineEdit>(w, QString::fromUtf8(name)); }
QPushButton* button(QWidget* w, const char* name) { return control<QPushButton>(w, QString::fromUtf8(name)); }

// A person's choice in a combo box: the pop-up opens and the entry is clicked.
void pick(QComboBox* box, const QString& text) {
  ASSERT_NE(box, nullptr);
  const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  ASSERT_GE(index, 0) << text.toStdString();
  box->showPopup();
  QAbstractItemView* view = box->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(index, 0)).center());
  if (view->isVisible()) box->hidePopup();
}

void clickEntry(QListWidget* list, const QString& text) {
  ASSERT_NE(list, nullptr);
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  ASSERT_FALSE(found.isEmpty()) << text.toStdString();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// The column of the grid whose header reads `name`, or -1.
int gridColumn(const QTableView* grid, const QString& name) {
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    if (grid->model()->headerData(c, Qt::Horizontal).toString() == name) return c;
  return -1;
}

// The in-place edit of the grid's current row: a click on the cell, a double-click opens the
// editor, the typed text replaces the cell's, Enter stores it.
void editCurrentRowCell(QTableView* grid, int column, const QString& text) {
  ASSERT_TRUE(grid->currentIndex().isValid()) << "a chosen name makes its row current";
  const QModelIndex at = grid->model()->index(grid->currentIndex().row(), column);
  grid->scrollTo(at);
  const QPoint centre = grid->visualRect(at).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "a double-click edits the cell in place";
  editor->selectAll();
  typeInto(editor, text);
  pressEnter(editor);
  settle();
}

// 主窗口 over a fresh copy of the shipped run directory, with no customer open. The users file
// holds only the administrator, with the digest of a password the test knows, as an
// installation configured with that initial digest writes it at its first sign-in.
class SignedInArea : public ::testing::Test {
 protected:
  SignedInArea() { writeUsersFile(usersFile(), {{kAdmin, kAdminPassword}}); }
  ~SignedInArea() override {
    for (const char* name :
         {"添加项目窗口", "登录窗口", "添加新用户窗口", "修改用户口令窗口", "报价管理器窗口", "客户信息窗口"})
      destroyWindow(loadedWindow(QString::fromUtf8(name)));
    settle();
  }

  QString usersFile() const { return ws.runDir().file(QStringLiteral("/system.dat")); }
  MainWindow& w() { return ws.window(); }
  Form* manager() { return loadedWindow(QStringLiteral("报价管理器窗口")); }
  const std::vector<MessageRecord>& shown() const { return boxes_.shown(); }

  // Chooses an item of the manager's 用户配置 menu that loads a blocking window and runs `act`
  // on it once it is up; a window `act` leaves open is closed so that the item returns.
  void chooseWithModal(const QString& caption, const std::function<void(QWidget*)>& act) {
    QAction* item = menuPath(manager(), QStringLiteral("用户配置"), caption);
    ASSERT_NE(item, nullptr) << caption.toStdString();
    bool ran = false;
    const NextModal watch = onNextModal([&](QWidget* modal) {
      QPointer<QWidget> window(modal);
      ran = true;
      act(modal);
      if (auto* form = qobject_cast<Form*>(window.data())) destroyWindow(form);
    });
    item->trigger();
    settle();
    EXPECT_TRUE(ran) << caption.toStdString() << " opened no blocking window";
  }

  // 数据库(D)>报价管理 and a sign-in as the administrator; the manager it loaded.
  Form* signInAsAdministrator() {
    QAction* item = menuPath(&w(), QStringLiteral("数据库(D)"), QStringLiteral("报价管理"));
    if (!item) return nullptr;
    item->trigger();
    signIn(loadedWindow(QStringLiteral("登录窗口")), kAdmin, kAdminPassword);
    return manager();
  }

  // 登录窗口: the user picked from the list, the password typed, 登录 pressed.
  void signIn(QWidget* window, const QString& name, const QString& password) {
    ASSERT_NE(window, nullptr);
    auto* users = control<QComboBox>(window, QStringLiteral("用户组合框"));
    const int index = users->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    if (index != users->currentIndex()) users->setCurrentIndex(index);
    QLineEdit* passwordBox = lineEdit(window, "口令编辑框");
    passwordBox->clear();
    typeInto(passwordBox, password);
    click(button(window, "登录按钮"));
    settle();
  }

  Workspace ws;
  ProcessEnds ends;

 private:
  MessageBoxes boxes_;  // each answered with OK
};

TEST_F(SignedInArea, ANewUsersPriceChangeReachesTheQuote) {
  const ShippedItem item = firstItemOf(kGrade);
  ASSERT_FALSE(item.name.isEmpty()) << "the shipped price list has rows";
  ASSERT_NE(item.price, kNewPrice);

  // 数据库(D)>报价管理: the administrator signs in.
  QAction* signInItem = menuPath(&w(), QStringLiteral("数据库(D)"), QStringLiteral("报价管理"));
  ASSERT_NE(signInItem, nullptr);
  signInItem->trigger();
  Form* signInWindow = loadedWindow(QStringLiteral("登录窗口"));
  ASSERT_NE(signInWindow, nullptr);
  EXPECT_EQ(control<QComboBox>(signInWindow, QStringLiteral("用户组合框"))->currentText(), kAdmin);
  signIn(signInWindow, kAdmin, kAdminPassword);
  ASSERT_NE(manager(), nullptr);
  EXPECT_FALSE(isLoaded(QStringLiteral("登录窗口")));
  QPointer<Form> m = manager();

  // 添加用户: the new user goes in, and the window waits for the next one.
  chooseWithModal(QStringLiteral("添加用户"), [&](QWidget* w) {
    ASSERT_EQ(w->objectName(), QStringLiteral("添加新用户窗口"));
    typeInto(lineEdit(w, "用户编辑框"), kNewUser);
    typeInto(lineEdit(w, "口令编辑框"), kNewUserPassword);
    typeInto(lineEdit(w, "复核口令编辑框"), kNewUserPassword);
    click(button(w, "确定按钮"));
    EXPECT_EQ(lineEdit(w, "用户编辑框")->text(), QString());
    click(button(w, "取消按钮"));
  });
  EXPECT_FALSE(isLoaded(QStringLiteral("添加新用户窗口")));

  // 重登录 as the new user, who is listed without a restart.
  chooseWithModal(QStringLiteral("重登录"), [&](QWidget* w) {
    ASSERT_EQ(w->objectName(), QStringLiteral("登录窗口"));
    signIn(w, kNewUser, kNewUserPassword);
  });
  EXPECT_EQ(state().CurrentUserName, kNewUser);
  EXPECT_EQ(manager(), m.data()) << "the manager stays the one window";
  ASSERT_TRUE(m);
  ASSERT_NE(menuOf(m, QStringLiteral("用户配置")), nullptr);
  EXPECT_EQ(menuCaptions(menuOf(m, QStringLiteral("用户配置"))),
            (QStringList{QStringLiteral("重登录"), {}, QStringLiteral("添加用户"), QStringLiteral("删除用户"), {},
                         QStringLiteral("修改口令"), {}, QStringLiteral("备份用户信息"), QStringLiteral("还原用户信息")}))
      << "the second sign-in adds no items";

  // 添加用户 is for the administrator only.
  EXPECT_TRUE(shown().empty());
  menuPath(m, QStringLiteral("用户配置"), QStringLiteral("添加用户"))->trigger();
  settle();
  EXPECT_EQ(described(shown()),
            QStringList{box(QStringLiteral("你不是默认管理员，不能执行此操作，请用默认管理员的身份重新登录！"), 64)});
  EXPECT_FALSE(isLoaded(QStringLiteral("添加新用户窗口")));

  // 修改口令: the old password opens the new boxes, 确定 stores the new one.
  chooseWithModal(QStringLiteral("修改口令"), [&](QWidget* w) {
    ASSERT_EQ(w->objectName(), QStringLiteral("修改用户口令窗口"));
    EXPECT_EQ(lineEdit(w, "用户编辑框")->text(), kNewUser);
    typeInto(lineEdit(w, "原口令编辑框"), kNewUserPassword);
    ASSERT_TRUE(lineEdit(w, "新口令编辑框")->isEnabled());
    typeInto(lineEdit(w, "新口令编辑框"), kChangedPassword);
    typeInto(lineEdit(w, "复核口令编辑框"), kChangedPassword);
    click(button(w, "确定按钮"));
    EXPECT_TRUE(qobject_cast<Form*>(w)->isDestroying()) << "a successful change closes the window";
  });
  EXPECT_EQ(shown().size(), 1u) << "no message besides the rights check";

  // The price in the grid: grade, category, the item's name, then its 单价 cell in place.
  pick(control<QComboBox>(m, QStringLiteral("组合框1")), kGrade);
  pick(control<QComboBox>(m, QStringLiteral("组合框2")), item.category);
  clickEntry(control<QListWidget>(m, QStringLiteral("列表框1")), item.name);
  auto* grid = control<QTableView>(m, QStringLiteral("表格1"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->currentIndex().row(), 0) << "the name's first row is current";
  const int priceColumn = gridColumn(grid, QStringLiteral("单价"));  // as 添加定额窗口 labels the price
  ASSERT_GE(priceColumn, 0);
  editCurrentRowCell(grid, priceColumn, kNewPrice);
  EXPECT_EQ(grid->model()->index(0, priceColumn).data().toString(), kNewPrice);

  // 主窗口: 文件(&F)>新建, a new customer, then 添加项目 at the grade's price.
  QAction* newCustomer = menuPath(&w(), QStringLiteral("文件(&F)"), QStringLiteral("新建        "));
  ASSERT_NE(newCustomer, nullptr);
  newCustomer->trigger();
  Form* dialog = loadedWindow(QStringLiteral("客户信息窗口"));
  ASSERT_NE(dialog, nullptr);
  QLineEdit* name = lineEdit(dialog, "客户姓名编辑框");
  name->clear();
  typeInto(name, kCustomer);
  click(button(dialog, "按钮2"));  // 确定
  settle();
  ASSERT_FALSE(isLoaded(QStringLiteral("客户信息窗口")));
  EXPECT_EQ(state().PriceGrade, kGrade);

  click(control<QPushButton>(&w(), QStringLiteral("添加项目按钮")));
  Form* picker = loadedWindow(QStringLiteral("添加项目窗口"));
  ASSERT_NE(picker, nullptr);
  pick(control<QComboBox>(picker, QStringLiteral("项目类别组合框")), item.category);
  clickEntry(control<QListWidget>(picker, QStringLiteral("项目名称列表框")), item.name);
  click(button(picker, "添加按钮"));
  click(button(picker, "关闭按钮"));
  settle();
  EXPECT_FALSE(isLoaded(QStringLiteral("添加项目窗口")));

  TableBinding quote;
  quote.setFile(QuoteTablePath(kCustomer));
  ASSERT_EQ(quote.rowCount(), 1);
  EXPECT_EQ(quote.cell(1, 1), item.name);
  EXPECT_EQ(quote.cell(1, quote.columnOf(QStringLiteral("单价"))), kNewPrice);
  quote.setFile(QString());
  EXPECT_EQ(lineEdit(&w(), "单价编辑框")->text(), kNewPrice) << "the added row is 主窗口's current one";

  // The users file: the administrator as before, the new user with the changed password.
  LoadUserNames();
  EXPECT_EQ(state().UserNames, (QStringList{kAdmin, kNewUser}));
  EXPECT_EQ(ReadUserPassword(kAdmin), PasswordDigest(kAdminPassword));
  EXPECT_EQ(ReadUserPassword(kNewUser), PasswordDigest(kChangedPassword));
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_TRUE(ends.codes().empty());
}

// 报价管理器窗口 opens over 主窗口, which fills the screen: it lies wholly on the screen, and on
// the usual screen it leaves 主窗口's menus and toolbar in sight above it.
TEST_F(SignedInArea, TheManagerOpensOnTheScreenClearOfTheMainWindowsMenus) {
  const struct {
    QSize screen;
    bool clearOfMenus;
  } cases[] = {{{1024, 768}, true}, {{800, 600}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen.width());
    screen::setSizeForTests(c.screen);
    Form* m = signInAsAdministrator();
    ASSERT_NE(m, nullptr);
    const QRect placed = m->frameGeometry();
    EXPECT_TRUE(QRect(QPoint(0, 0), c.screen).contains(placed)) << placed.x() << "," << placed.y() << " "
                                                              << placed.width() << "x" << placed.height();
    // The frame's own width aside.
    EXPECT_LE(std::abs(placed.left() - (c.screen.width() - 1 - placed.right())), 8) << "in the middle";
    if (c.clearOfMenus) {
      auto* toolBar = control<QToolBar>(&w(), QStringLiteral("工具条1"));
      EXPECT_GE(placed.top(), toolBar->mapToGlobal(QPoint(0, toolBar->height())).y());
    }
    destroyWindow(m);
    settle();
  }
  EXPECT_TRUE(shown().empty());
}

// A second sign-in while the manager is open, from 主窗口 in front of it, brings the manager to
// the front with the keyboard: the user sees that the sign-in went through.
TEST_F(SignedInArea, ASecondSignInBringsTheOpenManagerToTheFront) {
  Form* m = signInAsAdministrator();
  ASSERT_NE(m, nullptr);
  QMenu* userMenu = menuOf(m, QStringLiteral("用户配置"));
  ASSERT_NE(userMenu, nullptr);
  const QStringList items = menuCaptions(userMenu);
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    w().activateWindow();  // the user goes back to 主窗口, which covers the manager
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    ASSERT_EQ(signInAsAdministrator(), m) << "the manager stays the one window";
    EXPECT_TRUE(QTest::qWaitForWindowActive(m)) << "the manager is in front";
    EXPECT_EQ(QApplication::activeWindow(), m);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(menuCaptions(userMenu), items) << "a second sign-in adds no menu items";
  }
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace tarvano::test
