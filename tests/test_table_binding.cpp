// The table binding: current row, bound boxes that store typed texts when the row changes
// or the table closes, and the rules for rows and tables that are not there.
#include "platform/table_binding.h"
#include "platform/ui/bound_line_edit.h"
#include "platform/ui/table_grid_model.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tarvano {
namespace {

// A box as the user sees it: `text` is what it holds; typing changes it.
struct FakeBox : BoundBox {
  QString text;
  int shows = 0;
  QString boxText() const override { return text; }
  void showText(const QString& t) override {
    text = t;
    ++shows;
  }
};

class BindingTest : public ::testing::Test {
 protected:
  // A table "items" with rows (name, unit, note): ("row1", "u1", "n1") … ("row3", "u3", "n3").
  void SetUp() override {
    path_ = dir_.path() + QStringLiteral("/items.edb");
    ASSERT_TRUE(tables::createTable(path_, {{"name", tables::kText, 20}, {"unit", tables::kText, 4}, {"note", tables::kMemo, 0}}));
    auto t = tables::openTable(path_);
    for (int r = 1; r <= 3; ++r) {
      ASSERT_TRUE(t->appendRow());
      t->setCell(r, 1, QStringLiteral("row%1").arg(r));
      t->setCell(r, 2, QStringLiteral("u%1").arg(r));
      t->setCell(r, 3, QStringLiteral("n%1").arg(r));
    }
  }

  void open() {
    binding_.bind(&name_, "name");
    binding_.bind(&note_, "note");
    binding_.setFile(path_);
  }

  QString stored(int row, int column) {
    tables::forgetFile(path_);  // what the disk holds
    return tables::openTable(path_)->cell(row, column);
  }

