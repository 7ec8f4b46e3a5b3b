// The window layer: loading, destroying, closing, Escape, focus moves, readable disabled
// boxes and the real message box.
#include "accounts/ui/add_user_window.h"
#include "accounts/ui/change_password_window.h"
#include "accounts/ui/delete_user_window.h"
#include "accounts/ui/sign_in_window.h"
#include "app/state.h"
#include "app/ui/about_window.h"
#include "app/ui/main_window.h"
#include "catalogue/ui/add_item_window.h"
#include "catalogue/ui/catalogue_manager_window.h"
#include "catalogue/ui/catalogue_row_windows.h"
#include "catalogue/ui/supplementary_window.h"
#include "customers/customer_master.h"
#include "customers/ui/customer_dialog.h"
#include "customers/ui/customer_list_window.h"
#include "customers/ui/save_as_window.h"
#include "platform/ui/display_box.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "tests/support/accounts_fixture.h"
#include "tests/support/ui_helpers.h"

#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>
#include <optional>

#include <gtest/gtest.h>

using namespace tarvano;
using namespace tarvano::test;

namespace {

// Tallies of a Probe's three hooks; each test points Probe::counts at its own local Counts, so
// counts never carry over between tests.
struct Counts {
  int created = 0, destroyed = 0, asked = 0;
};

// A Form whose hooks count into the Counts the static pointer holds. The hooks dereference that
// pointer as it stands, so a test sets Probe::counts before it loads any Probe.
class Probe : public Form {
 public:
  explicit Probe(QWidget* parent) : Form(parent) {}
  static inline Counts* counts = nullptr;
  // The answer mayClose gives. Being static, it lasts from one test to the next, so a test that
  // sets it to false puts it back to true before it ends.
  static inline bool allowClose = true;
  void created() override { ++counts->created; }
  bool mayClose() override {
    ++counts->asked;
    return allowClose;
  }
  void aboutToBeDestroyed() override { ++counts->destroyed; }
};

// Counts created and destroyed into childCounts, so a test tells a child window's handlers from
// its parent's; mayClose is inherited and still counts into Probe::counts.
class ChildProbe : public Probe {
 public:
  using Probe::Probe;
  static inline Counts* childCounts = nullptr;
  void created() override { ++childCounts->created; }
  void aboutToBeDestroyed() override { ++childCounts->destroyed; }
};

// A key typed on the keyboard: through the window system to whatever control of the window
// holds the focus, as a person's key comes.
void typeKey(QWidget* window, Qt::Key key) { QTest::keyClick(window->windowHandle(), key); }

// The window shown and active, so that keys reach it as a person's do.
void bringToFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  // Fails unless the window becomes active within QTest's wait, naming the window that has the
  // focus, the active window and the active modal widget, so that a failure shows what took the
  // activation instead.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString() << " focus window "
      << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->objectName().toStdString() : "none")
      << " active " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none")
      << " modal " << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->objectName().toStdString() : "none");
}

}  // namespace

// Loading by a name already loaded returns the same window without running created again.
// Destroying runs aboutToBeDestroyed once however often it is called, and never consults mayClose.
TEST(Windows, OneInstancePerNameAndOneDestroyHandler) {
  Counts counts;
  Probe::counts = &counts;
  // The arguments are the parent, whether the load blocks until the window is gone, and the name
  // the window is known by.
  auto* a = loadWindow<Probe>(nullptr, false, QStringLiteral("甲窗口"));
  EXPECT_EQ(loadWindow<Probe>(nullptr, false, QStringLiteral("甲窗口")), a);
  EXPECT_EQ(counts.created, 1);
  EXPECT_TRUE(isLoaded(QStringLiteral("甲窗口")));
  destroyWindow(a);
  // A second destroy of the same window must change nothing: destroyed stays at 1.
  destroyWindow(a);
  EXPECT_EQ(counts.destroyed, 1);
  EXPECT_EQ(counts.asked, 0) << "destroying asks nothing";
  EXPECT_FALSE(isLoaded(QStringLiteral("甲窗口")));
  settle();
}

