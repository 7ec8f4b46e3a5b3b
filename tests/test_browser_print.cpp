// The hidden browser controls and the print commands, through the real browser engine. No
// dialog is shown: the print-dialog responder stands in for the person.
#include "app/state.h"
#include "app/ui/main_window.h"
#include "app/ui/main_menus.h"
#include "app/ui/program.h"
#include "customers/quote_templates.h"
#include "platform/files.h"
#include "platform/table_binding.h"
#include "platform/ui/browser_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/screen.h"
#include "sheets/detail_sheet.h"
#include "sheets/quote_sheet.h"
#include "sheets/ui/print_commands.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/quote_roads.h"
#include "tests/support/run_dir.h"
#include "tests/support/ui_helpers.h"
#include "tests/support/workspace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QCloseEvent>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <functional>

#include <unistd.h>

namespace tarvano {
namespace {

struct Answer {
  QString text;
  int flags = 0;
  QString title;
};

using test::pdfPages;
using test::pdfText;

class BrowserPrintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // As the program does: the engine refuses to start its sandbox as root.
    prepareBrowserEngine();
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
      ASSERT_TRUE(binding_.appendRow({}));
      const int row = binding_.rowCount();
      ASSERT_TRUE(binding_.setCell(row, quote_column::kName, u"项目" + QString::number(row)));
      ASSERT_TRUE(binding_.setCell(row, quote_column::kDescription, QStringLiteral("说明")));
      ASSERT_TRUE(binding_.setCell(row, quote_column::kFirstPart, QStringLiteral("1")));
    }
  }

  void writeSheets(const QString& total) {
    WriteQuoteSheet(binding_, customer_, total);
    WriteDetailSheet(binding_, customer_, total);
  }

  // Answers a preview dialog, its pages painted before it shows, by counting them.
  void countPreviewPages(int* pages) {
    setPrintDialogResponder([pages](QDialog& dialog) {
      auto* preview = dialog.findChild<QPrintPreviewWidget*>();
      if (!preview) return int(QDialog::Rejected);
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
  const QString text = pdfText(pdf);
  for (const char* expected : {"工程报价单", "客户姓名:张三", "联系方法: 13800001111", "工程地址:幸福路8号",
                               "工程等级:中高级", "开工日期: 2024-03-01", "竣工日期:2024-05-30", "合计金额: 5600(元)",
                               "1.本报价中水工水料项目不含暖气改动费用", "2.本合同所有项目工程量以实际运算为准"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  EXPECT_EQ(pdfPages(pdf), forcedBreaks + 1) << "one paper page per page of the sheet";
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

// A person's answer to the print dialog on a machine without a printer: the dialog offers a
// PDF file, and the person picks it, types the file's name and presses 打印.
void printToFileInTheDialog(const QString& pdf, bool* offeredPdfOnly) {
  // The caller sees whether it answered through the pages the print leaves.
  static_cast<void>(test::onNextModalOf<QPrintDialog>([pdf, offeredPdfOnly](QPrintDialog* dialog) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    *offeredPdfOnly = printers && printers->count() == 1;
    if (printers) printers->setCurrentIndex(printers->count() - 1);
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (file) {
      file->clear();
      test::typeInto(file, pdf);
    }
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  }));
}

// Without a printer queue, as on most Linux desktops until one is set up.
class WithoutAPrinter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { prepareBrowserEngine(); }

  void SetUp() override {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer queue";
    layout_ = sharedPrinter().pageLayout();
  }

  void TearDown() override {
    setPrintDialogResponder({});
    sharedPrinter().setPageLayout(layout_);
    sharedPrinter().setOutputFileName(QString());
  }

  QPageLayout layout_;
};

// The shipped sample customer, opened as a user opens it: 打印预览>工程报价单 shows the pages of
// the written sheet, and 打印>报价单 through the print dialog gives a PDF file that holds the
// customer and the total.
TEST_F(WithoutAPrinter, TheSampleCustomersQuoteSheetPreviewsAndPrintsToAFile) {
  test::Workspace ws;
  test::MainControls& w = ws.controls();
  test::openStoredCustomer(w, 0);
  ASSERT_EQ(state().CurrentCustomerName, QStringLiteral("示例客户"));
  const QString total = w.grandTotalBox->text();
  ASSERT_FALSE(total.isEmpty());
  const auto sheet = files::readFile(ws.runDir().file(QStringLiteral("/print.html")));
  ASSERT_TRUE(sheet);

  int previewed = 0;
  setPrintDialogResponder([&](QDialog& dialog) {
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) previewed = preview->pageCount();
    return int(QDialog::Rejected);
  });
  PreviewQuoteSheet(total, *w.quoteSheetView);
  EXPECT_EQ(previewed, int(sheet->count("PAGE-BREAK-AFTER")) + 1);
  setPrintDialogResponder({});

  const QString pdf = ws.runDir().file(QStringLiteral("/报价单.pdf"));
  bool offeredPdfOnly = false;
  printToFileInTheDialog(pdf, &offeredPdfOnly);
  PrintQuoteSheet(*w.quoteSheetView);
  EXPECT_TRUE(offeredPdfOnly) << "the print dialog offers a PDF file";
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("示例客户"))) << text.toStdString();
  EXPECT_TRUE(text.contains(u"合计金额: " + total + u"(元)")) << text.toStdString();
  EXPECT_EQ(w.statusBar->currentMessage().toStdString(), QString(u"已打印到文件：" + pdf).toStdString())
      << "主窗口 says where the file went";
  EXPECT_EQ(files::readFile(ws.runDir().file(QStringLiteral("/print.html"))), sheet) << "the page file is left as written";
}

