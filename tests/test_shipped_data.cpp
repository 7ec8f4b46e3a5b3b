// The run directory the build assembles: the shipped tables, the sample customer, the
// artwork, and the tool that writes the tables without ever replacing one.
#include "catalogue/catalogue_items.h"
#include "customers/customer_master.h"
#include "customers/project_parts.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/text.h"
#include "tests/support/run_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvano;

namespace {

const QStringList kGrades(Grades().begin(), Grades().end());

// Shorthand for files::systemTablePath, so the tests below can name the shipped tables by their
// bare names.
QString systemTable(const QString& name) { return files::systemTablePath(name); }

// Opens a table and records a non-fatal failure naming the path when it cannot be opened. The null
// pointer is still returned, so every caller checks it with ASSERT_TRUE or an if before
// dereferencing it.
tables::TablePtr mustOpen(const QString& path) {
  tables::TablePtr table = tables::openTable(path);
  EXPECT_NE(table, nullptr) << qPrintable(path);
  return table;
}

// Collects one column's cells from row 1 through rowCount, since rows count from 1. An empty table
// gives an empty list.
QStringList columnValues(const tables::Table& table, int column) {
  QStringList values;
  for (int r = 1; r <= table.rowCount(); ++r) values.append(table.cell(r, column));
  return values;
}

// Each test gets its own test::RunDir. run_.file() resolves a path that starts with "/" inside
// that directory.
class ShippedData : public ::testing::Test {
 protected:
  test::RunDir run_;
};

// A table that fails to open is reported by mustOpen and then skipped, so the remaining tables are
// still checked.
TEST_F(ShippedData, EveryTableOpensWithRows) {
  for (const QString& name : kGrades + QStringList{QStringLiteral("客户基本信息"), QStringLiteral("项目类别"),
                                                   QStringLiteral("附加"), QStringLiteral("工程部位")}) {
    const tables::TablePtr table = mustOpen(systemTable(name));
    if (table) {
      EXPECT_GT(table->rowCount(), 0) << qPrintable(name);
    }
  }
}

TEST_F(ShippedData, PriceListRowsAreCompleteCatalogueItems) {
  const tables::TablePtr categories = mustOpen(systemTable(QStringLiteral("项目类别")));
  ASSERT_TRUE(categories);
  const QStringList categoryNames = columnValues(*categories, 1);  // the category table has one column
  // The first five field names in order. Fields count from 1, so field(c) is compared with
  // columnNames[c - 1].
  const QStringList columnNames = {QStringLiteral("PName"), QStringLiteral("Unit"), QStringLiteral("Price"),
                                   QStringLiteral("Arts"), QStringLiteral("Class")};

  // The extras list 附加 gets the same checks as the grades, except that its rows must carry the
  // class 附加 instead of a category from 项目类别.
  for (const QString& list : kGrades + QStringList{QStringLiteral("附加")}) {
    SCOPED_TRACE(qPrintable(list));
    const tables::TablePtr table = mustOpen(systemTable(list));
    ASSERT_TRUE(table);
    // Guards the fixed reads of fields 1 to 5 below.
    ASSERT_GE(table->columnCount(), 5);
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(table->field(c).name, columnNames[c - 1]);
    EXPECT_EQ(table->field(price_column::kUnit).width, 4) << "a unit fits the quote's 计量单位 field";

    // Duplicates are tracked per list, so the same item name may appear in several grades.
    QSet<QString> names;
    for (int r = 1; r <= table->rowCount(); ++r) {
      const QString name = table->cell(r, price_column::kName), unit = table->cell(r, price_column::kUnit),
                    price = table->cell(r, price_column::kPrice);
      SCOPED_TRACE(qPrintable(name));
      EXPECT_FALSE(name.isEmpty());
      EXPECT_FALSE(names.contains(name)) << "the picker takes the first row of a name";
      names.insert(name);
      EXPECT_FALSE(unit.isEmpty());
      // The limit counts bytes as text::byteLength measures them, the same unit as the field width
      // of 4 checked above, not characters.
      EXPECT_LE(text::byteLength(unit), 4);
      EXPECT_GT(numbers::toNumber(price), 0);
      // Converting the price to a number and back must give the stored text unchanged, so any
      // formatting that fromDouble would not produce fails here.
      EXPECT_EQ(numbers::fromDouble(numbers::toNumber(price)), price) << "a price is a plain number";
      EXPECT_GE(text::byteLength(table->cell(r, price_column::kArts)), 40) << "every item describes its craft";
      if (list == u"附加") {
        EXPECT_EQ(table->cell(r, price_column::kClass), u"附加");
      } else {
        EXPECT_TRUE(categoryNames.contains(table->cell(r, price_column::kClass)));
      }
    }
  }
}

// Only the grade lists are checked here, not 附加. Every category in column 1 of 项目类别 must be some
// row's class in each grade, and at least six categories must exist.
TEST_F(ShippedData, EveryCategoryHasItemsInEveryGrade) {
  const tables::TablePtr categories = mustOpen(systemTable(QStringLiteral("项目类别")));
  ASSERT_TRUE(categories);
  ASSERT_GE(categories->rowCount(), 6);
  for (const QString& grade : kGrades) {
    const tables::TablePtr prices = mustOpen(systemTable(grade));
    ASSERT_TRUE(prices);
    const QStringList classes = columnValues(*prices, price_column::kClass);
    for (const QString& category : columnValues(*categories, 1)) {
      EXPECT_TRUE(classes.contains(category)) << qPrintable(grade) << " " << qPrintable(category);
    }
  }
}

// Builds one map from item name to price for each grade, in the order of kGrades, then compares
// items that all of the first three grades share.
TEST_F(ShippedData, PricesRiseFromGradeToGrade) {
  std::vector<QMap<QString, double>> prices;
  for (const QString& grade : kGrades) {
    const tables::TablePtr table = mustOpen(systemTable(grade));
    ASSERT_TRUE(table);
    // emplace_back returns the new map, so each grade fills its own. A later row with the same
    // name overwrites the earlier price.
    QMap<QString, double>& byName = prices.emplace_back();
    for (int r = 1; r <= table->rowCount(); ++r) byName[table->cell(r, price_column::kName)] = numbers::toNumber(table->cell(r, price_column::kPrice));
  }
  // Counts names present in all three grades. Only those names are compared, and at least 30 are
  // required so the comparison cannot pass on almost nothing.
  int common = 0;
  // Walks the middle grade. A name missing from the lowest or the highest grade is skipped, not
  // failed.
  for (auto it = prices[1].cbegin(); it != prices[1].cend(); ++it) {
    if (!prices[0].contains(it.key()) || !prices[2].contains(it.key())) continue;
    ++common;
    EXPECT_LT(prices[0][it.key()], it.value()) << qPrintable(it.key());
    EXPECT_LT(it.value(), prices[2][it.key()]) << qPrintable(it.key());
  }
  EXPECT_GE(common, 30);
  // Some items belong to some grades only, so re-pricing meets items it cannot find.
  const auto keys = [](const QMap<QString, double>& m) { return QSet<QString>(m.keyBegin(), m.keyEnd()); };
  // subtract changes only the temporary set that keys returns, never the maps. Both differences
  // must be non-empty: each end grade has items the other lacks.
  EXPECT_FALSE(keys(prices[2]).subtract(keys(prices[0])).isEmpty());
  EXPECT_FALSE(keys(prices[0]).subtract(keys(prices[2])).isEmpty());
}

// The part names are read from column 2, which must be the one named DataName. There must be at
// least 20 of them, all unique and none empty.
TEST_F(ShippedData, ProjectPartsAreListedUnderDataName) {
  const tables::TablePtr parts = mustOpen(systemTable(QStringLiteral("工程部位")));
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->columnOf(QStringLiteral("DataName")), 2);
  const QStringList names = columnValues(*parts, 2);
  EXPECT_GE(names.size(), 20);
  // A duplicate name would make the set smaller than the list.
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
  EXPECT_FALSE(names.contains(QString()));
}

