// 主窗口: start-up layout, the cover picture, and editing a quote as a user does.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "customers/ui/customer_dialog.h"
#include "platform/files.h"
#include "platform/ui/display_box.h"
#include "platform/ui/window.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace tarvano;
using namespace tarvano::test;

namespace {

std::vector<QuoteRow> threeItems() {
  return {{QStringLiteral("铲除墙皮"), QStringLiteral("30"), {QStringLiteral("2")}, QStringLiteral("60")},
          {QStringLiteral("墙面乳胶漆"), QStringLiteral("25"), {QStringLiteral("10"), QStringLiteral("4")}, QStringLiteral("350")},
          {QStringLiteral("吊顶"), QStringLiteral("120"), {}, QStringLiteral("0")}};
}

QString cell(MainControls& w, int row, int column) { return w.binding().cell(row, column); }

// A key typed on the keyboard: through the window system to whatever control holds the focus.
void typeKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window->windowHandle(), key, modifiers);
}

QByteArray bytesOf(const QString& path) { return files::readFile(path).value_or(QByteArray()); }

}  // namespace

TEST(MainWindowLayout, CreatedGeometryFollowsTheScreen) {
  for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
    SCOPED_TRACE(screen.width());
    // The window leaves 30 pixels of the screen's height free; the cover lies 1 pixel in and
    // 33 down, 3 narrower and 100 lower than the window; the item group is 270 lower than the
    // screen and the list 45 lower than its group.
    const QRect window(0, 0, screen.width(), screen.height() - 30);
    Workspace ws(screen);
    MainControls& w = ws.controls();
    EXPECT_EQ(QRect(w.window.pos(), w.window.size()), window);
    EXPECT_EQ(w.cover->geometry(), QRect(1, 33, window.width() - 3, window.height() - 100));
    EXPECT_EQ(w.itemGroup->height(), screen.height() - 270);
    EXPECT_EQ(w.itemList->height(), screen.height() - 270 - 45);
  }
}

TEST(MainWindowLayout, StartsCoveredWithNothingOpen) {
  Workspace ws;
  MainControls& w = ws.controls();
  EXPECT_EQ(w.window.windowTitle(), QStringLiteral("TarvanoV2.0"));
  EXPECT_EQ(w.window.objectName(), QStringLiteral("主窗口"));
  EXPECT_FALSE(w.cover->pixmap().isNull()) << "logo.jpg is shown";
  // In front: the last child in stacking order among the window's own children.
  EXPECT_EQ(w.workArea->children().constLast(), w.cover);
  EXPECT_EQ(w.itemList->count(), 0);
  EXPECT_FALSE(w.binding().isOpen());
  for (int k = 1; k <= kPartBoxes; ++k) {
    EXPECT_TRUE(w.partBox(k)->isHidden()) << k;
    EXPECT_TRUE(w.partLabel(k)->isHidden()) << k;
  }
  // Names and captions that other windows, tests and tools find them by.
  EXPECT_EQ(control<QPushButton>(&w.window, QStringLiteral("全部计算按钮"))->text(), QStringLiteral("全部计算"));
  EXPECT_EQ(control<QPushButton>(&w.window, QStringLiteral("按钮7"))->text(), QStringLiteral("退出"));
  EXPECT_EQ(control<QRadioButton>(&w.window, QStringLiteral("单选框2"))->text(), QStringLiteral("中高级"));
  EXPECT_EQ(control<QLabel>(&w.window, QStringLiteral("标签3"))->text(), QStringLiteral("计量单位： "));
  EXPECT_EQ(w.partLabel(10)->objectName(), QStringLiteral("标签18"));
  EXPECT_EQ(w.partLabel(20)->objectName(), QStringLiteral("标签24"));
  EXPECT_TRUE(control<QLineEdit>(&w.window, QStringLiteral("单价编辑框"))->isEnabled() == false);
}

