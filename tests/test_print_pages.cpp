// How the written sheets come out on paper, through the real browser engine, into a PDF file
// and in the preview: each page of a sheet on a paper page of its own, shrunk only as far as
// it must to fit there and never below 6 pt; a page too tall even at 6 pt runs on over
// further paper pages, broken between its rows; the table centred under the picture and
// the title at any size.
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

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace tarvano {
namespace {

// The printable area is 700 × 1000 throughout; the sheet's text is readable down to half size.
TEST(PrintScale, EachPageShrinksAsFarAsItMustAndNoFurtherThanReadable) {
  const double r = kPrintFitAllowance;
  struct Case {
    const char* name;
    MeasuredPage page;  // at full size
    double smallest;
    PagePrint expected;
  } cases[] = {
      {"a page that fits keeps its size", {1000 * r, 640}, 0.5, {1.0, false}},
      {"a small page is not enlarged", {100, 100}, 0.5, {1.0, false}},
      {"too tall: just small enough to fit", {1250 * r, 640}, 0.5, {0.8, false}},
      {"content wider than the paper", {500, 875}, 0.5, {0.8, false}},
      {"the narrower of height and width wins", {1600 * r, 1000}, 0.5, {0.625, false}},
      {"fits exactly at the smallest readable size", {2000 * r, 640}, 0.5, {0.5, false}},
      {"too tall to fit readably: runs on at the smallest readable size", {2100 * r, 640}, 0.5, {0.5, true}},
      {"text that is small already is not shrunk: it runs on", {1100, 640}, 1.0, {1.0, true}},
      {"nothing measured", {0, 0}, 0.5, {1.0, false}},
  };
  for (const Case& c : cases) {
    const PagePrint p = pagePrint(c.page, c.smallest, 700, 1000);
    EXPECT_DOUBLE_EQ(p.scale, c.expected.scale) << c.name;
    EXPECT_EQ(p.runsOn, c.expected.runsOn) << c.name;
  }
}

TEST(PrintScale, TheSmallestScalePrintsTheSmallestTextAtSixPoints) {
  EXPECT_DOUBLE_EQ(smallestPrintScale(16), 0.5);  // 12 pt, the sheets' text
  EXPECT_DOUBLE_EQ(smallestPrintScale(32), 0.25);
  EXPECT_DOUBLE_EQ(smallestPrintScale(8), 1.0);
  EXPECT_DOUBLE_EQ(smallestPrintScale(6), 1.0);  // never enlarged
  EXPECT_DOUBLE_EQ(smallestPrintScale(0), 1.0);  // a page without text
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
// Descriptions of about 1,500 and 4,500 Chinese characters.
const QuoteRow k1500Characters{3000};
const QuoteRow k4500Characters{9000};

const QPageLayout kA4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
const QPageLayout kA5Landscape(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                               QPageLayout::Millimeter);

// What the sheets' text (16 CSS pixels) prints at, full size and at the smallest.
constexpr double kFullSize = 12.0;
constexpr double kSmallestSize = 6.0;
constexpr double kSizeTolerance = 0.1;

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

  // Prints the page into a PDF file, the way 打印 to a file goes, and reads it back page by
  // page against the sheet's own pages. Rows listed in `tallerThanAPaperPage` may run on
  // from one paper page to the next; every other row is whole on one.
  void expectReadablePages(const QString& page, bool rowsEndWithAMark, int expectedPaperPages,
                           const std::set<int>& tallerThanAPaperPage = {}) {
    const QString pdf = run_.file(QStringLiteral("/sheet.pdf"));
    const auto before = files::readFile(run_.file(page));
    BrowserView view(&window_);
    view.setAddress(run_.file(page));
    ASSERT_TRUE(view.printToPdf(pdf));
    EXPECT_EQ(files::readFile(run_.file(page)), before) << "the page file is left as written";

    const int paperPages = test::pdfPages(pdf);
    EXPECT_EQ(paperPages, expectedPaperPages);
    const QSizeF paper = test::pdfPageSize(pdf);
    const QRectF printable = sharedPrinter().pageLayout().paintRect(QPageLayout::Point);
    const std::vector<test::PdfWord> words = test::pdfWords(pdf);

    // Each paper page's text run together (a cell's lines are printed one after the other)
    // and the sizes its Chinese words are printed at.
    std::map<int, QString> pageText;
    std::map<int, std::vector<double>> sizes;
    std::map<int, double> bottom;
    for (const test::PdfWord& w : words) {
      pageText[w.page] += w.text;
      if (const double size = test::chineseTextSize(w); size > 0) sizes[w.page].push_back(size);
      bottom[w.page] = std::max(bottom[w.page], w.box.bottom());
    }
    const auto pageOf = [&](const QString& mark) {
      std::vector<int> found;
      for (const auto& [p, text] : pageText)
        if (text.contains(mark)) found.push_back(p);
      EXPECT_EQ(found.size(), 1u) << mark.toStdString() << " printed once";
      return found.empty() ? 0 : found.front();
    };

    double smallest = 1000;
    for (const auto& [p, s] : sizes) {
      const auto [least, most] = std::minmax_element(s.begin(), s.end());
      EXPECT_LT(*most - *least, kSizeTolerance) << "one size on paper page " << p;
      smallest = std::min(smallest, *least);
    }
    EXPECT_GE(smallest, kSmallestSize - kSizeTolerance) << "the smallest text printed";

    const auto pages = sheetPages(page);
    ASSERT_GE(pages.size(), 2u) << "the fixture breaks its pages";
    int lastPaperPage = 0;
    for (size_t k = 0; k < pages.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "page " << k + 1 << " of the sheet");
      if (pages[k].empty()) continue;  // the footnote alone
      int first = 0, last = 0;
      for (int row : pages[k]) {
        const int start = pageOf(startMark(row));
        const int end = rowsEndWithAMark ? pageOf(endMark(row)) : start;
        if (!tallerThanAPaperPage.count(row)) {
          EXPECT_EQ(start, end) << "row " << row << " whole on one paper page";
        }
        EXPECT_GE(start, std::max(first, lastPaperPage + 1)) << "row " << row << " in order, after the sheet's previous page";
        if (!first) first = start;
        last = std::max(last, end);
      }
      // A page runs on over more paper only at the smallest size; one on a single paper
      // page is full size, or smallest, or shrunk just enough to fill its paper page.
      const double size = sizes[first].empty() ? 0 : sizes[first].front();
      if (last > first) {
        EXPECT_NEAR(size, kSmallestSize, kSizeTolerance) << "runs on over paper pages " << first << " to " << last;
      } else if (std::abs(size - kFullSize) > kSizeTolerance && std::abs(size - kSmallestSize) > kSizeTolerance) {
        EXPECT_GT(bottom[first], printable.top() + 0.85 * printable.height()) << "shrunk to " << size << " pt";
      }
      lastPaperPage = last;
    }

    // The table sits centred under the centred title at any size: its header's first and
    // last column stand the same way about the paper's middle on every paper page.
    const double middle = paper.width() / 2;
    const QString lastColumn = rowsEndWithAMark ? QStringLiteral("工艺材料及说明") : QStringLiteral("明细");
    std::map<int, double> firstColumnAt, lastColumnAt;
    for (const test::PdfWord& w : words) {
      if (w.text == QStringLiteral("项目名称")) firstColumnAt[w.page] = w.box.center().x();
      if (w.text == lastColumn) lastColumnAt[w.page] = w.box.center().x();
      if (w.text == QStringLiteral("工程报价单") || w.text == QStringLiteral("工程明细单")) {
        EXPECT_NEAR(w.box.center().x(), middle, 1.0) << "the title in the middle";
      }
    }
    ASSERT_FALSE(firstColumnAt.empty());
    std::vector<double> offsets;
    for (const auto& [p, left] : firstColumnAt) {
      const double right = lastColumnAt[p];
      offsets.push_back(((left + right) / 2 - middle) / (right - left));
    }
    const auto [least, most] = std::minmax_element(offsets.begin(), offsets.end());
    EXPECT_LT(*most - *least, 0.02) << "the table off the middle on some paper page";

    // The preview paints through the printer's way at screen resolution: the same pages, also
    // when it paints them once more.
    int previewed = 0, repainted = 0;
    setPrintDialogResponder([&](QDialog& dialog) {
      if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
        previewed = preview->pageCount();
        preview->updatePreview();
        repainted = preview->pageCount();
      }
      return int(QDialog::Rejected);
    });
    view.printPreview();
    EXPECT_EQ(previewed, paperPages);
    EXPECT_EQ(repainted, paperPages);
  }

  test::RunDir run_;
  TableBinding binding_;
  SheetCustomer customer_;
  QWidget window_;
  QPageLayout layout_;
};

