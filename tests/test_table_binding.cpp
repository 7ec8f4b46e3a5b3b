// The table binding: current row, bound boxes that store typed texts when the row changes
// or the table closes, whole-row appends, writes the table refuses, and the rules for rows
// and tables that are not there.
#include "platform/table_binding.h"
#include "platform/ui/bound_line_edit.h"
#include "platform/ui/table_grid_model.h"
#include "tests/support/file_size_limit.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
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
    for (int r = 1; r <= 3; ++r)
      ASSERT_TRUE(t->appendRow({QStringLiteral("row%1").arg(r), QStringLiteral("u%1").arg(r), QStringLiteral("n%1").arg(r)}));
  }

  void open() {
    binding_.bind(&name_, "name");
    binding_.bind(&note_, "note");
    ASSERT_TRUE(binding_.setFile(path_));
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
  EXPECT_TRUE(binding_.move(1));
  EXPECT_EQ(binding_.cell(1, 1), "typed");
  EXPECT_EQ(binding_.cell(1, 3), "n1");
  EXPECT_EQ(name_.text, "row2");

  // A box that only shows the row never overwrites what the program writes into it.
  EXPECT_TRUE(binding_.setCell(2, 1, "by program"));
  EXPECT_TRUE(binding_.setCell(2, 3, "note by program"));
  EXPECT_EQ(name_.text, "row2");  // boxes keep showing their texts
  note_.text = "typed note";
  EXPECT_TRUE(binding_.last());
  EXPECT_EQ(binding_.cell(2, 1), "by program");
  EXPECT_EQ(binding_.cell(2, 3), "typed note");
  EXPECT_EQ(stored(2, 3), "typed note");

  // Typed back to what was shown: nothing changed.
  name_.text = "other";
  name_.text = "row3";
  EXPECT_TRUE(binding_.setCell(3, 1, "program again"));
  EXPECT_TRUE(binding_.goTo(1));
  EXPECT_EQ(binding_.cell(3, 1), "program again");
}

TEST_F(BindingTest, EveryWayOfChangingTheRowStoresFirst) {
  const QString other = dir_.path() + QStringLiteral("/other.edb");
  ASSERT_TRUE(tables::createTable(other, {{"name", tables::kText, 20}}));
  struct Case {
    const char* name;
    std::function<bool()> go;
  } cases[] = {
      {"first", [&] { return binding_.first(); }},
      {"last", [&] { return binding_.last(); }},
      {"goTo", [&] { return binding_.goTo(3); }},
      {"move", [&] { return binding_.move(-1); }},
      {"goTo same row", [&] { return binding_.goTo(2); }},
      {"store now", [&] { return binding_.storeBoxes(); }},
      {"close", [&] { return binding_.setFile(QString()); }},
      {"reopen", [&] { return binding_.setFile(path_); }},
      {"other table", [&] { return binding_.setFile(other); }},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(binding_.setFile(path_));
    ASSERT_TRUE(binding_.goTo(2));
    const QString typed = QStringLiteral("via ") + c.name;
    name_.text = typed;
    EXPECT_TRUE(c.go());
    EXPECT_EQ(stored(2, 1), typed);
  }
}

TEST_F(BindingTest, ReopenRereadsAndShowsTheFirstRow) {
  open();
  ASSERT_TRUE(binding_.goTo(3));
  note_.text = "typed";
  EXPECT_TRUE(binding_.setFile(path_));
  EXPECT_EQ(binding_.currentRow(), 1);
  EXPECT_EQ(note_.text, "n1");
  EXPECT_EQ(binding_.cell(3, 3), "typed");
}