  QTemporaryDir dir_;
  QString path_;
  FakeBox name_, note_;
  TableBinding binding_;
};

TEST_F(BindingTest, OpenShowsTheFirstRow) {
  open();
  EXPECT_TRUE(binding_.isOpen());
  EXPECT_EQ(binding_.rowCount(), 3);
  EXPECT_EQ(binding_.columnCount(), 3);
  EXPECT_EQ(binding_.columnName(3), "note");
  EXPECT_EQ(binding_.columnOf("unit"), 2);
  EXPECT_EQ(binding_.currentRow(), 1);
  EXPECT_EQ(name_.text, "row1");
  EXPECT_EQ(note_.text, "n1");
}

TEST_F(BindingTest, TypedTextsAreStoredIntoTheRowLeftOnlyWhenChanged) {
  open();
  name_.text = "typed";
  EXPECT_EQ(binding_.cell(1, 1), "row1");  // not before the row changes
  binding_.move(1);
  EXPECT_EQ(binding_.cell(1, 1), "typed");
  EXPECT_EQ(binding_.cell(1, 3), "n1");
  EXPECT_EQ(name_.text, "row2");

  // A box that only shows the row never overwrites what the program writes into it.
  binding_.setCell(2, 1, "by program");
  binding_.setCell(2, 3, "note by program");
  EXPECT_EQ(name_.text, "row2");  // boxes keep showing their texts
  note_.text = "typed note";
  binding_.last();
  EXPECT_EQ(binding_.cell(2, 1), "by program");
  EXPECT_EQ(binding_.cell(2, 3), "typed note");
  EXPECT_EQ(stored(2, 3), "typed note");

  // Typed back to what was shown: nothing changed.
  name_.text = "other";
  name_.text = "row3";
  binding_.setCell(3, 1, "program again");
  binding_.goTo(1);
  EXPECT_EQ(binding_.cell(3, 1), "program again");
}

TEST_F(BindingTest, EveryWayOfChangingTheRowStoresFirst) {
  const QString other = dir_.path() + QStringLiteral("/other.edb");
  ASSERT_TRUE(tables::createTable(other, {{"name", tables::kText, 20}}));
  struct Case {
    const char* name;
    std::function<void()> go;
  } cases[] = {
      {"first", [&] { binding_.first(); }},
      {"last", [&] { binding_.last(); }},
      {"goTo", [&] { binding_.goTo(3); }},
      {"move", [&] { binding_.move(-1); }},
      {"goTo same row", [&] { binding_.goTo(2); }},
      {"close", [&] { binding_.setFile(QString()); }},
      {"reopen", [&] { binding_.setFile(path_); }},
      {"other table", [&] { binding_.setFile(other); }},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    binding_.setFile(path_);
    binding_.goTo(2);
    const QString typed = QStringLiteral("via ") + c.name;
    name_.text = typed;
    c.go();
    EXPECT_EQ(stored(2, 1), typed);
  }
}

TEST_F(BindingTest, ReopenRereadsAndShowsTheFirstRow) {
  open();
  binding_.goTo(3);
  note_.text = "typed";
  binding_.setFile(path_);
  EXPECT_EQ(binding_.currentRow(), 1);
  EXPECT_EQ(note_.text, "n1");
  EXPECT_EQ(binding_.cell(3, 3), "typed");
}

TEST_F(BindingTest, MoveOneAndBackReturnsAlsoFromTheEnds) {
  open();
  for (int start : {1, 2, 3}) {
    for (int by : {1, -1}) {
      binding_.goTo(start);
      binding_.move(by);
      binding_.move(-by);
      EXPECT_EQ(binding_.currentRow(), start) << start << " by " << by;
      EXPECT_EQ(name_.text, QStringLiteral("row%1").arg(start));
    }
  }
  // Past the last row no row is current: the boxes are empty and typing there stores nothing.
  binding_.last();
  binding_.move(1);
  EXPECT_EQ(binding_.currentRow(), 4);
  EXPECT_EQ(name_.text, QString());
  name_.text = "nowhere";
  binding_.move(5);
  EXPECT_EQ(binding_.currentRow(), 4);
  binding_.move(-1);
  EXPECT_EQ(binding_.currentRow(), 3);
  binding_.first();
  binding_.move(-3);
  EXPECT_EQ(binding_.currentRow(), 0);
  binding_.move(1);
  EXPECT_EQ(binding_.currentRow(), 1);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(binding_.cell(r, 1), QStringLiteral("row%1").arg(r));
  EXPECT_EQ(binding_.rowCount(), 3);
}

TEST_F(BindingTest, RowsOutsideTheTableNameNoRow) {
  open();
  binding_.goTo(2);
  name_.text = "typed";
  for (int row : {0, -1, 4, 100}) {
    binding_.goTo(row);
    EXPECT_EQ(binding_.currentRow(), 2);
    EXPECT_EQ(binding_.cell(row, 1), QString());
    binding_.setCell(row, 1, "x");
    EXPECT_FALSE(binding_.deleteRows(row, 1));
  }
  EXPECT_EQ(name_.text, "typed");  // nothing moved, nothing stored yet
  EXPECT_EQ(binding_.cell(2, 1), "row2");
  EXPECT_EQ(binding_.cell(1, 9), QString());
  EXPECT_EQ(binding_.rowCount(), 3);
}

TEST_F(BindingTest, NoTableMeansNoRowsAndNoWrites) {
  ::testing::internal::CaptureStderr();
  binding_.bind(&name_, "name");
  binding_.setFile(dir_.path() + "/missing.edb");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("missing.edb"), std::string::npos);
  EXPECT_FALSE(binding_.isOpen());
  EXPECT_EQ(binding_.rowCount(), 0);
  EXPECT_EQ(binding_.columnCount(), 0);
  EXPECT_EQ(binding_.cell(1, 1), QString());
  name_.text = "typed meanwhile";
  binding_.setCell(1, 1, "x");
  binding_.insertRows(1, 1);
  binding_.first();
  binding_.last();
  binding_.move(1);
  binding_.goTo(1);
  EXPECT_EQ(binding_.currentRow(), 0);
  EXPECT_EQ(binding_.rowCount(), 0);
  EXPECT_FALSE(binding_.deleteRows(1, 1));
  binding_.setFile(path_);  // the typed text is never stored anywhere
  EXPECT_EQ(binding_.cell(1, 1), "row1");
  EXPECT_EQ(name_.text, "row1");
  // A box bound to a column the table lacks shows "" and stores nothing.
  FakeBox stray;
  binding_.bind(&stray, "nope");
  stray.text = "typed";
  binding_.move(1);
  EXPECT_EQ(stray.text, QString());
}

TEST_F(BindingTest, OnlyAnAppendInserts) {
  open();
  binding_.insertRows(1, 1);
  binding_.insertRows(4, 2);
  binding_.insertRows(5, 1);
  EXPECT_EQ(binding_.rowCount(), 3);
  binding_.insertRows(4, 1);
  ASSERT_EQ(binding_.rowCount(), 4);
  EXPECT_EQ(binding_.currentRow(), 1);
  binding_.setCell(4, 1, "new");
  EXPECT_EQ(stored(4, 1), "new");
  EXPECT_EQ(stored(4, 3), QString());
}

TEST_F(BindingTest, AppendWhilePastTheEndKeepsNoRowCurrent) {
  open();
  binding_.last();
  binding_.move(1);
  name_.text = "typed past the end";
  binding_.insertRows(4, 1);
  EXPECT_EQ(binding_.currentRow(), 5);
  binding_.move(-1);
  EXPECT_EQ(binding_.cell(4, 1), QString());
}