// 打印设置 opens its dialog on the PDF printer; paper and orientation chosen there are those of
// the next print.
TEST_F(WithoutAPrinter, PageSetupOpensAndItsChoiceReachesTheNextPrint) {
  test::RunDir runDir;
  const QString page = runDir.file(QStringLiteral("/page.html"));
  ASSERT_TRUE(files::writeFile(page, QByteArrayLiteral("<html><body><p>1234</p></body></html>")));
  QWidget window;
  BrowserView view(&window);
  view.setAddress(page);

  bool opened = false;
  // `opened` tells whether it answered.
  static_cast<void>(test::onNextModalOf<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
    opened = true;
    auto* paper = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    for (int i = 0; paper && i < paper->count(); ++i)
      if (paper->itemData(i).value<QPageSize>().id() == QPageSize::A5) paper->setCurrentIndex(i);
    if (auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))) landscape->click();
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  }));
  PageSetup(view);
  ASSERT_TRUE(opened);

  const QString pdf = runDir.file(QStringLiteral("/page.pdf"));
  bool offeredPdfOnly = false;
  printToFileInTheDialog(pdf, &offeredPdfOnly);
  PrintQuoteSheet(view);
  const QSizeF printed = test::pdfPageSize(pdf);
  const QSizeF a5Landscape = QPageSize(QPageSize::A5).size(QPageSize::Point).transposed();
  EXPECT_NEAR(printed.width(), a5Landscape.width(), 1.0);
  EXPECT_NEAR(printed.height(), a5Landscape.height(), 1.0);
}

// An environment variable set for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const QString& value) : name_(name), given_(qgetenv(name)), was_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value.toUtf8());
  }
  ~ScopedVariable() {
    if (was_) qputenv(name_, given_);
    else qunsetenv(name_);
  }

 private:
  const char* name_;
  QByteArray given_;
  bool was_;
};

