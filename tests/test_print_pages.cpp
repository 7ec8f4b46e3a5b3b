// Each page of a written sheet comes out on one page of A4: as many paper pages as the sheet
// has pages, no row cut in two, no nearly empty page behind a page that ran over. Through
// the real browser engine, into a PDF file and in the preview.
#include "customers/project_parts.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/print_fit.h"
#include "platform/table_binding.h"
#include "platform/text.h"
#include "platform/ui/browser_view.h"
#include "sheets/detail_sheet.h"
#include "sheets/quote_sheet.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/run_dir.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QWidget>

#include <functional>

namespace tarvano {
namespace {

TEST(PrintZoom, ShrinksUntilTheTallestPageFitsAndNeverEnlarges) {
  const double r = kPrintFitAllowance;
  struct Case {
    const char* name;
    MeasuredPages pages;  // as laid out at `zoom`
    double zoom;
    double expected;
  } cases[] = {
      // The printable area is 700 × 1000 throughout.
      {"pages that fit keep their size", {{500, 1000 * r, 200}, 640}, 1.0, 1.0},
      {"a small page is not enlarged", {{100}, 100}, 1.0, 1.0},
      {"pages that fit at a zoom keep it", {{900, 950}, 600}, 0.7, 0.7},
      {"the tallest page sets the zoom for all", {{900, 1250 * r, 1100}, 640}, 1.0, 0.8 * r},
      {"still too tall after rounding: smaller again", {{1025 * r}, 500}, 0.8, 0.8 * (1000.0 / 1025) * r},
      {"content wider than the paper", {{500}, 875}, 1.0, 0.8 * r},
      {"the narrower of height and width wins", {{2000 * r}, 1400}, 1.0, 0.5 * r},
      {"a page too tall to read stops at the smallest zoom", {{10000}, 640}, 1.0, kSmallestPrintZoom},
      {"and stays there", {{2500}, 160}, kSmallestPrintZoom, kSmallestPrintZoom},
      {"nothing measured", {{}, 0}, 1.0, 1.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(nextPrintZoom(c.pages, c.zoom, 700, 1000), c.expected) << c.name;
}

using test::pdfPages;

// The text of one PDF page with every blank and line break taken out, so a text that wrapped
// inside its cell reads as one again.
QString pageText(const QString& pdf, int page) {
  const QString p = QString::number(page);
  return test::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), p, QStringLiteral("-l"), p, pdf, QStringLiteral("-")})
      .remove(QRegularExpression(QStringLiteral("\\s")));
}

// A Chinese text of exactly `bytes` GBK bytes that starts and ends with marks of its own row,
// so a row cut in two shows as a start on one page and an end on the next.
QString markedText(int row, int bytes) {
  const QString start = QStringLiteral("起%1号").arg(row);
  const QString end = QStringLiteral("止%1号").arg(row);
  QString filler;
  const QString words = QStringLiteral("水泥砂浆找平防水涂料两遍闭水试验");
  while (text::byteLength(start + filler + end) + 2 <= bytes) filler += words[filler.size() % words.size()];
  if (text::byteLength(start + filler + end) < bytes) filler += u'a';
  return start + filler + end;
}

QString startMark(int row) { return QStringLiteral("起%1号").arg(row); }
QString endMark(int row) { return QStringLiteral("止%1号").arg(row); }

// One quote row: the bytes of its description, and a name that may be long enough to wrap
// in its narrow column (the sheet counts a name as no extra line).
struct QuoteRow {
  int descriptionBytes;
  QString name = QStringLiteral("吊顶");
};

std::vector<QuoteRow> repeat(int n, QuoteRow row) { return std::vector<QuoteRow>(size_t(n), row); }

std::vector<QuoteRow> join(std::initializer_list<std::vector<QuoteRow>> parts) {
  std::vector<QuoteRow> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Descriptions by the lines the sheet counts for them: 39 bytes one, 79 two, 119 three.
const QuoteRow kOneLine{38};
const QuoteRow kTwoLines{78};
const QuoteRow kThreeLines{118};
const QuoteRow kTenLines{398};
const QuoteRow kLongName{38, QStringLiteral("客厅吊顶石膏板造型及暗藏灯槽")};

class SheetPagesOnPaper : public ::testing::Test {
 protected:
  void SetUp() override {
    customer_.name = QStringLiteral("张三");
    customer_.address = QStringLiteral("幸福路8号");
    customer_.grade = QStringLiteral("中高级");
    const QStringList parts = QStringLiteral("客厅 餐厅 主卧 次卧 书房 厨房 主卫 客卫 阳台 玄关 走廊 储藏 衣帽 儿童 老人 露台 楼梯").split(u' ');
    for (int k = 0; k < kPrintedProjectParts; ++k) customer_.partNames[size_t(k)] = parts[k];
    ASSERT_TRUE(CreateQuoteTable(customer_.name));
    binding_.setFile(QuoteTablePath(customer_.name));
    layout_ = sharedPrinter().pageLayout();
    sharedPrinter().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
  }

  void TearDown() override {
    setPrintDialogResponder({});
    sharedPrinter().setPageLayout(layout_);
  }

  void emptyTable() {
    while (binding_.rowCount() > 0) ASSERT_TRUE(binding_.deleteRows(1, 1));
  }

  void writeQuoteRows(const std::vector<QuoteRow>& rows) {
    for (const QuoteRow& r : rows) {
      ASSERT_TRUE(binding_.appendRow({}));
      const int row = binding_.rowCount();
      ASSERT_TRUE(binding_.setCell(row, quote_column::kName, r.name));
      ASSERT_TRUE(binding_.setCell(row, quote_column::kDescription, markedText(row, r.descriptionBytes)));
      ASSERT_TRUE(binding_.setCell(row, quote_column::part(1), QStringLiteral("1")));
    }
    WriteQuoteSheet(binding_, customer_, QStringLiteral("5600"));
  }

  // Each row gets all 17 parts with quantities of `partBytes` bytes together.
  void writeDetailRows(int rows, int partBytes) {
    for (int i = 0; i < rows; ++i) {
      ASSERT_TRUE(binding_.appendRow({}));
      const int row = binding_.rowCount();
      ASSERT_TRUE(binding_.setCell(row, quote_column::kName, startMark(row)));
      const QString quantities(partBytes, u'7');
      for (int k = 0; k < kPrintedProjectParts; ++k) {
        const int from = k * partBytes / kPrintedProjectParts, to = (k + 1) * partBytes / kPrintedProjectParts;
        ASSERT_TRUE(binding_.setCell(row, quote_column::part(k + 1), quantities.mid(from, to - from)));
      }
    }
    WriteDetailSheet(binding_, customer_, QStringLiteral("5600"));
  }

  // The rows of each page as the sheet breaks them: the rows whose marks lie between two
  // page breaks of the written page.
  std::vector<std::vector<int>> sheetPages(const QString& page) {
    const QString written = text::fromGbk(*files::readFile(run_.file(page)));
    std::vector<std::vector<int>> pages(1);
    const QRegularExpression marks(QStringLiteral("起(\\d+)号|PAGE-BREAK-AFTER"));
    for (auto it = marks.globalMatch(written); it.hasNext();) {
      const auto m = it.next();
      if (m.captured(1).isEmpty()) pages.emplace_back();
      else pages.back().push_back(m.captured(1).toInt());
    }
    return pages;
  }

  // Into a PDF file, the way 打印 to a file goes, then page by page: each row of the sheet's
  // page whole on its paper page.
  void expectOnePaperPagePerSheetPage(const QString& page, bool rowsEndWithAMark) {
    const QString pdf = run_.file(QStringLiteral("/sheet.pdf"));
    const auto before = files::readFile(run_.file(page));
    BrowserView view(&window_);
    view.setAddress(run_.file(page));
    ASSERT_TRUE(view.printToPdf(pdf));
    EXPECT_EQ(files::readFile(run_.file(page)), before) << "the page file is left as written";

    const auto pages = sheetPages(page);
    ASSERT_GE(pages.size(), 3u) << "the fixture breaks its pages";
    ASSERT_EQ(pdfPages(pdf), int(pages.size()));
    for (size_t p = 0; p < pages.size(); ++p) {
      const QString text = pageText(pdf, int(p) + 1);
      for (int row : pages[p]) {
        EXPECT_TRUE(text.contains(startMark(row))) << "page " << p + 1 << " row " << row;
        if (rowsEndWithAMark) {
          EXPECT_TRUE(text.contains(endMark(row))) << "page " << p + 1 << " row " << row;
        }
      }
    }

    // The preview paints through the printer's way at screen resolution: the same pages.
    int previewed = 0;
    setPrintDialogResponder([&](QDialog& dialog) {
      auto* preview = dialog.findChild<QPrintPreviewWidget*>();
      if (!preview) return int(QDialog::Rejected);
      preview->updatePreview();
      previewed = preview->pageCount();
      return int(QDialog::Rejected);
    });
    view.printPreview();
    EXPECT_EQ(previewed, int(pages.size()));
  }

  test::RunDir run_;
  TableBinding binding_;
  SheetCustomer customer_;
  QWidget window_;
  QPageLayout layout_;
};

// Rows whose counted lines reach the page breaks exactly (32 on the first page, 34 on the
// others), the last row ending a page so the sheet ends with a page of its own.
TEST_F(SheetPagesOnPaper, QuoteSheetFillingItsPagesExactly) {
  struct Case {
    const char* name;
    std::vector<QuoteRow> rows;
  } cases[] = {
      {"one line each", repeat(32 + 34 + 34, kOneLine)},
      {"two lines each", repeat(16 + 17 + 17, kTwoLines)},
      {"long descriptions mixed",
       join({{kTenLines}, repeat(11, kTwoLines), repeat(10, kThreeLines), repeat(2, kTwoLines), repeat(34, kOneLine)})},
      {"names that wrap", repeat(32 + 34, kLongName)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emptyTable();
    writeQuoteRows(c.rows);
    expectOnePaperPagePerSheetPage(QStringLiteral("/print.html"), true);
  }
}

// The detail sheet breaks after 31 counted lines; its entries name the parts, which the
// count leaves out, so its rows run longer than counted.
TEST_F(SheetPagesOnPaper, DetailSheetFillingItsPagesExactly) {
  struct Case {
    const char* name;
    int rows, partBytes;
  } cases[] = {
      {"one line each", 31 * 3, 17},
      {"two lines each", 16 * 3, 68},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emptyTable();
    writeDetailRows(c.rows, c.partBytes);
    expectOnePaperPagePerSheetPage(QStringLiteral("/print1.html"), false);
  }
}

}  // namespace
}  // namespace tarvano