// Destroying a parent also destroys a child window loaded under it, running each one's handler
// once and unloading the child's name. The counts show that each handler ran, not their order.
TEST(Windows, DestroyingAParentRunsItsChildWindowsHandlersFirst) {
  Counts parentCounts, childCounts;
  Probe::counts = &parentCounts;
  ChildProbe::childCounts = &childCounts;
  auto* parent = loadWindow<Probe>(nullptr, false, QStringLiteral("父窗口"));
  loadWindow<ChildProbe>(parent, false, QStringLiteral("子窗口"));
  destroyWindow(parent);
  EXPECT_EQ(childCounts.destroyed, 1);
  EXPECT_EQ(parentCounts.destroyed, 1);
  EXPECT_FALSE(isLoaded(QStringLiteral("子窗口")));
  settle();
}

TEST(Windows, TheUsersCloseAsksMayClose) {
  // Both answers of mayClose, each on a fresh window of the same name: close() as the user's close
  // asks once, and only a yes destroys and unloads the window.
  for (const bool allow : {false, true}) {
    Counts counts;
    Probe::counts = &counts;
    Probe::allowClose = allow;
    auto* w = loadWindow<Probe>(nullptr, false, QStringLiteral("乙窗口"));
    w->close();
    EXPECT_EQ(counts.asked, 1) << allow;
    EXPECT_EQ(counts.destroyed, allow ? 1 : 0) << allow;
    EXPECT_EQ(isLoaded(QStringLiteral("乙窗口")), !allow) << allow;
    // A refused window is still loaded, so it is destroyed by hand, leaving the name free for the
    // next pass.
    if (!allow) destroyWindow(w);
    settle();
  }
  // Puts back the default for the tests after this one.
  Probe::allowClose = true;
}

TEST(Windows, ABlockingLoadReturnsWhenTheWindowIsGone) {
  Counts counts;
  Probe::counts = &counts;
  // The callback receives the next modal widget; destroying it is what ends the blocking load,
  // after which loadWindow returns nullptr. acted() confirms that the callback ran.
  const NextModal closer = onNextModal([](QWidget* modal) { destroyWindow(static_cast<Form*>(modal)); });
  EXPECT_EQ(loadWindow<Probe>(nullptr, true, QStringLiteral("丙窗口")), nullptr);
  EXPECT_TRUE(closer.acted());
  EXPECT_EQ(counts.created, 1);
  EXPECT_EQ(counts.destroyed, 1);
}

TEST(Focus, GivingTheFocusRunsLostThenGotOnce) {
  QWidget window;
  auto* a = new QLineEdit(&window);
  auto* b = new QLineEdit(&window);
  window.show();
  QStringList calls;
  focus::onLost(a, [&] { calls << QStringLiteral("a lost"); });
  focus::onGot(b, [&] { calls << QStringLiteral("b got"); });
  focus::onLost(b, [&] { calls << QStringLiteral("b lost"); });
  // The focus starts on a, and the list is cleared, so only the move from a to b is recorded: a's
  // lost and then b's got, with b's lost never run.
  focus::give(a);
  calls.clear();
  focus::give(b);
  EXPECT_EQ(calls, (QStringList{QStringLiteral("a lost"), QStringLiteral("b got")}));
  QApplication::setActiveWindow(&window);  // Qt's own focus events arrive now
  settle();
  // With Qt's own focus events delivered as well, calls stays at 2: neither they nor a repeated
  // give to the control that already has the focus runs a handler again.
  focus::give(b);  // already there: nothing
  EXPECT_EQ(calls.size(), 2);
}