TEST_F(ShippedData, MasterTableHoldsOneSampleCustomerWithItsQuote) {
  const tables::TablePtr master = mustOpen(systemTable(QStringLiteral("客户基本信息")));
  ASSERT_TRUE(master);
  // Column 24 is the last one, and the part names run from kFirstPart up to it.
  EXPECT_EQ(master->columnCount(), 24);
  EXPECT_EQ(master->field(master_column::kStartDate).name, u"开工日期");
  EXPECT_EQ(master->field(master_column::kEndDate).name, u"竣工日期");
  ASSERT_EQ(master->rowCount(), 1);

  const QString customer = master->cell(1, master_column::kName);
  EXPECT_FALSE(customer.isEmpty());
  EXPECT_TRUE(kGrades.contains(master->cell(1, master_column::kGrade)));
  const tables::TablePtr partTable = mustOpen(systemTable(QStringLiteral("工程部位")));
  ASSERT_TRUE(partTable);
  const QStringList knownParts = columnValues(*partTable, kProjectPartNameColumn);
  int partCount = 0;
  // The bound of 24 stops the count at the last column when every part column is filled.
  const int firstPart = master_column::kFirstPart, lastColumn = 24;
  while (partCount + firstPart <= lastColumn && !master->cell(1, partCount + firstPart).isEmpty()) ++partCount;
  EXPECT_GE(partCount, 2);
  // Columns before the first empty one must be known part names, and every column after it must be
  // empty. A gap followed by another name therefore fails.
  for (int c = firstPart; c <= lastColumn; ++c) {
    if (c < partCount + firstPart) {
      EXPECT_TRUE(knownParts.contains(master->cell(1, c))) << c;
    } else {
      EXPECT_EQ(master->cell(1, c), QString()) << "the part names end at the first empty column";
    }
  }

  // The sample's quote file is found through the customer name in the master row.
  const tables::TablePtr quote = mustOpen(QuoteTablePath(customer));
  ASSERT_TRUE(quote);
  EXPECT_EQ(quote->columnCount(), 27);
  EXPECT_GE(quote->rowCount(), 4);
}