TEST(MainWindowLayout, AMissingCoverPictureLeavesAnEmptyCover) {
  Workspace ws;
  QFile::remove(ws.runDir().file(QStringLiteral("/logo.jpg")));
  ws.window().ShowCoverPicture();
  EXPECT_TRUE(ws.controls().cover->pixmap().isNull());
  EXPECT_EQ(ws.controls().workArea->children().constLast(), ws.controls().cover);
}

TEST(MainWindowLayout, LoadingTheMainWindowAgainRaisesTheOneThatExists) {
  Workspace ws;
  EXPECT_EQ(loadWindow<MainWindow>(nullptr, false), &ws.window());
}

TEST(QuoteEditing, RecalcSumsThePartBoxesAndPricesTheBoxedQuantity) {
  Workspace ws;
  MainControls& w = ws.controls();
  w.partBox(1)->setText(QStringLiteral("2"));
  w.partBox(2)->setText(QStringLiteral("1.5"));
  w.priceBox->setText(QStringLiteral("30"));
  ws.window().RecalcCurrentItem();
  EXPECT_EQ(w.totalQuantityBox->text(), QStringLiteral("3.5"));
  EXPECT_EQ(w.subtotalBox->text(), QStringLiteral("105"));
}

TEST(QuoteEditing, LeavingAPartBoxRecomputesAndHiddenBoxesCount) {
  Workspace ws;
  ws.openQuote(QStringLiteral("张三"), threeItems(), 5);
  MainControls& w = ws.controls();
  w.itemList->setCurrentRow(0);  // a user's selection: the handlers run
  ASSERT_EQ(w.binding().currentRow(), 1);
  w.partBox(19)->setText(QStringLiteral("3"));  // hidden: only five parts are shown
  typeInto(w.partBox(1), QStringLiteral("0"));  // "2" becomes "20"
  focus::give(w.partBox(2));                    // leaving the box recomputes
  EXPECT_EQ(w.totalQuantityBox->text(), QStringLiteral("23"));
  EXPECT_EQ(w.subtotalBox->text(), QStringLiteral("690"));
  // Leaving a box without a change still recomputes.
  w.totalQuantityBox->clear();
  focus::give(w.partBox(3));
  EXPECT_EQ(w.totalQuantityBox->text(), QStringLiteral("23"));
  // part21 has no box and never counts.
  ASSERT_TRUE(w.binding().setCell(1, quote_column::part(21), QStringLiteral("100")));
  ws.window().RecalcCurrentItem();
  EXPECT_EQ(w.totalQuantityBox->text(), QStringLiteral("23"));
}

TEST(QuoteEditing, SelectingAnotherEntryStoresTheTypedQuantities) {
  Workspace ws;
  ws.openQuote(QStringLiteral("张三"), threeItems());
  MainControls& w = ws.controls();
  w.itemList->setCurrentRow(0);
  typeInto(w.partBox(3), QStringLiteral("7"));
  click(w.itemList);  // the list takes the focus: the typed text is stored into row 1
  w.itemList->setCurrentRow(1);
  EXPECT_EQ(cell(w, 1, quote_column::part(3)), QStringLiteral("7"));
  EXPECT_EQ(cell(w, 1, quote_column::kSubtotal), QStringLiteral("270")) << "the recomputed subtotal went with it";
  EXPECT_EQ(w.binding().currentRow(), 2);
  EXPECT_EQ(w.nameBox->text(), QStringLiteral("墙面乳胶漆"));
  EXPECT_EQ(w.totalQuantityBox->text(), QStringLiteral("14"));
  EXPECT_EQ(w.subtotalBox->text(), QStringLiteral("350"));
}