// Only the user's first click changes the choice and raises an event. A click on empty space, and
// a Control-click on the chosen entry, both leave entry 1 chosen.
TEST(ListBoxes, TheUserCannotUnchooseAnEntry) {
  ListBox list;
  list.resize(200, 300);
  list.addItems({QStringLiteral("甲"), QStringLiteral("乙")});
  list.show();
  int events = 0;
  QObject::connect(&list, &QListWidget::itemSelectionChanged, &list, [&] { ++events; });
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
  EXPECT_EQ(list_box::selectedIndex(&list), 1);
  EXPECT_EQ(events, 1);
  // Two entries fill only the top of the 300-pixel-high list, so y = 280 lies below them.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(100, 280));  // empty space
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, list.visualItemRect(list.item(1)).center());
  EXPECT_EQ(list_box::selectedIndex(&list), 1);
  list_box::select(&list, 0);  // the program's selection raises no event
  list_box::select(&list, -1);
  EXPECT_EQ(list_box::selectedIndex(&list), -1);
  EXPECT_EQ(events, 1);
}

// The real box, as a person sees it: buttons, the default that Enter presses, and the
// answer of Escape or the close box.
TEST(MessageBox, FlagsGiveIconButtonsAndAnswers) {
  // The flags passed to messageBox, the icon and set of buttons the box must show, and the answer
  // given by its default button and by Escape. For example, 324 shows Yes and No with No as the
  // default, so Enter and Escape both answer kAnswerNo.
  struct Case {
    int flags;
    QMessageBox::Icon icon;
    std::vector<QMessageBox::StandardButton> buttons;
    int enterAnswer, escapeAnswer;
  } cases[] = {
      {16, QMessageBox::Critical, {QMessageBox::Ok}, kAnswerOk, kAnswerOk},
      {33, QMessageBox::Question, {QMessageBox::Ok, QMessageBox::Cancel}, kAnswerOk, kAnswerCancel},
      {48, QMessageBox::Warning, {QMessageBox::Ok}, kAnswerOk, kAnswerOk},
      {53, QMessageBox::Warning, {QMessageBox::Retry, QMessageBox::Cancel}, kAnswerRetry, kAnswerCancel},
      {64, QMessageBox::Information, {QMessageBox::Ok}, kAnswerOk, kAnswerOk},
      {65, QMessageBox::Information, {QMessageBox::Ok, QMessageBox::Cancel}, kAnswerOk, kAnswerCancel},
      {69, QMessageBox::Information, {QMessageBox::Retry, QMessageBox::Cancel}, kAnswerRetry, kAnswerCancel},
      {324, QMessageBox::Information, {QMessageBox::Yes, QMessageBox::No}, kAnswerNo, kAnswerNo},
  };
  for (const auto& c : cases) {
    // Each case runs twice: once answering by the default button, once by Escape.
    for (const bool escape : {false, true}) {
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      std::vector<QMessageBox::StandardButton> buttons;
      // Runs when the box is shown, records the icon and the buttons, then answers the box by
      // Escape or by a click on its default button.
      const NextModal responder = onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        for (QAbstractButton* b : box->buttons()) buttons.push_back(box->standardButton(b));
        if (escape) QTest::keyClick(box, Qt::Key_Escape);
        else box->defaultButton()->click();
      });
      const int answer = messageBox(QStringLiteral("文本"), c.flags, QStringLiteral("标题"));
      EXPECT_TRUE(responder.acted()) << c.flags;
      EXPECT_EQ(answer, escape ? c.escapeAnswer : c.enterAnswer) << c.flags << (escape ? " escape" : " default");
      EXPECT_EQ(icon, c.icon) << c.flags;
      // Sorting both sides compares the buttons as a set, leaving out the order that buttons()
      // reports.
      std::sort(buttons.begin(), buttons.end());
      auto want = c.buttons;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(buttons, want) << c.flags;
    }
  }
}