// Every quote item is the grade's catalogue item with its quantities in the customer's parts
// and the subtotal the quote editor would compute.
TEST_F(ShippedData, SampleQuoteItemsComeFromTheCustomersGrade) {
  // Each quote row is looked up in the price list of the grade stored in the master row.
  const tables::TablePtr master = mustOpen(systemTable(QStringLiteral("客户基本信息")));
  ASSERT_TRUE(master);
  const tables::TablePtr prices = mustOpen(PriceListPath(master->cell(1, master_column::kGrade)));
  const tables::TablePtr quote = mustOpen(QuoteTablePath(master->cell(1, master_column::kName)));
  ASSERT_TRUE(prices && quote);
  // Counts the leading non-empty part columns of the sample's master row.
  int partCount = 0;
  while (!master->cell(1, partCount + master_column::kFirstPart).isEmpty()) ++partCount;

  for (int r = 1; r <= quote->rowCount(); ++r) {
    SCOPED_TRACE(r);
    const QString name = quote->cell(r, quote_column::kName);
    int item = 0;
    // A linear search that keeps the first row with a matching name and stops once one is found.
    // Because rows count from 1, an item of 0 means not found.
    for (int p = 1; p <= prices->rowCount() && item == 0; ++p) item = prices->cell(p, price_column::kName) == name ? p : 0;
    ASSERT_NE(item, 0) << qPrintable(name);
    EXPECT_EQ(quote->cell(r, quote_column::kCategory), prices->cell(item, price_column::kClass));
    EXPECT_EQ(quote->cell(r, quote_column::kUnit), prices->cell(item, price_column::kUnit));
    EXPECT_EQ(quote->cell(r, quote_column::kPrice), prices->cell(item, price_column::kPrice));
    EXPECT_EQ(quote->cell(r, quote_column::kDescription), prices->cell(item, price_column::kArts));
    double quantity = 0;
    // Every part column after the named ones must be empty.
    for (int k = 1; k <= quote_column::kParts; ++k) {
      const QString cell = quote->cell(r, quote_column::part(k));
      if (k > partCount) {
        EXPECT_EQ(cell, QString()) << "part" << k << " has no name";
      }
      // Only the first 20 part columns add to the quantity.
      if (k <= 20) quantity += numbers::toNumber(cell);
    }
    EXPECT_GT(quantity, 0);
    // The quantity goes through its displayed text before the multiply, so the subtotal is the
    // price times the quantity as shown. For example, parts of 1.5 and 2 give 3.5, so with a price
    // of 30 the subtotal must read fromDouble(105).
    const double shownQuantity = numbers::toNumber(numbers::fromDouble(quantity));
    EXPECT_EQ(quote->cell(r, quote_column::kSubtotal),
              numbers::fromDouble(numbers::toNumber(quote->cell(r, quote_column::kPrice)) * shownQuantity));
  }

  // The quote table began as the program's own empty template.
  const auto edb = files::readFile(QuoteTablePath(master->cell(1, master_column::kName)));
  // memoPathFor gives the memo file that goes with the quote table.
  const auto edt = files::readFile(tables::memoPathFor(QuoteTablePath(master->cell(1, master_column::kName))));
  ASSERT_TRUE(edb && edt);
  // Both files must start with the same 16 bytes as the program's templates.
  EXPECT_EQ(edb->left(16), QuoteTableTemplate().left(16));
  // Bytes 16 to 19 are skipped. From byte 20 up to byte 2060 the file must equal the rest of the
  // template, and the rows stored after that are not compared.
  EXPECT_EQ(edb->mid(20, 2060 - 20), QuoteTableTemplate().mid(20)) << "only the record count differs";
  EXPECT_EQ(edt->left(16), MemoFileTemplate().left(16));
}