TEST_F(SheetPagesOnPaper, QuoteSheet) {
  struct Case {
    const char* name;
    QPageLayout paper;
    std::vector<QuoteRow> rows;
    int paperPages;
    std::set<int> tallerThanAPaperPage;
  } cases[] = {
      // Rows whose counted lines reach the page breaks exactly (32 on the first page, 34 on
      // the others), the last row ending a page so the sheet ends with a page of its own.
      {"short rows", kA4, repeat(32 + 34 + 34, kOneLine), 4, {}},
      {"two-line rows", kA4, repeat(16 + 17 + 17, kTwoLines), 4, {}},
      {"long descriptions mixed", kA4,
       join({{kTenLines}, repeat(11, kTwoLines), repeat(10, kThreeLines), repeat(2, kTwoLines), repeat(34, kOneLine)}), 4,
       {}},
      {"names that wrap", kA4, repeat(32 + 34, kLongName), 3, {}},
      // The long row ends its page of the sheet at once; that page alone shrinks.
      {"one 1,500-character description among short rows", kA4,
       join({repeat(9, kOneLine), {k1500Characters}, repeat(30, kOneLine)}), 2, {}},
      // Too tall to fit a paper page at 6 pt: the page runs on over three.
      {"one 4,500-character description among short rows", kA4,
       join({repeat(9, kOneLine), {k4500Characters}, repeat(30, kOneLine)}), 4, {10}},
      {"short rows on A5 landscape", kA5Landscape, repeat(32 + 34 + 34, kOneLine), 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sharedPrinter().setPageLayout(c.paper);
    emptyTable();
    writeQuoteRows(c.rows);
    expectReadablePages(QStringLiteral("/print.html"), true, c.paperPages, c.tallerThanAPaperPage);
  }
}

// The detail sheet breaks after 31 counted lines; its entries name the parts, which the
// count leaves out, so its rows run longer than counted.
TEST_F(SheetPagesOnPaper, DetailSheet) {
  struct Case {
    const char* name;
    QPageLayout paper;
    int rows, partBytes;
    int paperPages;
  } cases[] = {
      {"17 parts, one counted line each", kA4, 31 * 3, 17, 4},
      {"17 parts, two counted lines each", kA4, 16 * 3, 68, 4},
      // Five printed lines a row where the sheet counts one: too tall even at 6 pt.
      {"17 parts, long quantities", kA4, 31 * 3, 43, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sharedPrinter().setPageLayout(c.paper);
    emptyTable();
    writeDetailRows(c.rows, c.partBytes);
    expectReadablePages(QStringLiteral("/print1.html"), false, c.paperPages);
  }
}

}  // namespace
}  // namespace tarvano