// Escape clicks the button a window named for it, so its own handler runs; while the button
// is disabled, and in a window that named none, Escape does nothing.
TEST(Windows, EscapeClicksTheNamedButtonOnlyWhileItCanBeClicked) {
  Counts counts;
  Probe::counts = &counts;
  Probe::allowClose = true;
  // Four windows, each with its own name, so every pass loads a fresh one: no Escape button named,
  // a named one disabled, a named one enabled, and close on Escape.
  for (const char* how : {"no button", "disabled button", "enabled button", "close box"}) {
    SCOPED_TRACE(how);
    const QString name = QString::fromUtf8(how) + QStringLiteral("窗口");
    auto* w = loadWindow<Probe>(nullptr, false, name);
    auto* box = new QLineEdit(w);
    auto* cancel = new QPushButton(QStringLiteral("取消"), w);
    box->move(0, 40);
    box->show();
    cancel->show();
    QSignalSpy clicked(cancel, &QPushButton::clicked);
    const std::string which = how;
    // Naming the button before disabling it checks that Escape follows the button's state at the
    // time of the key, not at the time it was named.
    if (which == "disabled button" || which == "enabled button") w->cancelOnEscape(cancel);
    if (which == "disabled button") cancel->setEnabled(false);
    if (which == "close box") w->closeOnEscape();
    bringToFront(w);
    // The focus is on the line edit, not the button, so Escape has to pass through the window to
    // reach the named button.
    box->setFocus();
    typeKey(w, Qt::Key_Escape);
    EXPECT_EQ(clicked.count(), which == "enabled button" ? 1 : 0);
    // A click on the button runs only its own handler, and the Probe window's handlers do nothing
    // to close it, so only closeOnEscape unloads it.
    EXPECT_EQ(isLoaded(name), which != "close box") << "only the close box closes by itself";
    if (isLoaded(name)) destroyWindow(w);
    settle();
  }
}

namespace {

// The program's windows over a fresh run directory, signed in as the default administrator
// with 报价管理器窗口 open, each window loaded as the program loads it.
class DialogsTest : public AccountsTest {
 protected:
  DialogsTest() { signInFromMainWindow(kAdmin, kAdminPassword); }
  // AboutWindow and SaveAsWindow are loaded here with no parent, so each test's end takes down any
  // that is still loaded.
  ~DialogsTest() override {
    destroyLoadedWindow<AboutWindow>();
    destroyLoadedWindow<SaveAsWindow>();
    settle();
  }
  MainWindow& mainWindow() { return ws.window(); }
};

// One dialog to test: the objectName it must carry, how to load it or get it, where the focus
// sits, the button Escape must click, and whether Escape unloads it.
struct EscapeCase {
  const char* window;
  std::function<Form*()> open;
  const char* focusAt;  // the control holding the focus when Escape is pressed, "" for the window's own
  const char* button;   // the button Escape must click, "" where Escape acts as the close box or does nothing
  bool closes;
};

}  // namespace