TEST_F(BindingTest, DeletingTheCurrentRowDropsItsTypedTexts) {
  open();
  binding_.goTo(2);
  name_.text = "typed for row 2";
  EXPECT_TRUE(binding_.deleteRows(2, 1));
  EXPECT_EQ(binding_.rowCount(), 2);
  EXPECT_EQ(binding_.currentRow(), 2);  // the row that moved up
  EXPECT_EQ(name_.text, "row3");
  binding_.first();
  EXPECT_EQ(binding_.cell(2, 1), "row3");

  // The last row: its predecessor becomes current.
  binding_.last();
  EXPECT_TRUE(binding_.deleteRows(2, 1));
  EXPECT_EQ(binding_.currentRow(), 1);
  EXPECT_EQ(name_.text, "row1");

  // A row before the current one: the current row stays the same row, typed text and all.
  binding_.insertRows(2, 1);
  binding_.setCell(2, 1, "second");
  binding_.goTo(2);
  name_.text = "typed second";
  EXPECT_TRUE(binding_.deleteRows(1, 1));
  EXPECT_EQ(binding_.currentRow(), 1);
  binding_.setFile(QString());
  EXPECT_EQ(stored(1, 1), "typed second");
  EXPECT_FALSE(binding_.deleteRows(1, 1));
}

TEST_F(BindingTest, SeveralBindingsOnOneFileSeeEachOthersWrites) {
  open();
  TableBinding other;
  FakeBox otherName;
  other.bind(&otherName, "name");
  other.setFile(path_);
  binding_.setCell(1, 1, "from first");
  EXPECT_EQ(other.cell(1, 1), "from first");
  otherName.text = "typed in other";
  other.setFile(QString());
  TableBinding third;
  third.setFile(path_);
  EXPECT_EQ(third.cell(1, 1), "typed in other");
  EXPECT_EQ(binding_.cell(1, 1), "typed in other");
  other.setFile(path_);
  other.last();
  EXPECT_TRUE(third.deleteRows(3, 1));
  other.move(1);  // its row is gone: it stops past the new end
  EXPECT_EQ(other.currentRow(), 3);
}

TEST_F(BindingTest, TheListenerHearsOfRowAndCellChanges) {
  int calls = 0;
  binding_.setChangeListener([&] { ++calls; });
  open();
  EXPECT_EQ(calls, 1);
  binding_.move(1);
  binding_.setCell(1, 1, "x");
  binding_.insertRows(4, 1);
  EXPECT_TRUE(binding_.deleteRows(4, 1));
  EXPECT_EQ(calls, 5);
  binding_.goTo(9);
  binding_.insertRows(9, 1);
  EXPECT_EQ(calls, 5);
}

TEST_F(BindingTest, BoxesAndBindingsMayGoInEitherOrder) {
  auto box = std::make_unique<FakeBox>();
  {
    TableBinding shortLived;
    shortLived.bind(box.get(), "name");
    shortLived.setFile(path_);
  }
  box.reset();  // would touch the binding if it still thought itself bound
  open();
  {
    FakeBox gone;
    binding_.bind(&gone, "unit");
  }
  binding_.move(1);
  EXPECT_EQ(name_.text, "row2");
}

TEST_F(BindingTest, EditBoxAdaptersCountTheProgramsWritesAsChanges) {
  QLineEdit line;
  QPlainTextEdit plain;
  BoundLineEdit boundLine(&line);
  BoundPlainTextEdit boundPlain(&plain);
  binding_.bind(&boundLine, "unit");
  binding_.bind(&boundPlain, "note");
  binding_.setFile(path_);
  EXPECT_EQ(line.text(), "u1");
  EXPECT_EQ(plain.toPlainText(), "n1");
  line.setText("米");
  plain.setPlainText("两行\n说明");
  binding_.move(1);
  EXPECT_EQ(line.text(), "u2");
  EXPECT_EQ(binding_.cell(1, 2), "米");
  EXPECT_EQ(binding_.cell(1, 3), "两行\n说明");
  binding_.move(1);
  EXPECT_EQ(binding_.cell(2, 2), "u2");
}

TEST_F(BindingTest, TheGridShowsAllRowsEditsInPlaceAndFollowsTheCurrentRow) {
  open();
  TableGridModel model(&binding_);
  QTableView view;
  model.attach(&view);
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "unit");
  EXPECT_EQ(model.data(model.index(2, 0)).toString(), "row3");
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model.setData(model.index(1, 1), "套"));
  EXPECT_EQ(binding_.cell(2, 2), "套");

  binding_.goTo(3);
  EXPECT_EQ(view.currentIndex().row(), 2);
  view.setCurrentIndex(model.index(1, 0));  // the user picks a row
  EXPECT_EQ(binding_.currentRow(), 2);
  EXPECT_EQ(name_.text, "row2");
  binding_.insertRows(4, 1);
  EXPECT_EQ(model.rowCount(), 4);
  binding_.setFile(QString());
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace tarvano