TEST(QuoteEditing, DeleteAsksAndRemovesRowAndEntryTogether) {
  struct Case {
    const char* what;
    int selected;
    int answer;
    QStringList entriesAfter;
    int rowsAfter;
  } cases[] = {
      {"OK on the second entry", 1, kAnswerOk, {QStringLiteral("铲除墙皮"), QStringLiteral("吊顶")}, 2},
      {"Cancel", 1, kAnswerCancel, {QStringLiteral("铲除墙皮"), QStringLiteral("墙面乳胶漆"), QStringLiteral("吊顶")}, 3},
      {"OK with no selection", -1, kAnswerOk, {QStringLiteral("铲除墙皮"), QStringLiteral("墙面乳胶漆"), QStringLiteral("吊顶")}, 3},
  };
  for (const auto& c : cases) {
    Workspace ws;
    ws.openQuote(QStringLiteral("李四"), threeItems());
    MainControls& w = ws.controls();
    w.itemList->setCurrentRow(c.selected);
    if (c.selected < 0) w.itemList->clearSelection();
    MessageBoxes boxes({c.answer});
    click(w.deleteButton);
    ASSERT_EQ(boxes.shown().size(), 1u) << c.what;
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("确定删除记录？"));
    EXPECT_EQ(boxes.shown()[0].flags, 65);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("删除记录"));
    QStringList entries;
    for (int i = 0; i < w.itemList->count(); ++i) entries << w.itemList->item(i)->text();
    EXPECT_EQ(entries, c.entriesAfter) << c.what;
    EXPECT_EQ(w.binding().rowCount(), c.rowsAfter) << c.what;
    // Entry k − 1 still stands for row k.
    for (int i = 0; i < entries.size(); ++i) EXPECT_EQ(cell(w, i + 1, quote_column::kName), entries[i]) << c.what;
    EXPECT_TRUE(w.itemList->selectedItems().isEmpty() || c.answer != kAnswerOk || c.selected < 0) << c.what;
  }
}

TEST(QuoteEditing, CloseCurrentCustomerCoversTheWorkAreaAndClosesTheTable) {
  Workspace ws;
  ws.openQuote(QStringLiteral("王五"), threeItems());
  MainControls& w = ws.controls();
  w.itemList->setCurrentRow(1);
  typeInto(w.partBox(4), QStringLiteral("2"));
  click(w.exitButton);
  EXPECT_FALSE(w.binding().isOpen());
  EXPECT_EQ(w.workArea->children().constLast(), w.cover);
  EXPECT_FALSE(w.cover->pixmap().isNull());
  EXPECT_EQ(w.itemList->count(), 3) << "the list stays behind the cover";
  TableBinding reader;
  reader.setFile(QuoteTablePath(QStringLiteral("王五")));
  EXPECT_EQ(reader.cell(2, quote_column::part(4)), QStringLiteral("2")) << "the typed quantity was stored";
}

// The cover goes before a new customer is stored; one refused leaves no customer open.
TEST(QuoteEditing, ExitButtonWithNoCustomerStillCovers) {
  Workspace ws;
  MainControls& w = ws.controls();
  ws.window().HideCoverPicture();
  click(w.exitButton);
  EXPECT_EQ(w.workArea->children().constLast(), w.cover);
  EXPECT_FALSE(w.binding().isOpen());
}

