// Writes the disk refuses (full, or a file that may not grow), as the windows meet them: the
// user is told in a message box, what was typed stays where it was typed, and the files stay
// as they were. With room again the same action goes through.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "catalogue/catalogue_items.h"
#include "catalogue/supplementary_items.h"
#include "catalogue/ui/add_item_window.h"
#include "catalogue/ui/catalogue_manager_window.h"
#include "catalogue/ui/catalogue_row_windows.h"
#include "catalogue/ui/supplementary_window.h"
#include "customers/customer_master.h"
#include "customers/quote_templates.h"
#include "customers/ui/customer_dialog.h"
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/quote_roads.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tarvano;
using namespace tarvano::test;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kCustomer = S("张三");
const QString kGrade = S("中高级");

std::vector<QuoteRow> twoItems() {
  return {{S("铲除墙皮"), S("30"), {S("2")}, S("60")}, {S("墙面乳胶漆"), S("25"), {S("10"), S("4")}, S("350")}};
}

// A table and its companion as the disk holds them.
QByteArray bytesOf(const QString& tablePath) {
  return files::readFile(tablePath).value_or(QByteArray()) +
         files::readFile(tables::memoPathFor(tablePath)).value_or(QByteArray());
}

// A user's choice in a combo box by the keyboard: Down from the entry before.
void chooseByKeys(QComboBox* box, int index) {
  box->setFocus();
  while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
}

QString quotePath() { return QuoteTablePath(kCustomer); }

// 主窗口 on a customer's quote of two items, with the price list of its grade.
void openCustomer(Workspace& ws) {
  writeCategories({S("泥工"), S("油漆")});
  writePriceList(kGrade, {{S("铺地砖"), S("平米"), S("80"), S("水泥砂浆铺贴"), S("泥工")},
                          {S("刷乳胶漆"), S("平米"), S("25"), S("两遍面漆"), S("油漆")}});
  state().PriceGrade = state().CustomerGrade = kGrade;
  ws.openQuote(kCustomer, twoItems());
}

class RefusedWrites : public ::testing::Test {
 protected:
  RefusedWrites() { openCustomer(ws); }
  ~RefusedWrites() override { closeWindows(); }

  void closeWindows() {
    for (const QString& name : {S("报价管理器窗口"), S("补充定额窗口"), S("添加项目窗口")})
      if (Form* f = loadedWindow(name)) destroyWindow(f);
    settle();
  }

  MainControls& w() { return ws.controls(); }

  // 报价管理器窗口 as a sign-in loads it, on the grade's price list.
  CatalogueManagerWindow* openManager() {
    auto* m = loadWindow<CatalogueManagerWindow>(nullptr, false);
    chooseByKeys(control<QComboBox>(m, S("组合框1")), int(Grades().indexOf(kGrade)));
    return m;
  }

  // Runs `act` and what it queued while every write fails, answering every message box
  // with OK.
  std::vector<MessageRecord> refused(const std::function<void()>& act) {
    MessageBoxes boxes;
    {
      const FileSizeLimit full(1);
      act();
      settle();
    }
    return boxes.shown();
  }

  Workspace ws;
};

void expectToldOnce(const std::vector<MessageRecord>& shown, const QString& text) {
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, text);
  EXPECT_EQ(shown[0].flags, kMbError);
  EXPECT_EQ(shown[0].title, S("警告！"));
}

}  // namespace