// Printed into a file, each sheet is offered under its own name in the documents folder, or
// in the home folder where there is none, from the print menu and from the preview's 打印
// alike; 主窗口's status bar then says where the file went.
TEST_F(WithoutAPrinter, EachSheetIsOfferedUnderItsOwnNameAndTheStatusBarSaysWhereItWent) {
  QTemporaryDir home;
  const ScopedVariable homeFolder("HOME", home.path());
  const ScopedVariable noFoldersOfTheUsersNaming("XDG_CONFIG_HOME", home.path() + QStringLiteral("/.config"));
  test::Workspace ws;
  test::MainControls& w = ws.controls();
  test::openStoredCustomer(w, 0);

  struct Case {
    const char* name;
    bool documentsFolder;
    const char* menuItem;  // under 打印 or 打印预览
    bool fromPreview;
    QString offered;  // below the home folder
  } cases[] = {
      {"quote sheet", true, "报价单", false, QStringLiteral("/Documents/工程报价单.pdf")},
      {"detail sheet from its preview", true, "工程明细单", true, QStringLiteral("/Documents/工程明细单.pdf")},
      {"no documents folder", false, "明细单", false, QStringLiteral("/工程明细单.pdf")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir documents(home.path() + QStringLiteral("/Documents"));
    if (c.documentsFolder) ASSERT_TRUE(documents.mkpath(QStringLiteral(".")));
    else ASSERT_TRUE(documents.removeRecursively());
    const QString pdf = home.path() + c.offered;
    QString offered;
    // A name other than the one expected is put right before printing, so a second print
    // of a wrong name does not stop at the question whether to overwrite it.
    const auto printInTheDialog = [&offered, pdf] {
      static_cast<void>(test::onNextModalOf<QPrintDialog>([&offered, pdf](QPrintDialog* dialog) {
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) {
          offered = file->text();
          file->setText(pdf);
        }
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      }));
    };
    if (c.fromPreview) {
      // 打印 in the preview's toolbar, then the print dialog.
      static_cast<void>(test::onNextModal([](QWidget* modal) { return modal->findChild<QPrintPreviewWidget*>() != nullptr; },
                                          [printInTheDialog](QWidget* preview) {
                                            printInTheDialog();
                                            for (QAction* action : preview->findChild<QToolBar*>()->actions())
                                              if (action->text() == QStringLiteral("打印")) action->trigger();
                                          }));
    } else {
      printInTheDialog();
    }
    auto* item = w.window.findChild<QAction*>(QString::fromUtf8(c.menuItem));
    ASSERT_NE(item, nullptr);
    item->trigger();

    EXPECT_EQ(offered.toStdString(), pdf.toStdString());
    EXPECT_GE(test::pdfPages(pdf), 1);
    EXPECT_EQ(w.statusBar->currentMessage().toStdString(), QString(u"已打印到文件：" + pdf).toStdString());
  }
}