TEST_F(BindingTest, MoveOneAndBackReturnsAlsoFromTheEnds) {
  open();
  for (int start : {1, 2, 3}) {
    for (int by : {1, -1}) {
      ASSERT_TRUE(binding_.goTo(start));
      EXPECT_TRUE(binding_.move(by));
      EXPECT_TRUE(binding_.move(-by));
      EXPECT_EQ(binding_.currentRow(), start) << start << " by " << by;
      EXPECT_EQ(name_.text, QStringLiteral("row%1").arg(start));
    }
  }
  // Past the last row no row is current: the boxes are empty and typing there stores nothing.
  EXPECT_TRUE(binding_.last());
  EXPECT_TRUE(binding_.move(1));
  EXPECT_EQ(binding_.currentRow(), 4);
  EXPECT_EQ(name_.text, QString());
  name_.text = "nowhere";
  EXPECT_TRUE(binding_.move(5));
  EXPECT_EQ(binding_.currentRow(), 4);
  EXPECT_TRUE(binding_.move(-1));
  EXPECT_EQ(binding_.currentRow(), 3);
  EXPECT_TRUE(binding_.first());
  EXPECT_TRUE(binding_.move(-3));
  EXPECT_EQ(binding_.currentRow(), 0);
  EXPECT_TRUE(binding_.move(1));
  EXPECT_EQ(binding_.currentRow(), 1);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(binding_.cell(r, 1), QStringLiteral("row%1").arg(r));
  EXPECT_EQ(binding_.rowCount(), 3);
}

TEST_F(BindingTest, RowsOutsideTheTableNameNoRow) {
  open();
  ASSERT_TRUE(binding_.goTo(2));
  name_.text = "typed";
  for (int row : {0, -1, 4, 100}) {
    EXPECT_TRUE(binding_.goTo(row));  // nothing to do, so nothing failed
    EXPECT_EQ(binding_.currentRow(), 2);
    EXPECT_EQ(binding_.cell(row, 1), QString());
    EXPECT_FALSE(binding_.setCell(row, 1, "x"));
    EXPECT_FALSE(binding_.deleteRows(row, 1));
  }
  EXPECT_FALSE(binding_.setCell(2, 4, "x"));
  EXPECT_EQ(name_.text, "typed");  // nothing moved, nothing stored yet
  EXPECT_EQ(binding_.cell(2, 1), "row2");
  EXPECT_EQ(binding_.cell(1, 9), QString());
  EXPECT_EQ(binding_.rowCount(), 3);
}

