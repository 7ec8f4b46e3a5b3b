// The hidden browser controls and the print commands, through the real browser engine. No
// dialog is shown: the print-dialog responder stands in for the person.
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/ui/browser_view.h"
#include "platform/ui/message_box.h"
#include "sheets/detail_sheet.h"
#include "sheets/quote_sheet.h"
#include "sheets/ui/print_commands.h"
#include "tests/support/run_dir.h"

#include <gtest/gtest.h>

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>

namespace tarvano {
namespace {

struct Answer {
  QString text;
  int flags = 0;
  QString title;
};

QString run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf) {
  const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class BrowserPrintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The engine refuses to start its sandbox as root.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
      qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
  }

  void SetUp() override {
    customer_ = {QStringLiteral("张三"),       QStringLiteral("13800001111"), QStringLiteral("幸福路8号"),
                 QStringLiteral("中高级"),     QStringLiteral("2024-03-01"),  QStringLiteral("2024-05-30"), {}};
    ASSERT_TRUE(CreateQuoteTable(customer_.name));
    binding_.setFile(QuoteTablePath(customer_.name));
    quoteView_.setAddress(run_.file(QStringLiteral("/print.html")));
    detailView_.setAddress(run_.file(QStringLiteral("/print1.html")));
    setMessageBoxResponder([this](const QString& text, int flags, const QString& title) {
      boxes_.push_back({text, flags, title});
      return int(kAnswerOk);
    });
  }

  void TearDown() override {
    setMessageBoxResponder({});
    setPrintDialogResponder({});
  }

  void addShortRows(int n) {
    for (int i = 0; i < n; ++i) {
      binding_.insertRows(binding_.rowCount() + 1, 1);
      const int row = binding_.rowCount();
      binding_.setCell(row, quote_column::kName, u"项目" + QString::number(row));
      binding_.setCell(row, quote_column::kDescription, QStringLiteral("说明"));
      binding_.setCell(row, quote_column::kFirstPart, QStringLiteral("1"));
    }
  }

  void writeSheets(const QString& total) {
    WriteQuoteSheet(binding_, customer_, total);
    WriteDetailSheet(binding_, customer_, total);
  }

  // Answers a preview dialog by painting its pages, as showing it would; returns their count.
  void countPreviewPages(int* pages) {
    setPrintDialogResponder([pages](QDialog& dialog) {
      auto* preview = dialog.findChild<QPrintPreviewWidget*>();
      if (!preview) return int(QDialog::Rejected);
      preview->updatePreview();
      *pages = preview->pageCount();
      return int(QDialog::Rejected);  // closed without printing
    });
  }

  test::RunDir run_;
  TableBinding binding_;
  SheetCustomer customer_;
  QWidget window_;
  BrowserView quoteView_{&window_};
  BrowserView detailView_{&window_};
  std::vector<Answer> boxes_;
};