// Each artwork file must be detected in the expected format and decode to the expected pixel size.
TEST_F(ShippedData, ArtworkIsInTheRunDirectory) {
  struct Case {
    const char* file;
    QByteArray format;
    QSize size;
  } cases[] = {
      {"/logo.jpg", "jpeg", {1200, 700}},
      {"/print.jpg", "jpeg", {200, 60}},
      {"/tarvano.ico", "ico", {32, 32}},
  };
  for (const Case& c : cases) {
    QImageReader reader(run_.file(QString::fromUtf8(c.file)));
    EXPECT_EQ(reader.format(), c.format) << c.file;
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), c.size) << c.file;
  }
  // One 32 × 32 image in sixteen colours with its mask.
  EXPECT_EQ(QFileInfo(run_.file(QStringLiteral("/tarvano.ico"))).size(), 766);
}

// --- The table tool -------------------------------------------------------------------

QString toolPath() {
  // The tool is built into a data folder beside the shipped run directory. cleanPath removes the
  // "..". Both macros come from the build.
  return QDir::cleanPath(QStringLiteral(TARVANO_SHIPPED_RUN_DIR "/../data/tarvano_make_tables"));
}

// The text sources of the shipped tables, kept in the source tree.
QString sourcesPath() { return QStringLiteral(TARVANO_SOURCE_DIR "/data/tables"); }

// The defaults of -1 and no errors mean the tool did not finish normally.
struct ToolRun {
  int exitCode = -1;
  QString errors;
};

// Passes the source directory and the target run directory as arguments and waits up to 60000 ms.
// On a timeout or a crash it returns the default ToolRun, whose -1 fails any check that expects 0
// or 1.
ToolRun runTool(const QString& sources, const QString& runDir) {
  QProcess tool;
  tool.start(toolPath(), {sources, runDir});
  if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit) return {};
  return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

// Reopening a table that another process wrote must read the file, not the store's copy.
tables::TablePtr reopen(const QString& path) {
  // Called after each runTool, so the checks see what the tool wrote.
  tables::forgetFile(path);
  return tables::openTable(path);
}

// Each test gets a fresh, empty temporary directory, set as the program's run directory.
// QuoteTablePath and the table store therefore resolve inside it.
class TableTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a built tool, every test stops here.
    ASSERT_TRUE(QFileInfo(toolPath()).isExecutable()) << qPrintable(toolPath());
    ASSERT_TRUE(dir_.isValid());
    files::setRunDirectory(dir_.path());
  }
  void TearDown() override {
    // Pending table writes are flushed while the temporary directory still exists, and only then
    // is the run directory cleared.
    tables::syncAll();
    files::setRunDirectory({});
  }
  // relative must start with "/".
  QString file(const QString& relative) const { return dir_.path() + relative; }
  QTemporaryDir dir_;
};

TEST_F(TableTool, NeverReplacesATableThatExists) {
  ASSERT_EQ(runTool(sourcesPath(), dir_.path()).exitCode, 0);
  const QString middle = file(QStringLiteral("/系统数据库/中级.edb"));
  const QString master = file(QStringLiteral("/系统数据库/客户基本信息.edb"));
  const QString quote = QuoteTablePath(QStringLiteral("示例客户"));
  {
    const tables::TablePtr prices = reopen(middle);
    ASSERT_TRUE(prices);
    // Changes one table of each kind: a price, an added customer row and a deleted quote row.
    // syncAll writes them out so the second run meets the edited files.
    ASSERT_TRUE(prices->setCell(1, price_column::kPrice, QStringLiteral("999")));
    const tables::TablePtr customers = reopen(master);
    ASSERT_TRUE(customers && customers->appendRow());
    ASSERT_TRUE(customers->setCell(2, master_column::kName, QStringLiteral("张三")));
    const tables::TablePtr items = reopen(quote);
    ASSERT_TRUE(items && items->deleteRow(1));
    tables::syncAll();
  }
  // The quote's row count after the deletion, which the rerun must keep.
  const int quoteRows = reopen(quote)->rowCount();
  // Removing one price list shows that a missing table is written again while the existing ones
  // are left alone.
  ASSERT_TRUE(files::removeFile(file(QStringLiteral("/系统数据库/高级.edb"))));

  const ToolRun again = runTool(sourcesPath(), dir_.path());
  ASSERT_EQ(again.exitCode, 0) << qPrintable(again.errors);
  EXPECT_EQ(reopen(middle)->cell(1, price_column::kPrice), u"999");
  EXPECT_EQ(reopen(master)->cell(2, master_column::kName), u"张三");
  EXPECT_EQ(reopen(quote)->rowCount(), quoteRows);
  const tables::TablePtr high = reopen(file(QStringLiteral("/系统数据库/高级.edb")));
  ASSERT_TRUE(high) << "a missing table comes back";
  EXPECT_GT(high->rowCount(), 0);
  // Hidden entries are counted too. Only the two table folders, 系统数据库 and 客户, may remain.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2)
      << "no staging folder is left behind";
}