// The preview opens in the middle of the screen's free area, as large as that allows and no
// larger than it needs, on a small screen too.
TEST_F(BrowserPrintTest, ThePreviewFitsTheScreen) {
  addShortRows(3);
  writeSheets(QStringLiteral("0"));
  for (const QSize screenSize : {QSize(1024, 768), QSize(800, 600)}) {
    SCOPED_TRACE(testing::Message() << screenSize.width() << " × " << screenSize.height());
    screen::setSizeForTests(screenSize);
    QRect shown;  // with its frame
    int width = 0;
    const test::NextModal closed = test::onNextModal(
        [](QWidget* modal) { return modal->findChild<QPrintPreviewWidget*>() != nullptr; },
        [&](QWidget* preview) {
          shown = preview->frameGeometry();
          width = preview->width();
          static_cast<QDialog*>(preview)->reject();
        });
    PreviewQuoteSheet(QStringLiteral("0"), quoteView_);
    ASSERT_TRUE(closed.acted());
    const QRect free = screen::availableArea();
    EXPECT_TRUE(free.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << " × " << shown.height();
    EXPECT_NEAR(shown.center().x(), free.center().x(), 10) << "in the middle";
    EXPECT_LE(width, 820) << "no wider than a page needs";
    EXPECT_GE(shown.height(), free.height() * 9 / 10) << "as tall as the screen allows";
  }
  screen::setSizeForTests({});
}

// The engine refuses to run as root without its no-sandbox switch; the program adds it for
// root only, after whatever flags were given.
TEST(BrowserEngineFlags, RootGetsNoSandboxAfterTheGivenFlags) {
  struct Case {
    QByteArray given;
    bool root;
    QByteArray expected;
  } cases[] = {
      {"", true, "--no-sandbox"},
      {"--disable-gpu", true, "--disable-gpu --no-sandbox"},
      {" --disable-gpu  ", true, "--disable-gpu --no-sandbox"},
      {"--no-sandbox", true, "--no-sandbox"},
      {"--disable-gpu --no-sandbox", true, "--disable-gpu --no-sandbox"},
      {"--no-sandboxing", true, "--no-sandboxing --no-sandbox"},
      {"", false, ""},
      {"--disable-gpu", false, "--disable-gpu"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(browserEngineFlags(c.given, c.root), c.expected) << c.given.constData() << (c.root ? " as root" : "");
}

// The pages name no font and go out as written: the views give them the CJK font and run
// nothing in them.
TEST_F(BrowserPrintTest, PagesUseTheCjkFontAndRunNoScript) {
  addShortRows(3);
  writeSheets(QStringLiteral("1234.5"));
  const QString page = run_.file(QStringLiteral("/print.html"));
  const auto before = files::readFile(page);
  ASSERT_TRUE(before);
  const QString pdf = run_.file(QStringLiteral("/sheet.pdf"));
  ASSERT_TRUE(quoteView_.printToPdf(pdf));
  EXPECT_EQ(files::readFile(page), before) << "the page file is left as written";

  // The engine's views are windows of their own, never shown.
  int views = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* view = qobject_cast<QWebEngineView*>(widget);
    if (!view) continue;
    ++views;
    EXPECT_TRUE(view->isHidden());
    for (auto which : {QWebEngineSettings::StandardFont, QWebEngineSettings::SerifFont,
                       QWebEngineSettings::SansSerifFont})
      EXPECT_EQ(view->settings()->fontFamily(which), QStringLiteral("WenQuanYi Micro Hei")) << which;
    EXPECT_FALSE(view->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
  }
  EXPECT_GE(views, 1);
  // Every glyph of the printed sheet, digits included, comes from that one font.
  const QStringList fonts = test::runTool(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
  ASSERT_FALSE(fonts.isEmpty());
  for (const QString& font : fonts) EXPECT_TRUE(font.contains(QStringLiteral("WenQuanYi"))) << font.toStdString();

  // A script typed into a customer's text stays text.
  const QString scripted = run_.file(QStringLiteral("/scripted.html"));
  ASSERT_TRUE(files::writeFile(scripted, QByteArrayLiteral(
      "<html><body><p id=t>plain</p><script>document.getElementById('t').textContent='ran';</script></body></html>")));
  BrowserView other(&window_);
  other.setAddress(scripted);
  ASSERT_TRUE(other.printToPdf(pdf));
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("plain")));
  EXPECT_FALSE(text.contains(QStringLiteral("ran")));
}

// The modal 请稍候 window of a command's wait, once it shows `text`.
QWidget* busyWindowShowing(const QString& text) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal->objectName() != QStringLiteral("请稍候窗口")) return nullptr;
  for (const QLabel* label : modal->findChildren<QLabel*>())
    if (label->text() == text) return modal;
  return nullptr;
}

// Runs `action` once, as soon as a command waits with `text` on show.
void whenBusy(const QString& text, std::function<void()> action) {
  auto* timer = new QTimer;
  timer->setInterval(2);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, text, action] {
    if (!busyWindowShowing(text)) return;
    timer->stop();
    timer->deleteLater();
    action();
  });
  timer->start();
}