// A person's mouse click on another entry, with the window active: Qt's own focus and
// selection events, in Qt's order, store the quantity typed for the item left.
TEST(QuoteEditing, AMouseClickOnAnotherEntryStoresTheTypedQuantity) {
  Workspace ws;
  ws.openQuote(QStringLiteral("张三"), threeItems());
  MainControls& w = ws.controls();
  w.window.show();
  QApplication::setActiveWindow(&w.window);
  w.itemList->setCurrentRow(0);
  typeInto(w.partBox(2), QStringLiteral("5"));
  const QRect second = w.itemList->visualItemRect(w.itemList->item(1));
  QTest::mouseClick(w.itemList->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(w.binding().cell(1, quote_column::part(2)), QStringLiteral("5"));
  EXPECT_EQ(w.binding().cell(1, quote_column::kSubtotal), QStringLiteral("210")) << "30 × (2 + 5)";
  EXPECT_EQ(w.binding().currentRow(), 2);
  EXPECT_EQ(w.nameBox->text(), QStringLiteral("墙面乳胶漆"));
  // A click on the empty space below the entries keeps the choice and the row.
  QTest::mouseClick(w.itemList->viewport(), Qt::LeftButton, {}, QPoint(10, w.itemList->viewport()->height() - 5));
  EXPECT_EQ(list_box::selectedIndex(w.itemList), 1);
  EXPECT_EQ(w.binding().currentRow(), 2);
}

// On the smallest screen the cover still hides every control of the work area.
TEST(MainWindowLayout, TheCoverHidesTheWorkAreaOnTheSmallestScreen) {
  Workspace ws({800, 600});
  MainControls& w = ws.controls();
  for (QWidget* c : w.workArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (c == w.cover || c == static_cast<QWidget*>(w.toolBar) || c == static_cast<QWidget*>(w.statusBar) || c->isHidden())
      continue;
    EXPECT_TRUE(w.cover->geometry().contains(c->geometry())) << c->objectName().toStdString();
  }
}

// With "logo.jpg" missing, the closed customer's items stay hidden under the empty cover.
TEST(MainWindowLayout, TheCoverHidesTheWorkAreaWithoutItsPicture) {
  Workspace ws;
  MainControls& w = ws.controls();
  ws.openQuote(QStringLiteral("张三"), threeItems(), 5);
  w.itemList->setCurrentRow(1);
  const QImage away = w.workArea->grab().toImage();

  QFile::remove(ws.runDir().file(QStringLiteral("/logo.jpg")));
  ws.window().CloseCurrentCustomer();
  ASSERT_TRUE(coverInFront(w));
  ASSERT_TRUE(w.cover->pixmap().isNull());
  const QImage covered = w.workArea->grab().toImage();
  EXPECT_NE(covered, away);
  // Nothing shows through: the cover is one colour from edge to edge.
  const QImage cover = covered.copy(w.cover->geometry());
  int differing = 0;
  for (int y = 0; y < cover.height(); ++y)
    for (int x = 0; x < cover.width(); ++x) differing += cover.pixel(x, y) != cover.pixel(0, 0);
  EXPECT_EQ(differing, 0);
}

TEST(DisplayBoxes, ContrastRatioOfKnownColours) {
  struct Case {
    QColor a, b;
    double ratio;
  } cases[] = {
      {Qt::black, Qt::white, 21.0},
      {Qt::white, Qt::black, 21.0},
      {QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77), 1.0},
      {QColor(0xbe, 0xbe, 0xbe), QColor(0xef, 0xef, 0xef), 1.6},  // a style's disabled grey
      {QColor(0x76, 0x76, 0x76), Qt::white, 4.5},
  };
  for (const Case& c : cases) EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.05) << c.a.name().toStdString();
}

// The item and total boxes stay disabled, look it, and their text reads well on the
// backgrounds a disabled box is drawn on.
TEST(DisplayBoxes, DisabledButReadable) {
  Workspace ws;
  for (const char* name : {"项目类别编辑框", "项目名称编辑框", "计量单位编辑框", "单价编辑框", "总数量编辑框",
                           "小计金额编辑框", "合计金额编辑框"}) {
    SCOPED_TRACE(name);
    auto* box = control<QLineEdit>(&ws.window(), QString::fromUtf8(name));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEnabled());
    const QPalette p = box->palette();
    const QColor text = p.color(QPalette::Disabled, QPalette::Text);
    for (auto role : {QPalette::Base, QPalette::Window}) {
      const QColor background = p.color(QPalette::Disabled, role);
      EXPECT_GE(contrastRatio(text, background), kMinimumTextContrast) << role;
      EXPECT_LT(contrastRatio(text, background), contrastRatio(p.color(QPalette::Active, QPalette::Text), background))
          << "still greyed";
    }
  }
}

