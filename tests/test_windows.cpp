// The window layer: loading, destroying, closing, focus moves and the real message box.
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "tests/support/ui_helpers.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvano;
using namespace tarvano::test;

namespace {

struct Counts {
  int created = 0, destroyed = 0, asked = 0;
};

class Probe : public Form {
 public:
  explicit Probe(QWidget* parent) : Form(parent) {}
  static inline Counts* counts = nullptr;
  static inline bool allowClose = true;
  void created() override { ++counts->created; }
  bool mayClose() override {
    ++counts->asked;
    return allowClose;
  }
  void aboutToBeDestroyed() override { ++counts->destroyed; }
};

class ChildProbe : public Probe {
 public:
  using Probe::Probe;
  static inline Counts* childCounts = nullptr;
  void created() override { ++childCounts->created; }
  void aboutToBeDestroyed() override { ++childCounts->destroyed; }
};

}  // namespace

TEST(Windows, OneInstancePerNameAndOneDestroyHandler) {
  Counts counts;
  Probe::counts = &counts;
  auto* a = loadWindow<Probe>(nullptr, false, QStringLiteral("甲窗口"));
  EXPECT_EQ(loadWindow<Probe>(nullptr, false, QStringLiteral("甲窗口")), a);
  EXPECT_EQ(counts.created, 1);
  EXPECT_TRUE(isLoaded(QStringLiteral("甲窗口")));
  destroyWindow(a);
  destroyWindow(a);
  EXPECT_EQ(counts.destroyed, 1);
  EXPECT_EQ(counts.asked, 0) << "destroying asks nothing";
  EXPECT_FALSE(isLoaded(QStringLiteral("甲窗口")));
  settle();
}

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
  for (const bool allow : {false, true}) {
    Counts counts;
    Probe::counts = &counts;
    Probe::allowClose = allow;
    auto* w = loadWindow<Probe>(nullptr, false, QStringLiteral("乙窗口"));
    w->close();
    EXPECT_EQ(counts.asked, 1) << allow;
    EXPECT_EQ(counts.destroyed, allow ? 1 : 0) << allow;
    EXPECT_EQ(isLoaded(QStringLiteral("乙窗口")), !allow) << allow;
    if (!allow) destroyWindow(w);
    settle();
  }
  Probe::allowClose = true;
}

TEST(Windows, ABlockingLoadReturnsWhenTheWindowIsGone) {
  Counts counts;
  Probe::counts = &counts;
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
  focus::give(a);
  calls.clear();
  focus::give(b);
  EXPECT_EQ(calls, (QStringList{QStringLiteral("a lost"), QStringLiteral("b got")}));
  QApplication::setActiveWindow(&window);  // Qt's own focus events arrive now
  settle();
  focus::give(b);  // already there: nothing
  EXPECT_EQ(calls.size(), 2);
}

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
    for (const bool escape : {false, true}) {
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      std::vector<QMessageBox::StandardButton> buttons;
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
      std::sort(buttons.begin(), buttons.end());
      auto want = c.buttons;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(buttons, want) << c.flags;
    }
  }
}