const QString kLoading = QStringLiteral("正在准备页面…");
const QString kPainting = QStringLiteral("正在排版页面…");

// What the person or the engine does while a command runs, and the command.
struct WaitCase {
  const char* name;
  QString busyText;  // the wait during which 主窗口 goes; empty: while the dialog is up
  std::function<void(test::MainControls&, const QString& pdf)> command;
};

std::vector<WaitCase> waitCases() {
  const auto printTo = [](const QString& pdf) {
    setPrintDialogResponder([pdf](QDialog& dialog) {
      if (dialog.findChild<QPrintPreviewWidget*>()) return int(QDialog::Accepted);
      auto* print = qobject_cast<QPrintDialog*>(&dialog);
      if (!print) return int(QDialog::Rejected);
      print->printer()->setOutputFileName(pdf);
      print->printer()->setResolution(72);  // kept low to keep the test quick
      return int(QDialog::Accepted);
    });
  };
  return {
      {"preview, page loading", kLoading,
       [](test::MainControls& w, const QString&) { PreviewQuoteSheet(QStringLiteral("0"), *w.quoteSheetView); }},
      {"preview, pages painting", kPainting,
       [](test::MainControls& w, const QString&) {
         setPrintDialogResponder([](QDialog&) { return int(QDialog::Rejected); });
         PreviewDetailSheet(QStringLiteral("0"), *w.detailSheetView);
       }},
      {"print, page loading", kLoading,
       [printTo](test::MainControls& w, const QString& pdf) {
         printTo(pdf);
         PrintQuoteSheet(*w.quoteSheetView);
       }},
      {"print, pages painting", kPainting,
       [printTo](test::MainControls& w, const QString& pdf) {
         printTo(pdf);
         PrintDetailSheet(*w.detailSheetView);
       }},
      {"page setup, dialog up", QString(), [](test::MainControls& w, const QString&) { PageSetup(*w.quoteSheetView); }},
  };
}

// Runs `action` while the case's command waits: in its 请稍候 window, or in its dialog.
void duringTheWait(const WaitCase& c, std::function<void()> action) {
  if (c.busyText.isEmpty())
    static_cast<void>(test::onNextModal([action](QWidget*) { action(); }));  // the case checks that it acted
  else
    whenBusy(c.busyText, action);
}

// A person's click on 全部计算, through the window system as a real one comes.
void clickComputeAll(test::MainControls& w) {
  QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    w.computeAllButton->mapTo(&w.window, w.computeAllButton->rect().center()));
}

// While a command waits, the person's clicks reach no window of the program; 主窗口 closed by
// the program meanwhile ends the command without touching what went with it.
TEST(WaitingForTheEngine, ClosingTheMainWindowDuringACommandEndsItCleanly) {
  prepareBrowserEngine();
  for (const WaitCase& c : waitCases()) {
    SCOPED_TRACE(c.name);
    test::Workspace ws;
    test::MainControls& w = ws.controls();
    ws.openQuote(QStringLiteral("张三"), {{QStringLiteral("吊顶"), QStringLiteral("120"), {QStringLiteral("2")}, QStringLiteral("240")}});
    ws.window().ComputeAllAndWriteSheets();
    w.grandTotalBox->setText(QStringLiteral("not computed"));
    clickComputeAll(w);
    ASSERT_EQ(w.grandTotalBox->text(), QStringLiteral("240")) << "the click reaches the button while nothing waits";
    w.grandTotalBox->setText(QStringLiteral("not computed"));

    bool acted = false;
    QString totalDuringTheWait;
    const QPointer<MainWindow> main(&w.window);
    duringTheWait(c, [&] {
      acted = true;
      clickComputeAll(w);
      totalDuringTheWait = w.grandTotalBox->text();
      main->close();  // as the tray's 退出程序 would
    });
    c.command(w, ws.runDir().file(QStringLiteral("/printed.pdf")));
    setPrintDialogResponder({});
    test::settle();

    EXPECT_TRUE(acted);
    EXPECT_EQ(totalDuringTheWait, QStringLiteral("not computed")) << "全部计算 ran inside the command";
    EXPECT_TRUE(main.isNull());
    EXPECT_EQ(loadedWindow<MainWindow>(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a wait or a dialog was left up";
  }
}

// The preview window, once it is made (it may not be shown yet).
QDialog* previewWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->findChild<QPrintPreviewWidget*>()) return dialog;
  return nullptr;
}