// The longest name the part list's column holds, numbered as the twentieth of its kind,
// fits every part label of a 1024 × 768 screen, beside its box.
TEST(MainWindowLayout, TheLongestPartNameWithItsNumberFitsItsLabel) {
  Workspace ws({1024, 768});
  MainControls& w = ws.controls();
  TableBinding parts;
  parts.setFile(ProjectPartTablePath());
  const int bytes = parts.columnWidth(kProjectPartNameColumn);  // DataName
  ASSERT_GE(bytes, 2);
  const QString longest = QStringLiteral("儿童房（二层）北侧带飘窗的阳台区域及储物间").left(bytes / 2) + u"19";
  ASSERT_EQ(bytes / 2, 15) << "the pool of characters above is long enough";
  ws.window().LabelPartBoxes(QStringList(kPartBoxes, longest));
  for (int k = 1; k <= kPartBoxes; ++k) {
    SCOPED_TRACE(k);
    QLabel* label = w.partLabel(k);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(longest), label->contentsRect().width());
    EXPECT_LE(label->geometry().right(), w.partBox(k)->geometry().left());
    EXPECT_LE(w.partBox(k)->geometry().right(), w.partGroup->contentsRect().right());
  }
  EXPECT_LE(w.partGroup->geometry().right(), w.workArea->width());
}

// While the cover is in front nothing under it takes the keyboard. After 退出, Tab and
// Shift+Tab go round whatever may take the focus and Space and Enter wherever they land
// change nothing: no grade is chosen, the closed customer's master row and quote keep their
// bytes.
TEST(MainWindowLayout, NothingUnderTheCoverTakesTheKeyboard) {
  Workspace ws;
  MainControls& w = ws.controls();
  const QString customer = QStringLiteral("示例客户");  // row 1 of the shipped master table
  ws.openQuote(customer, threeItems());
  state().CustomerRow = 1;
  state().CustomerGrade = state().PriceGrade = QStringLiteral("中高级");
  ws.window().CheckGradeBox(QStringLiteral("中高级"));
  w.window.show();
  QApplication::setActiveWindow(&w.window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  // 退出 as a person reaches it from the keyboard.
  focus::give(w.exitButton);
  typeKey(&w.window, Qt::Key_Space);
  ASSERT_TRUE(coverInFront(w));
  ASSERT_FALSE(w.binding().isOpen());

  const QByteArray master = bytesOf(CustomerMasterTablePath());
  const QByteArray quote = bytesOf(QuoteTablePath(customer));
  ASSERT_FALSE(master.isEmpty());
  MessageBoxes boxes;  // 删除 under the cover would ask
  const auto underTheCover = [&w](QWidget* focused) {
    return focused && w.workArea->isAncestorOf(focused) && focused != w.cover &&
           !w.toolBar->isAncestorOf(focused) && !w.statusBar->isAncestorOf(focused);
  };
  for (const Qt::KeyboardModifiers direction : {Qt::NoModifier, Qt::ShiftModifier}) {
    for (int step = 0; step < 40; ++step) {
      typeKey(&w.window, Qt::Key_Tab, direction);
      QWidget* focused = QApplication::focusWidget();
      EXPECT_FALSE(underTheCover(focused)) << (focused ? focused->objectName().toStdString() : "") << " step " << step;
      typeKey(&w.window, Qt::Key_Space);
      typeKey(&w.window, Qt::Key_Return);
    }
  }
  settle();
  EXPECT_TRUE(coverInFront(w));
  EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].text.toStdString();
  EXPECT_EQ(bytesOf(CustomerMasterTablePath()), master) << "no grade written into the master row";
  EXPECT_EQ(bytesOf(QuoteTablePath(customer)), quote) << "the quote not re-priced";
  EXPECT_TRUE(w.gradeBoxes[1]->isChecked());
  EXPECT_EQ(state().CustomerGrade, QStringLiteral("中高级"));

  // The cover gone, the controls take the keyboard again, the display boxes still only show.
  ws.openQuote(customer, {});
  EXPECT_TRUE(w.gradeBoxes[2]->isEnabled());
  EXPECT_TRUE(w.exitButton->isEnabled());
  EXPECT_TRUE(w.partBox(1)->isEnabled());
  EXPECT_FALSE(w.priceBox->isEnabled());
}