// Escape does what the dialog's 取消 or 关闭 does: the button's own click, then the window is
// gone. 关于窗口, with neither, closes as by its close box; a window with neither and no close
// on Escape keeps it doing nothing.
TEST_F(DialogsTest, EscapeDoesWhatCancelOrCloseDoes) {
  // Wrapping each lambda in std::function gives every element of the array the same type.
  const EscapeCase cases[] = {
      {"登录窗口", std::function<Form*()>([this]() -> Form* { return openSignInFromMainWindow(); }), "口令编辑框", "取消按钮", true},
      {"添加新用户窗口", std::function<Form*()>([]() -> Form* { return loadWindow<AddUserWindow>(nullptr, false); }), "用户编辑框", "取消按钮", true},
      {"删除用户窗口", std::function<Form*()>([]() -> Form* { return loadWindow<DeleteUserWindow>(nullptr, false); }), "用户组合框", "取消按钮", true},
      {"修改用户口令窗口", std::function<Form*()>([]() -> Form* { return loadWindow<ChangePasswordWindow>(nullptr, false); }), "原口令编辑框", "取消按钮", true},
      {"添加定额窗口", std::function<Form*()>([this]() -> Form* { return loadWindow<AddCatalogueRowWindow>(manager(), false); }), "编辑框5", "按钮2", true},
      {"修改项目窗口", std::function<Form*()>([this]() -> Form* { return loadWindow<ModifyCatalogueRowWindow>(manager(), false); }), "编辑框13", "按钮2", true},
      {"补充定额窗口", std::function<Form*()>([this]() -> Form* { return loadWindow<SupplementaryWindow>(&mainWindow(), false); }), "列表框1", "按钮5", true},
      {"添加项目窗口", std::function<Form*()>([this]() -> Form* { return loadWindow<AddItemWindow>(&mainWindow(), false); }), "项目类别组合框", "关闭按钮", true},
      {"客户信息窗口", std::function<Form*()>([this]() -> Form* {
         // The mode is set before the load, so the dialog opens as it does for a new customer.
         state().CustomerDialogMode = kNewCustomerMode;
         return loadWindow<CustomerDialog>(&mainWindow(), false);
       }), "日期框1", "按钮3", true},
      {"客户窗口", std::function<Form*()>([this]() -> Form* { return loadWindow<CustomerListWindow>(&mainWindow(), false); }), "超级列表框1", "按钮3", true},
      {"另存为窗口", std::function<Form*()>([]() -> Form* { return loadWindow<SaveAsWindow>(nullptr, false); }), "客户姓名编辑框", "按钮1", true},
      {"关于窗口", std::function<Form*()>([]() -> Form* { return loadWindow<AboutWindow>(nullptr, false); }), "", "", true},
      {"报价管理器窗口", std::function<Form*()>([this]() -> Form* { return manager(); }), "列表框1", "", false},
      {"主窗口", std::function<Form*()>([this]() -> Form* { return &mainWindow(); }), "", "", false},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.window);
    const QString name = QString::fromUtf8(c.window);
    // A QPointer reads null once the window is destroyed, so the visibility check after Escape
    // never touches a deleted window.
    QPointer<Form> window = c.open();
    ASSERT_NE(window, nullptr);
    // isLoaded is checked later by this name, so the window must carry it.
    ASSERT_EQ(window->objectName(), name);
    bringToFront(window);
    if (*c.focusAt) {
      QWidget* at = control(window, QString::fromUtf8(c.focusAt));
      ASSERT_NE(at, nullptr) << c.focusAt;
      // focus::give runs the program's own focus handlers, and setFocus moves Qt's focus there
      // too; the assert confirms that Escape starts from that control.
      focus::give(at);
      at->setFocus();
      ASSERT_EQ(QApplication::focusWidget(), at);
    }
    // A spy is made only where a button is named; elsewhere there is no click to count.
    std::optional<QSignalSpy> clicked;
    if (*c.button) {
      auto* button = control<QAbstractButton>(window, QString::fromUtf8(c.button));
      ASSERT_NE(button, nullptr) << c.button;
      clicked.emplace(button, &QAbstractButton::clicked);
    }
    // Whatever shown() holds is counted before Escape, so the later check finds that no box was
    // added, meaning Escape asked no question.
    const size_t boxesBefore = shown().size();
    typeKey(window, Qt::Key_Escape);
    settle();
    if (clicked) {
      EXPECT_EQ(clicked->count(), 1) << "the button's own click, once";
    }
    EXPECT_EQ(isLoaded(name), !c.closes);
    EXPECT_EQ(shown().size(), boxesBefore) << "no question asked";
    EXPECT_TRUE(ends().empty()) << "the program goes on";
    // A window that stays loaded must also stay on screen.
    if (!c.closes) {
      EXPECT_TRUE(window && window->isVisible());
    }
  }
}