// The person closes the preview window, as the window system brings it or as it reaches the
// window itself.
struct CloseWay {
  const char* name;
  std::function<void(QDialog*)> close;
};

const CloseWay kCloseWays[] = {
    {"Escape through the window system",
     [](QDialog* d) {
       if (QWindow* window = d->windowHandle()) QTest::keyClick(window, Qt::Key_Escape);
     }},
    {"close box through the window system",
     [](QDialog* d) {
       if (QWindow* window = d->windowHandle()) window->close();
     }},
    {"Escape on the window", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
    {"close event on the window",
     [](QDialog* d) {
       QCloseEvent close;
       QApplication::sendEvent(d, &close);
     }},
};

// The preview window closed while it waits for its pages, at each of its waits: the command
// ends, no window is left holding off the person's input (a dialog hidden under its own
// modality would take every click from 主窗口 for good), and 主窗口 takes clicks again.
TEST(WaitingForTheEngine, ClosingThePreviewWhileItPaintsLeavesNothingBehind) {
  prepareBrowserEngine();
  test::Workspace ws;
  test::MainControls& w = ws.controls();
  ws.openQuote(QStringLiteral("张三"), {{QStringLiteral("吊顶"), QStringLiteral("120"), {QStringLiteral("2")}, QStringLiteral("240")}});
  ws.window().ComputeAllAndWriteSheets();
  for (const CloseWay& way : kCloseWays) {
    for (int moment = 1; moment <= 3; ++moment) {
      SCOPED_TRACE(testing::Message() << way.name << ", painting wait " << moment);
      // Acts in the `moment`th 正在排版页面… wait of the preview.
      int waits = 0;
      QPointer<QWidget> lastBusy;
      bool closed = false;
      auto* timer = new QTimer;
      timer->setInterval(1);
      QObject::connect(timer, &QTimer::timeout, timer, [&] {
        QWidget* busy = busyWindowShowing(kPainting);
        if (!busy || busy == lastBusy) return;
        lastBusy = busy;
        if (++waits < moment) return;
        timer->stop();
        if (QDialog* preview = previewWindow()) way.close(preview);
        closed = true;
      });
      timer->start();
      // A preview left up once its pages are painted is closed as the person would; one left
      // hidden but modal is what the person could never close.
      bool leftHiddenAndModal = false;
      auto* watch = new QTimer;
      watch->setInterval(20);
      QObject::connect(watch, &QTimer::timeout, watch, [&] {
        QDialog* preview = previewWindow();
        if (!preview || QApplication::activeModalWidget() != preview) return;
        // Shown first, or the hidden dialog's own loop would never end.
        if (!preview->isVisible()) {
          leftHiddenAndModal = true;
          preview->show();
        }
        preview->reject();
      });
      watch->start();
      PreviewQuoteSheet(QStringLiteral("240"), *w.quoteSheetView);
      delete timer;
      delete watch;
      test::settle();

      EXPECT_TRUE(closed) << "the preview waits less often";
      EXPECT_FALSE(leftHiddenAndModal);
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
      w.grandTotalBox->setText(QStringLiteral("not computed"));
      clickComputeAll(w);
      EXPECT_EQ(w.grandTotalBox->text(), QStringLiteral("240")) << "主窗口 takes the click";
    }
  }
}

// The whole program, closed while a preview loads and while a print waits, ends with exit
// code 0 (a program that used what went with 主窗口 would crash or hang instead). Each run
// starts without the engine flags the test run may have been given, so under root it is the
// program's own flags that let the engine start.
TEST(WaitingForTheEngine, TheProgramEndsWithCodeZeroWhenClosedDuringACommand) {
  // A child that starts afresh: the engine's threads do not survive a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  for (const WaitCase& c : waitCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          ::alarm(120);  // a program that hangs ends by the signal instead
          prepareBrowserEngine();
          int code = 1;
          {
            test::RunDir run;
            const QString page = run.file(QStringLiteral("/page.html"));
            if (!files::writeFile(page, QByteArrayLiteral("<html><body><p>1234</p></body></html>"))) std::exit(2);
            QTimer::singleShot(0, qApp, [&c, &run, page] {
              test::MainControls w(*loadedWindow<MainWindow>());
              w.quoteSheetView->setAddress(page);
              w.detailSheetView->setAddress(page);
              duringTheWait(c, [] { loadedWindow<MainWindow>()->close(); });
              c.command(w, run.file(QStringLiteral("/printed.pdf")));
            });
            code = RunProgram();
          }
          std::exit(code);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// Lines only Qt's offscreen platform, which the tests run on, writes: it draws without a
// window system and without OpenGL.
bool offscreenNote(const std::string& line) {
  return line == "This plugin does not support propagateSizeHints()" ||
         line == "WebEngineContext used before QtWebEngineCore::initialize() or OpenGL context creation failed." ||
         line == "No suitable graphics backend found";
}

std::string withoutOffscreenNotes(const std::string& err) {
  std::string kept;
  for (const QString& line : QString::fromStdString(err).split(u'\n', Qt::SkipEmptyParts))
    if (!offscreenNote(line.toStdString())) kept += line.toStdString() + '\n';
  return kept;
}

// A run that previews, sets up the page and prints into a file says nothing on stderr: not
// the engine's start-up report, not the page-setup dialog's note about the PDF printer. The
// program's own refusals and any other message still come through.
TEST(QuietRun, PrintingSaysNothingOnStderr) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QTemporaryDir runtime;  // as a desktop session has; Qt notes its absence
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  EXPECT_EXIT(
      {
        ::alarm(120);
        prepareBrowserEngine();  // as the program starts
        int code = 1;
        {
          test::RunDir run;
          const QString page = run.file(QStringLiteral("/page.html"));
          if (!files::writeFile(page, QByteArrayLiteral("<html><body><p>1234</p></body></html>"))) std::exit(2);
          if (!files::writeFile(run.file(QStringLiteral("/broken.edb")), QByteArrayLiteral("no table"))) std::exit(2);
          QTimer::singleShot(0, qApp, [&run, page] {
            test::MainControls w(*loadedWindow<MainWindow>());
            w.quoteSheetView->setAddress(page);
            setPrintDialogResponder([&run](QDialog& dialog) {
              auto* print = qobject_cast<QPrintDialog*>(&dialog);
              if (!print) return int(QDialog::Rejected);
              print->printer()->setOutputFileName(run.file(QStringLiteral("/printed.pdf")));
              return int(QDialog::Accepted);
            });
            PreviewQuoteSheet(QStringLiteral("0"), *w.quoteSheetView);
            PageSetup(*w.quoteSheetView);
            PrintQuoteSheet(*w.quoteSheetView);
            setPrintDialogResponder({});
            TableBinding broken;
            broken.setFile(run.file(QStringLiteral("/broken.edb")));
            qWarning("a message of another kind");
            EndProgram();
          });
          code = RunProgram();
        }
        std::exit(code);
      },
      ::testing::ExitedWithCode(0),
      ::testing::ResultOf(withoutOffscreenNotes,
                          ::testing::MatchesRegex("tarvano: broken.edb: [^\n]*\na message of another kind\n")));
}

}  // namespace
}  // namespace tarvano