TEST_F(BindingTest, NoTableMeansNoRowsAndNoWrites) {
  ::testing::internal::CaptureStderr();
  binding_.bind(&name_, "name");
  EXPECT_TRUE(binding_.setFile(dir_.path() + "/missing.edb"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("missing.edb"), std::string::npos);
  EXPECT_FALSE(binding_.isOpen());
  EXPECT_EQ(binding_.rowCount(), 0);
  EXPECT_EQ(binding_.columnCount(), 0);
  EXPECT_EQ(binding_.cell(1, 1), QString());
  name_.text = "typed meanwhile";
  EXPECT_FALSE(binding_.setCell(1, 1, "x"));
  EXPECT_FALSE(binding_.appendRow({"x"}));
  EXPECT_TRUE(binding_.first());
  EXPECT_TRUE(binding_.last());
  EXPECT_TRUE(binding_.move(1));
  EXPECT_TRUE(binding_.goTo(1));
  EXPECT_TRUE(binding_.storeBoxes());
  EXPECT_EQ(binding_.currentRow(), 0);
  EXPECT_EQ(binding_.rowCount(), 0);
  EXPECT_FALSE(binding_.deleteRows(1, 1));
  EXPECT_TRUE(binding_.setFile(path_));  // the typed text is never stored anywhere
  EXPECT_EQ(binding_.cell(1, 1), "row1");
  EXPECT_EQ(name_.text, "row1");
  // A box bound to a column the table lacks shows "" and stores nothing.
  FakeBox stray;
  binding_.bind(&stray, "nope");
  stray.text = "typed";
  EXPECT_TRUE(binding_.move(1));
  EXPECT_EQ(stray.text, QString());
}

// The row goes in with its cells in one write; the binding stays on its row and its boxes
// keep what they hold, typed texts included.
TEST_F(BindingTest, AnAppendedRowIsWholeAndLeavesTheCurrentRowAndTheBoxesAlone) {
  open();
  ASSERT_TRUE(binding_.goTo(2));
  name_.text = "typed for row 2";
  int calls = 0;
  binding_.setChangeListener([&] { ++calls; });
  ASSERT_TRUE(binding_.appendRow({"new", "u4", "long note of the new row"}));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(binding_.rowCount(), 4);
  EXPECT_EQ(binding_.currentRow(), 2);
  EXPECT_EQ(name_.text, "typed for row 2");
  EXPECT_EQ(note_.text, "n2");
  EXPECT_EQ(stored(4, 1), "new");
  EXPECT_EQ(stored(4, 2), "u4");
  EXPECT_EQ(stored(4, 3), "long note of the new row");
  EXPECT_EQ(stored(2, 1), "row2");  // an append stores no box
  EXPECT_TRUE(binding_.move(1));
  EXPECT_EQ(stored(2, 1), "typed for row 2");

  // Fewer cells leave the rest empty; cells past the last column are dropped.
  ASSERT_TRUE(binding_.appendRow(rowCells({{2, "u5"}})));
  ASSERT_TRUE(binding_.appendRow({"six", "u6", "n6", "no such column"}));
  EXPECT_EQ(binding_.rowCount(), 6);
  EXPECT_EQ(stored(5, 1), QString());
  EXPECT_EQ(stored(5, 2), "u5");
  EXPECT_EQ(stored(5, 3), QString());
  EXPECT_EQ(stored(6, 3), "n6");
}

TEST_F(BindingTest, RowCellsPutEachTextAtItsColumn) {
  EXPECT_EQ(rowCells({{3, "c"}, {1, "a"}}), (std::vector<QString>{"a", "", "c"}));
  EXPECT_EQ(rowCells({}), std::vector<QString>{});
}

TEST_F(BindingTest, AppendWhilePastTheEndKeepsNoRowCurrent) {
  open();
  ASSERT_TRUE(binding_.last());
  ASSERT_TRUE(binding_.move(1));
  name_.text = "typed past the end";
  ASSERT_TRUE(binding_.appendRow({}));
  EXPECT_EQ(binding_.currentRow(), 5);
  EXPECT_TRUE(binding_.move(-1));
  EXPECT_EQ(binding_.cell(4, 1), QString());
}

TEST_F(BindingTest, DeletingTheCurrentRowDropsItsTypedTexts) {
  open();
  ASSERT_TRUE(binding_.goTo(2));
  name_.text = "typed for row 2";
  EXPECT_TRUE(binding_.deleteRows(2, 1));
  EXPECT_EQ(binding_.rowCount(), 2);
  EXPECT_EQ(binding_.currentRow(), 2);  // the row that moved up
  EXPECT_EQ(name_.text, "row3");
  EXPECT_TRUE(binding_.first());
  EXPECT_EQ(binding_.cell(2, 1), "row3");

  // The last row: its predecessor becomes current.
  EXPECT_TRUE(binding_.last());
  EXPECT_TRUE(binding_.deleteRows(2, 1));
  EXPECT_EQ(binding_.currentRow(), 1);
  EXPECT_EQ(name_.text, "row1");

  // A row before the current one: the current row stays the same row, typed text and all.
  ASSERT_TRUE(binding_.appendRow({"second"}));
  ASSERT_TRUE(binding_.goTo(2));
  name_.text = "typed second";
  EXPECT_TRUE(binding_.deleteRows(1, 1));
  EXPECT_EQ(binding_.currentRow(), 1);
  EXPECT_TRUE(binding_.setFile(QString()));
  EXPECT_EQ(stored(1, 1), "typed second");
  EXPECT_FALSE(binding_.deleteRows(1, 1));
}

TEST_F(BindingTest, SeveralBindingsOnOneFileSeeEachOthersWrites) {
  open();
  TableBinding other;
  FakeBox otherName;
  other.bind(&otherName, "name");
  ASSERT_TRUE(other.setFile(path_));
  ASSERT_TRUE(binding_.setCell(1, 1, "from first"));
  EXPECT_EQ(other.cell(1, 1), "from first");
  otherName.text = "typed in other";
  EXPECT_TRUE(other.setFile(QString()));
  TableBinding third;
  ASSERT_TRUE(third.setFile(path_));
  EXPECT_EQ(third.cell(1, 1), "typed in other");
  EXPECT_EQ(binding_.cell(1, 1), "typed in other");
  ASSERT_TRUE(other.setFile(path_));
  ASSERT_TRUE(other.last());
  EXPECT_TRUE(third.deleteRows(3, 1));
  EXPECT_TRUE(other.move(1));  // its row is gone: it stops past the new end
  EXPECT_EQ(other.currentRow(), 3);
}

TEST_F(BindingTest, TheListenerHearsOfRowAndCellChanges) {
  int calls = 0;
  binding_.setChangeListener([&] { ++calls; });
  open();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(binding_.move(1));
  EXPECT_TRUE(binding_.setCell(1, 1, "x"));
  EXPECT_TRUE(binding_.appendRow({}));
  EXPECT_TRUE(binding_.deleteRows(4, 1));
  EXPECT_EQ(calls, 5);
  EXPECT_TRUE(binding_.goTo(9));
  EXPECT_FALSE(binding_.setCell(9, 1, "x"));
  EXPECT_TRUE(binding_.storeBoxes());  // nothing typed: nothing stored
  EXPECT_EQ(calls, 5);
  name_.text = "typed";
  EXPECT_TRUE(binding_.storeBoxes());
  EXPECT_EQ(calls, 6);
}

TEST_F(BindingTest, BoxesAndBindingsMayGoInEitherOrder) {
  auto box = std::make_unique<FakeBox>();
  {
    TableBinding shortLived;
    shortLived.bind(box.get(), "name");
    ASSERT_TRUE(shortLived.setFile(path_));
  }
  box.reset();  // would touch the binding if it still thought itself bound
  open();
  {
    FakeBox gone;
    binding_.bind(&gone, "unit");
  }
  EXPECT_TRUE(binding_.move(1));
  EXPECT_EQ(name_.text, "row2");
}

TEST_F(BindingTest, EditBoxAdaptersCountTheProgramsWritesAsChanges) {
  QLineEdit line;
  QPlainTextEdit plain;
  BoundLineEdit boundLine(&line);
  BoundPlainTextEdit boundPlain(&plain);
  binding_.bind(&boundLine, "unit");
  binding_.bind(&boundPlain, "note");
  ASSERT_TRUE(binding_.setFile(path_));
  EXPECT_EQ(line.text(), "u1");
  EXPECT_EQ(plain.toPlainText(), "n1");
  line.setText("米");
  plain.setPlainText("两行\n说明");
  EXPECT_TRUE(binding_.move(1));
  EXPECT_EQ(line.text(), "u2");
  EXPECT_EQ(binding_.cell(1, 2), "米");
  EXPECT_EQ(binding_.cell(1, 3), "两行\n说明");
  EXPECT_TRUE(binding_.move(1));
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

  ASSERT_TRUE(binding_.goTo(3));
  EXPECT_EQ(view.currentIndex().row(), 2);
  view.setCurrentIndex(model.index(1, 0));  // the user picks a row
  EXPECT_EQ(binding_.currentRow(), 2);
  EXPECT_EQ(name_.text, "row2");
  ASSERT_TRUE(binding_.appendRow({}));
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_TRUE(binding_.setFile(QString()));
  EXPECT_EQ(model.rowCount(), 0);
}

// A full disk, as far as the files can tell: every write fails.
class RefusedWrites : public BindingTest {
 protected:
  QByteArray disk() const {
    QFile table(path_), memo(tables::memoPathFor(path_));
    if (!table.open(QIODevice::ReadOnly) || !memo.open(QIODevice::ReadOnly)) return {};
    return table.readAll() + memo.readAll();
  }
};

TEST_F(RefusedWrites, ChangeNothingAndSaySo) {
  open();
  const QByteArray before = disk();
  int calls = 0;
  binding_.setChangeListener([&] { ++calls; });
  {
    const test::FileSizeLimit full(1);
    EXPECT_FALSE(binding_.setCell(2, 1, "refused"));
    EXPECT_FALSE(binding_.setCell(2, 3, "refused note"));
    EXPECT_FALSE(binding_.appendRow({"refused row", "u", "n"}));
    EXPECT_FALSE(binding_.deleteRows(3, 1));
  }
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(binding_.rowCount(), 3);
  EXPECT_EQ(binding_.cell(2, 1), "row2");
  EXPECT_EQ(binding_.cell(2, 3), "n2");
  EXPECT_EQ(disk(), before);
}

// Whatever asked for the store, a refused box keeps its text and still counts as changed,
// and a move does not happen; the next store, with room again, puts the text in.
TEST_F(RefusedWrites, ABoxWhoseStoreIsRefusedKeepsItsTextAndNothingMoves) {
  struct Case {
    const char* name;
    std::function<bool(TableBinding&)> go;
  } cases[] = {
      {"first", [](TableBinding& b) { return b.first(); }},
      {"last", [](TableBinding& b) { return b.last(); }},
      {"goTo", [](TableBinding& b) { return b.goTo(3); }},
      {"move", [](TableBinding& b) { return b.move(1); }},
      {"store now", [](TableBinding& b) { return b.storeBoxes(); }},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(binding_.goTo(2));
    const QString typed = QStringLiteral("typed via ") + c.name;
    note_.text = typed;
    {
      const test::FileSizeLimit full(1);
      EXPECT_FALSE(c.go(binding_));
    }
    EXPECT_EQ(binding_.currentRow(), 2);
    EXPECT_EQ(note_.text, typed);
    EXPECT_EQ(name_.text, "row2");
    EXPECT_EQ(stored(2, 3), "n2");
    EXPECT_TRUE(binding_.last());  // still changed: stored now
    EXPECT_EQ(stored(2, 3), typed);
    ASSERT_TRUE(binding_.setCell(2, 3, "n2"));
  }
}

// Each box is stored on its own: one the table takes counts as stored even when another is
// refused. A table that may not grow takes a short text in place but no new long text.
TEST_F(RefusedWrites, EachBoxTheTableTookCountsAsStored) {
  open();
  ASSERT_TRUE(binding_.goTo(2));
  name_.text = "new name";
  note_.text = "new long note";
  {
    const test::FileSizeLimit full(QFileInfo(path_).size());
    EXPECT_FALSE(binding_.move(1));
  }
  EXPECT_EQ(stored(2, 1), "new name");
  EXPECT_EQ(stored(2, 3), "n2");
  EXPECT_EQ(binding_.currentRow(), 2);
  EXPECT_TRUE(binding_.setCell(2, 1, "by program"));
  EXPECT_TRUE(binding_.move(1));
  EXPECT_EQ(stored(2, 1), "by program") << "the stored name was no change any more";
  EXPECT_EQ(stored(2, 3), "new long note");
}

// Switching the file always happens, so what the caller reads next is the new file's; the
// result says that the typed texts did not go in.
TEST_F(RefusedWrites, AFileSwitchWhoseStoreIsRefusedStillSwitchesAndSaysSo) {
  const QString other = dir_.path() + QStringLiteral("/other.edb");
  ASSERT_TRUE(tables::createTable(other, {{"name", tables::kText, 20}}));
  for (const QString& next : {QString(), other, path_}) {
    SCOPED_TRACE(next.toStdString());
    open();
    ASSERT_TRUE(binding_.goTo(2));
    name_.text = "typed";
    {
      const test::FileSizeLimit full(1);
      EXPECT_FALSE(binding_.setFile(next));
    }
    EXPECT_EQ(binding_.file(), next);
    EXPECT_EQ(stored(2, 1), "row2");
  }
}

TEST_F(RefusedWrites, TheGridSaysSoAndShowsTheOldTextAndRow) {
  open();
  TableGridModel model(&binding_);
  QTableView view;
  model.attach(&view);
  QSignalSpy refused(&model, &TableGridModel::editRefused);
  {
    const test::FileSizeLimit full(1);
    EXPECT_FALSE(model.setData(model.index(1, 1), "套"));
  }
  EXPECT_EQ(refused.count(), 1);
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), "u2");
  EXPECT_TRUE(model.setData(model.index(1, 1), "u2"));  // no change: nothing to refuse
  EXPECT_EQ(refused.count(), 1);

  // A row whose boxes cannot be stored stays current, and the view goes back to it.
  name_.text = "typed";
  {
    const test::FileSizeLimit full(1);
    view.setCurrentIndex(model.index(2, 0));
  }
  EXPECT_EQ(binding_.currentRow(), 1);
  EXPECT_EQ(view.currentIndex().row(), 0);
  EXPECT_EQ(name_.text, "typed");
}

}  // namespace
}  // namespace tarvano