TEST_F(BrowserPrintTest, QuoteSheetPrintsWithItsTextAndPageBreaks) {
  addShortRows(70);
  writeSheets(QStringLiteral("5600"));
  const auto page = files::readFile(run_.file(QStringLiteral("/print.html")));
  ASSERT_TRUE(page);
  const int forcedBreaks = int(page->count("PAGE-BREAK-AFTER"));
  ASSERT_GE(forcedBreaks, 2);

  const QString pdf = run_.file(QStringLiteral("/sheet.pdf"));
  ASSERT_TRUE(quoteView_.printToPdf(pdf));
  const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  for (const char* expected : {"工程报价单", "客户姓名:张三", "联系方法: 13800001111", "工程地址:幸福路8号",
                               "工程等级:中高级", "开工日期: 2024-03-01", "竣工日期:2024-05-30", "合计金额: 5600(元)",
                               "1.本报价中水工水料项目不含暖气改动费用", "2.本合同所有项目工程量以实际运算为准"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  EXPECT_GE(pdfPages(pdf), forcedBreaks + 1);
}

TEST_F(BrowserPrintTest, PreviewWithoutATotalShowsTheMessageAndNothingElse) {
  int dialogs = 0;
  setPrintDialogResponder([&](QDialog&) {
    ++dialogs;
    return int(QDialog::Rejected);
  });
  for (auto preview : {&PreviewQuoteSheet, &PreviewDetailSheet}) {
    const QObjectList before = window_.children();
    preview(QString(), preview == &PreviewQuoteSheet ? quoteView_ : detailView_);
    EXPECT_EQ(window_.children(), before) << "the control was moved in the z-order";
  }
  ASSERT_EQ(boxes_.size(), 2u);
  for (const Answer& a : boxes_) {
    EXPECT_EQ(a.text, QStringLiteral("还没有计算总额！"));
    EXPECT_EQ(a.flags, 64);
    EXPECT_EQ(a.title, QStringLiteral("提示"));
  }
  EXPECT_EQ(dialogs, 0);
}

TEST_F(BrowserPrintTest, PreviewShowsThePageAsLastWritten) {
  addShortRows(1);
  writeSheets(QStringLiteral("0"));
  int pages = 0;
  countPreviewPages(&pages);
  PreviewQuoteSheet(QStringLiteral("0"), quoteView_);
  EXPECT_EQ(pages, 1);

  // Rewritten behind the controls' backs: the addresses stay, the previews follow the files.
  addShortRows(69);
  writeSheets(QStringLiteral("0"));
  PreviewQuoteSheet(QStringLiteral(" "), quoteView_);  // blanks are a total all the same
  EXPECT_GE(pages, 3);
  pages = 0;
  PreviewDetailSheet(QStringLiteral("0"), detailView_);
  EXPECT_GE(pages, 3);
  EXPECT_EQ(window_.children().first(), &detailView_) << "sent to the back";
  EXPECT_TRUE(boxes_.empty());
}

// Page setup always goes through the quote sheet's control, and what it sets governs the
// previews and prints of both controls.
TEST_F(BrowserPrintTest, PageSetupGovernsBothControls) {
  addShortRows(3);
  writeSheets(QStringLiteral("0"));
  setPrintDialogResponder([](QDialog& dialog) {
    auto* setup = qobject_cast<QPageSetupDialog*>(&dialog);
    if (!setup) return int(QDialog::Rejected);
    setup->printer()->setPageOrientation(QPageLayout::Landscape);
    return int(QDialog::Accepted);
  });
  PageSetup(quoteView_);
  ASSERT_EQ(sharedPrinter().pageLayout().orientation(), QPageLayout::Landscape);

  QPageLayout::Orientation previewed = QPageLayout::Portrait;
  setPrintDialogResponder([&](QDialog& dialog) {
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) previewed = preview->orientation();
    return int(QDialog::Rejected);
  });
  PreviewDetailSheet(QStringLiteral("0"), detailView_);
  EXPECT_EQ(previewed, QPageLayout::Landscape);
  sharedPrinter().setPageOrientation(QPageLayout::Portrait);
}

// Printing asks the print dialog first; a printer chosen there gets the page, also from a
// control that holds no page yet.
TEST_F(BrowserPrintTest, PrintGoesToThePrinterChosenInTheDialog) {
  addShortRows(70);
  writeSheets(QStringLiteral("0"));
  const QString pdf = run_.file(QStringLiteral("/printed.pdf"));
  const int resolution = sharedPrinter().resolution();
  setPrintDialogResponder([&](QDialog& dialog) {
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    if (!print) return int(QDialog::Rejected);
    print->printer()->setOutputFileName(pdf);
    print->printer()->setResolution(72);  // the printer's resolution; kept low to keep the test quick
    return int(QDialog::Accepted);
  });
  PrintQuoteSheet(quoteView_);
  EXPECT_GE(pdfPages(pdf), 3);

  BrowserView empty(&window_);
  static_cast<void>(files::removeFile(pdf));  // there may be none; what counts is whether one appears
  PrintDetailSheet(empty);
  EXPECT_TRUE(files::exists(pdf));

  // A cancelled dialog prints nothing.
  static_cast<void>(files::removeFile(pdf));  // there may be none; what counts is whether one appears
  setPrintDialogResponder([](QDialog&) { return int(QDialog::Rejected); });
  PrintQuoteSheet(quoteView_);
  EXPECT_FALSE(files::exists(pdf));
  sharedPrinter().setOutputFileName(QString());
  sharedPrinter().setResolution(resolution);
}

// 打印 in the preview prints through the print dialog at the printer's own resolution, not
// at the screen resolution the preview paints with.
TEST_F(BrowserPrintTest, PrintingFromThePreviewUsesThePrinter) {
  addShortRows(40);
  writeSheets(QStringLiteral("0"));
  const QString pdf = run_.file(QStringLiteral("/from-preview.pdf"));
  const int resolution = sharedPrinter().resolution();
  std::vector<QString> asked;
  setPrintDialogResponder([&](QDialog& dialog) {
    if (dialog.findChild<QPrintPreviewWidget*>()) {
      asked.push_back(QStringLiteral("preview"));
      return int(QDialog::Accepted);  // the person pressed 打印
    }
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    if (!print) return int(QDialog::Rejected);
    asked.push_back(print->printer() == &sharedPrinter() ? QStringLiteral("print") : QStringLiteral("another printer"));
    print->printer()->setOutputFileName(pdf);
    print->printer()->setResolution(72);  // kept low to keep the test quick
    return int(QDialog::Accepted);
  });
  PreviewQuoteSheet(QStringLiteral("0"), quoteView_);
  EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("preview"), QStringLiteral("print")}));
  EXPECT_GE(pdfPages(pdf), 2);
  sharedPrinter().setOutputFileName(QString());
  sharedPrinter().setResolution(resolution);
}

}  // namespace
}  // namespace tarvano
