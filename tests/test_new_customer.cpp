// Storing a new customer without a window: which check refuses first, that a refusal writes
// nothing, and that a stored customer has its row and its quote files.
#include "customers/customer_master.h"
#include "customers/customer_names.h"
#include "customers/new_customer.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/table_file.h"
#include "tests/support/run_dir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tarvano {
namespace {

class NewCustomerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_.setFile(CustomerMasterTablePath());
    // Storing Zhang here gives every test an existing row, and gives the case with "ZHANG" a
    // stored name that differs only in letter case.
    ASSERT_EQ(store({.fields = {.name = QStringLiteral("Zhang")}, .grade = DefaultCustomerGrade()}),
              NewCustomerResult::Stored);
  }
  NewCustomerResult store(const NewCustomer& c) { return StoreNewCustomer(master_, c); }

  test::RunDir run_;
  TableBinding master_;
};

TEST_F(NewCustomerTest, TheFirstRefusalIsTheResultAndNothingIsWritten) {
  using enum NewCustomerResult;
  struct Case {
    const char* what;
    QString name;
    std::optional<QString> copyOf;
    NewCustomerResult result;
  };
  // Cases that share an input show the order of the checks: a 300-character name with the source
  // "a:b" is refused for the source, and without a source for its length, so the source is checked
  // before the name's length.
  const Case cases[] = {
      {"empty", QString(), QStringLiteral("a:b"), NameEmpty},
      {"no file name", QStringLiteral("a/b"), QStringLiteral("a:b"), NameUnusable},
      {"the source names no file", QStringLiteral("李四"), QStringLiteral("a:b"), SourceUnusable},
      {"the source before the table's checks", QString(300, u'x'), QStringLiteral("a:b"), SourceUnusable},
      {"longer than the name column", QString(300, u'x'), std::nullopt, NameTooLong},
      {"taken, another letter case", QStringLiteral("ZHANG"), std::nullopt, NameTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted again for each case, so every refusal is shown to leave the row count unchanged.
    const int rows = master_.rowCount();
    EXPECT_EQ(store({.fields = {.name = c.name}, .copyOf = c.copyOf}), c.result);
    EXPECT_EQ(master_.rowCount(), rows);
    // The quote file is looked for only under a name the usability check accepts, and not for the
    // taken name, which stands for the customer stored in SetUp.
    if (IsUsableCustomerName(c.name) && c.result != NameTaken) EXPECT_FALSE(files::exists(QuoteTablePath(c.name)));
  }
}

TEST_F(NewCustomerTest, AStoredCustomerIsTheLastRowWithItsQuoteFiles) {
  const QStringList parts = {QStringLiteral("客厅"), QStringLiteral("厨房")};
  ASSERT_EQ(store({.fields = {.name = QStringLiteral("李四")}, .grade = QStringLiteral("高级"), .parts = parts}),
            NewCustomerResult::Stored);
  // The new customer's row number equals the row count, so it is the last row.
  const int row = master_.rowCount();
  EXPECT_EQ(master_.cell(row, master_column::kName), QStringLiteral("李四"));
  EXPECT_EQ(master_.cell(row, master_column::kGrade), QStringLiteral("高级"));
  // The second part column holds 厨房, the second entry of parts, so the parts are written in order
  // from kFirstPart.
  EXPECT_EQ(master_.cell(row, master_column::kFirstPart + 1), QStringLiteral("厨房"));
  EXPECT_TRUE(files::exists(QuoteTablePath(QStringLiteral("李四"))));
  EXPECT_TRUE(files::exists(tables::memoPathFor(QuoteTablePath(QStringLiteral("李四")))));
}

TEST_F(NewCustomerTest, FilesThatCannotBeWrittenLeaveNoRow) {
  // The folder is never created, so without it no quote file can be written.
  ASSERT_TRUE(QDir(files::runDirectory() + QStringLiteral("/客户")).removeRecursively());
  const int rows = master_.rowCount();
  // Without the folder the quote files cannot be written, and the customer's row is not kept
  // either.
  EXPECT_EQ(store({.fields = {.name = QStringLiteral("李四")}}), NewCustomerResult::FilesNotWritten);
  EXPECT_EQ(master_.rowCount(), rows);
}

}  // namespace
}  // namespace tarvano