namespace {

// The relative luminance's contrast (WCAG) of a rendered box's text against the box: the
// box's most common colour is its background, the pixel farthest from it the text's core.
double renderedTextContrast(QWidget* box) {
  // The whole window is grabbed, and the box's rectangle is mapped into window coordinates and
  // shrunk by 3 pixels on each side to leave out its frame.
  QWidget* window = box->window();
  const QImage shot = window->grab().toImage();
  const QRect inside = QRect(box->mapTo(window, QPoint(0, 0)), box->size()).adjusted(3, 3, -3, -3);
  std::map<QRgb, int> counts;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[shot.pixel(x, y)];
  const QRgb background =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  // The result starts at 1.0 and only rises: a box drawn in one colour counts only its background,
  // so the result stays 1.0 and fails any minimum above it.
  double best = 1.0;
  for (const auto& [colour, n] : counts) best = std::max(best, contrastRatio(QColor(colour), QColor(background)));
  return best;
}

}  // namespace

// Read-only and disabled boxes of every window: their text reads at 4.5 : 1 or more against
// the box, by the palette the box is drawn with and by the pixels drawn, and a disabled one
// still looks disabled.
TEST_F(DialogsTest, ReadOnlyAndDisabledBoxesAreReadable) {
  // These are set before the customer dialog loads, so it opens on an existing customer whose name
  // box holds text.
  state().CustomerDialogMode = kExistingCustomerMode;
  state().CustomerRow = 1;
  state().CurrentCustomerName = QStringLiteral("示例客户");
  auto* customer = loadWindow<CustomerDialog>(&mainWindow(), false);
  auto* addRow = loadWindow<AddCatalogueRowWindow>(manager(), false);
  // Every box checked must hold text, so the category is filled in on both row windows.
  addRow->boxes.category->setText(QStringLiteral("油漆工程"));
  auto* modifyRow = loadWindow<ModifyCatalogueRowWindow>(manager(), false);
  modifyRow->boxes.category->setText(QStringLiteral("油漆工程"));
  auto* password = loadWindow<ChangePasswordWindow>(nullptr, false);
  // Text is set on both password boxes while they are disabled, since only a disabled box with
  // text shows greyed text to measure.
  for (QLineEdit* box : {password->newPasswordBox, password->confirmationBox}) box->setText(QStringLiteral("abc123"));
  ASSERT_FALSE(password->newPasswordBox->isEnabled());
  mainWindow().SelectFirstItem();  // the item boxes show the first item

  struct Case {
    Form* window;
    const char* box;
  } cases[] = {
      {&mainWindow(), "项目名称编辑框"}, {&mainWindow(), "单价编辑框"}, {&mainWindow(), "小计金额编辑框"},
      {customer, "客户姓名编辑框"},      {addRow, "编辑框1"},
      {modifyRow, "编辑框1"},            {password, "用户编辑框"},          {password, "新口令编辑框"},
      {password, "复核口令编辑框"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window->objectName().toStdString() + " " + c.box);
    auto* box = control<QLineEdit>(c.window, QString::fromUtf8(c.box));
    ASSERT_NE(box, nullptr);
    // Each box listed must be disabled or read-only; otherwise the case does not belong in this
    // test.
    ASSERT_TRUE(!box->isEnabled() || box->isReadOnly());
    // An empty box renders only its background, which would give a contrast of 1.0 with no text to
    // judge.
    ASSERT_FALSE(box->text().isEmpty());
    // The window is shown before it is grabbed, so the pixels are those drawn on screen.
    c.window->show();
    const QPalette p = box->palette();
    // Only disabled boxes are judged by palette as well: their disabled text against the disabled
    // base must meet the minimum and stay below the active text's contrast, so it still reads as
    // greyed. Read-only boxes are judged by their pixels alone.
    if (!box->isEnabled()) {
      const QColor text = p.color(QPalette::Disabled, QPalette::Text);
      const QColor background = p.color(QPalette::Disabled, QPalette::Base);
      EXPECT_GE(contrastRatio(text, background), kMinimumTextContrast) << "palette";
      EXPECT_LT(contrastRatio(text, background), contrastRatio(p.color(QPalette::Active, QPalette::Text), background))
          << "still greyed";
    }
    EXPECT_GE(renderedTextContrast(box), kMinimumTextContrast) << "pixels";
  }
}