// Every window that adds a row, and 修改项目窗口 storing its boxes: the table holds what it held
// before, the window stays open with what was typed, and with room again the row goes in.
TEST_F(RefusedWrites, AnAddOrAStoreThatTheTableRefusesIsToldAndKeepsWhatWasTyped) {
  struct Case {
    const char* what;
    QString table;                        // the file the window writes
    std::function<void()> open;           // opens the window and types into it
    std::function<void()> confirm;        // the user's confirmation
    QString message;
    std::function<void()> expectKept;     // what was typed is still there
    std::function<bool()> wentIn;         // after the confirmation with room again
  };
  const QString priceList = PriceListPath(kGrade);
  const auto manager = [] { return loadedWindow<CatalogueManagerWindow>(); };
  const auto addRow = [] { return loadedWindow<AddCatalogueRowWindow>(); };
  const auto modifyRow = [] { return loadedWindow<ModifyCatalogueRowWindow>(); };
  const auto supplementary = [] { return loadedWindow<SupplementaryWindow>(); };
  const auto picker = [] { return loadedWindow<AddItemWindow>(); };
  const Case cases[] = {
      {"添加 in 报价管理器窗口", priceList,
       [&] {
         openManager()->addAction->trigger();
         typeInto(control<QLineEdit>(addRow(), S("编辑框3")), S("美缝"));
         typeInto(control<QLineEdit>(addRow(), S("编辑框4")), S("12"));
       },
       [&] { click(control<QPushButton>(addRow(), S("按钮1"))); },
       S("无法写入数据库（磁盘已满或不可写），项目未添加！"),
       [&] {
         ASSERT_NE(addRow(), nullptr);
         EXPECT_EQ(control<QLineEdit>(addRow(), S("编辑框3"))->text(), S("美缝"));
         EXPECT_EQ(manager()->grid->model()->rowCount(), 2);
       },
       [&] { return tableRow(priceList, 3)[price_column::kName - 1] == S("美缝"); }},
      {"确定 in 修改项目窗口", priceList,
       [&] {
         openManager();
         state().CatalogueRow = 2;
         manager()->modifyAction->trigger();
         control<QLineEdit>(modifyRow(), S("编辑框12"))->setText(S("28"));
       },
       [&] { click(control<QPushButton>(modifyRow(), S("按钮1"))); },
       S("无法写入数据库（磁盘已满或不可写），修改未保存！"),
       [&] {
         ASSERT_NE(modifyRow(), nullptr);
         EXPECT_EQ(control<QLineEdit>(modifyRow(), S("编辑框12"))->text(), S("28"));
       },
       [&] { return tableRow(priceList, 2)[price_column::kPrice - 1] == S("28"); }},
      {"保存 in 补充定额窗口", SupplementaryTablePath(),
       [&] {
         click(control<QPushButton>(&w().window, S("添加补充项目按钮")));
         typeInto(supplementary()->nameBox, S("垃圾外运"));
       },
       [&] { click(supplementary()->saveButton); },
       S("无法写入补充定额（磁盘已满或不可写），项目未保存！"),
       [&] {
         EXPECT_EQ(supplementary()->nameBox->text(), S("垃圾外运"));
         EXPECT_EQ(supplementary()->list->count(), tableRowCount(SupplementaryTablePath()));
       },
       [&] { return tableRow(SupplementaryTablePath(), 5)[price_column::kName - 1] == S("垃圾外运"); }},
      {"添加 in 补充定额窗口", quotePath(),
       [&] {
         click(control<QPushButton>(&w().window, S("添加补充项目按钮")));
         clickEntry(supplementary()->list, 0);
       },
       [&] { click(supplementary()->addButton); },
       S("无法写入报价文件（磁盘已满或不可写），项目未添加！"),
       [&] { EXPECT_EQ(w().itemList->count(), 2) << "no entry without its row"; },
       [&] { return tableRowCount(quotePath()) == 3 && w().itemList->count() == 3; }},
      {"添加 in 添加项目窗口", quotePath(),
       [&] {
         click(w().addItemButton);
         picker()->categoryBox->setCurrentIndex(0);
         clickEntry(picker()->itemNames, 0);
       },
       [&] { click(picker()->addButton); },
       S("无法写入报价文件（磁盘已满或不可写），项目未添加！"),
       [&] { EXPECT_EQ(w().itemList->count(), 2) << "no entry without its row"; },
       [&] { return tableRowCount(quotePath()) == 3 && w().itemList->count() == 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    const QByteArray before = bytesOf(c.table);
    expectToldOnce(refused(c.confirm), c.message);
    EXPECT_EQ(bytesOf(c.table), before);
    c.expectKept();
    if (HasFatalFailure()) return;

    MessageBoxes none;
    c.confirm();
    settle();
    EXPECT_TRUE(none.shown().empty());
    EXPECT_TRUE(c.wentIn()) << "with room again it goes in";
    closeWindows();
    ws.openQuote(kCustomer, twoItems());
  }
}

// A quantity typed into a part box, and whatever would store it next: the table keeps what it
// held, the box keeps the quantity, the item stays the current one, and the user hears of it
// once. With room again the same action stores it.
TEST(RefusedQuoteWrites, ATypedQuantityStaysTypedAndIsTold) {
  struct Case {
    const char* what;
    std::function<void(MainControls&)> act;
  } cases[] = {
      {"a click on another entry",
       [](MainControls& w) {
         QTest::mouseClick(w.itemList->viewport(), Qt::LeftButton, {},
                           w.itemList->visualItemRect(w.itemList->item(1)).center());
       }},
      {"全部计算", [](MainControls& w) { click(w.computeAllButton); }},
      {"Enter in the part box", [](MainControls& w) { pressEnter(w.partBox(3)); }},
      {"退出", [](MainControls& w) { click(w.exitButton); }},
      {"文件>新建", [](MainControls& w) { w.newCustomerAction->trigger(); }},
      {"a grade", [](MainControls& w) { click(w.gradeBoxes[0]); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace ws;
    openCustomer(ws);
    MainControls& w = ws.controls();
    w.window.show();
    QApplication::setActiveWindow(&w.window);
    list_box::select(w.itemList, 0);
    typeInto(w.partBox(3), S("7"));
    const QByteArray before = bytesOf(quotePath());

    MessageBoxes boxes;
    {
      const FileSizeLimit full(1);
      c.act(w);
    }
    settle();
    expectToldOnce(boxes.shown(), S("无法写入报价文件（磁盘已满或不可写），输入的内容未保存！"));
    EXPECT_EQ(bytesOf(quotePath()), before);
    EXPECT_EQ(w.partBox(3)->text(), S("7"));
    EXPECT_TRUE(w.binding().isOpen());
    EXPECT_EQ(w.binding().currentRow(), 1);
    EXPECT_EQ(list_box::selectedIndex(w.itemList), 0);
    EXPECT_EQ(state().PriceGrade, kGrade);
    EXPECT_FALSE(coverInFront(w));
    EXPECT_EQ(loadedWindow<CustomerDialog>(), nullptr);

    c.act(w);
    settle();
    EXPECT_EQ(boxes.shown().size(), 1u) << "nothing more to tell";
    EXPECT_EQ(tableRow(quotePath(), 1)[quote_column::part(3) - 1], S("7")) << "stored with room again";
    destroyLoadedWindow<CustomerDialog>();
  }
}

// A grade chosen while the quote cannot be re-priced: the user hears that the prices are not
// all new, and the quote is not totalled from them.
TEST_F(RefusedWrites, AGradeTheQuoteCannotTakeIsTold) {
  writePriceList(S("中级"), {{S("铲除墙皮"), S("平米"), S("20"), {}, S("泥工")}});
  const QByteArray before = bytesOf(quotePath());
  const std::vector<MessageRecord> shown = refused([&] { click(w().gradeBoxes[0]); });
  expectToldOnce(shown, S("无法写入报价文件（磁盘已满或不可写），价格未全部更新！"));
  EXPECT_EQ(bytesOf(quotePath()), before);
  EXPECT_EQ(tableRow(quotePath(), 1)[quote_column::kPrice - 1], S("30"));
}

// A grid edit the price list refuses: the user is told once the editor has closed, and the
// cell shows its old text again.
TEST_F(RefusedWrites, AGridEditTheListRefusesIsToldAndShowsTheOldText) {
  QTableView* grid = openManager()->grid;
  const QByteArray before = bytesOf(PriceListPath(kGrade));
  const QModelIndex price = grid->model()->index(0, price_column::kPrice - 1);
  const std::vector<MessageRecord> shown = refused([&] {
    grid->setCurrentIndex(price);
    grid->edit(price);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typeInto(editor, S("99"));
    pressEnter(editor);
  });
  expectToldOnce(shown, S("无法写入数据库（磁盘已满或不可写），修改未保存！"));
  EXPECT_EQ(grid->model()->data(price).toString(), S("80"));
  EXPECT_EQ(bytesOf(PriceListPath(kGrade)), before);
}

// 删除 in 主窗口 answered with OK while the quote cannot be written: the entry stays with its row.
TEST_F(RefusedWrites, ADeleteTheQuoteRefusesKeepsTheEntryAndItsRow) {
  list_box::select(w().itemList, 1);
  const std::vector<MessageRecord> shown = refused([&] { click(w().deleteButton); });
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, S("无法写入报价文件（磁盘已满或不可写），项目未删除！"));
  EXPECT_EQ(w().itemList->count(), 2);
  EXPECT_EQ(tableRowCount(quotePath()), 2);
}