// The tool must not bring back the sample customer's quote once its master row and quote files are
// gone.
TEST_F(TableTool, LeavesADeletedSampleCustomerDeleted) {
  ASSERT_EQ(runTool(sourcesPath(), dir_.path()).exitCode, 0);
  const QString quote = QuoteTablePath(QStringLiteral("示例客户"));
  {
    const tables::TablePtr customers = reopen(file(QStringLiteral("/系统数据库/客户基本信息.edb")));
    ASSERT_TRUE(customers && customers->deleteRow(1));
    tables::syncAll();
  }
  ASSERT_TRUE(files::removeFile(quote));
  ASSERT_TRUE(files::removeFile(tables::memoPathFor(quote)));

  ASSERT_EQ(runTool(sourcesPath(), dir_.path()).exitCode, 0);
  EXPECT_FALSE(files::exists(quote));
  EXPECT_FALSE(files::exists(tables::memoPathFor(quote)));
}

// A faulty source fails the build, names the file and writes nothing for that table.
TEST_F(TableTool, RejectsAFaultySourceAndWritesNothing) {
  // Each header cell reads name:type, with a width for text columns. The memo column has no width.
  const QString priceHeader = QStringLiteral("PName:text:50\tUnit:text:4\tPrice:text:20\tArts:memo\tClass:text:50\n");
  struct Case {
    const char* what;
    QString file;
    QString content;
  } cases[] = {
      {"a unit longer than its field", QStringLiteral("中级"),
       priceHeader + u"地面找平\t平方米米\t30\t说明\t泥工工程\n"},
      {"more cells than columns", QStringLiteral("中级"),
       priceHeader + u"地面找平\t平米\t30\t说明\t泥工工程\t多余\n"},
      {"an unknown column type", QStringLiteral("中级"), QStringLiteral("PName:number:50\n地面找平\n")},
      {"a text column without a width", QStringLiteral("中级"), QStringLiteral("PName:text\n地面找平\n")},
      {"a column name longer than the header holds", QStringLiteral("中级"),
       QStringLiteral("一二三四五六七八九十一:text:50\n地面找平\n")},
      {"a quote item missing from the grade", QStringLiteral("客户/示例客户"),
       QStringLiteral("项目名称\tpart1\n不存在的项目\t3\n")},
      {"a quote column that is not a quantity", QStringLiteral("客户/示例客户"),
       QStringLiteral("项目名称\t单价\n墙面乳胶漆\t1\n")},
      {"a quantity longer than its field", QStringLiteral("客户/示例客户"),
       QStringLiteral("项目名称\tpart1\n墙面乳胶漆\t1234567890123456789012\n")},
  };
  // Fresh source and target directories for each case, so no case's output can hide another's
  // failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir sources, target;
    ASSERT_TRUE(sources.isValid() && target.isValid());
    // The quote cases need the real master table and price lists beside the faulty quote.
    if (c.file.startsWith(u"客户/")) {
      QDir().mkpath(sources.path() + u"/客户");
      for (const QString& name : QDir(sourcesPath()).entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        ASSERT_TRUE(QFile::copy(sourcesPath() + u'/' + name, sources.path() + u'/' + name));
      }
    }
    // For the price-list cases this is the only source file. For the quote cases it sits among the
    // real ones.
    ASSERT_TRUE(files::writeFile(sources.path() + u'/' + c.file + u".txt", c.content.toUtf8()));

    const ToolRun run = runTool(sources.path(), target.path());
    // A fault gives exit code 1, and the error output names the faulty file by its relative path
    // with .txt.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(c.file + u".txt")) << qPrintable(run.errors);
    // Quote tables sit under 客户 and all other tables under 系统数据库. Neither the .edb nor the .EDT
    // may be written.
    const QString table = c.file.startsWith(u"客户/") ? c.file : u"系统数据库/" + c.file;
    EXPECT_FALSE(files::exists(target.path() + u'/' + table + u".edb"));
    EXPECT_FALSE(files::exists(target.path() + u'/' + table + u".EDT"));
  }
}

}  // namespace
