#include "platform/ui/browser_view.h"

#include "platform/files.h"
#include "platform/print_fit.h"
#include "platform/ui/busy_wait.h"
#include "platform/ui/screen.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QToolBar>
#include <QUrl>
#include <QVariant>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace tarvano {

namespace {
PrintDialogResponder& responder() {
  static PrintDialogResponder r;
  return r;
}

// The dialog closes itself when the control it works for goes while it is up.
int run(QDialog& dialog, QWidget* owner) {
  QObject::connect(owner, &QObject::destroyed, &dialog, &QDialog::reject);
  return responder() ? responder()(dialog) : dialog.exec();
}

const QString kPainting = QStringLiteral("正在排版页面…");

// Where a page printed into a file goes unless the person picks another place: the
// documents folder, or the home folder where there is none.
QString offeredPdfPath(const QString& name) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

// Room for a page of A4 at a readable size, where the screen has it.
constexpr QSize kPreviewSize(820, 900);

// A CSS pixel is 1/96 inch, a point 1/72.
constexpr double kCssPixelsPerPoint = 96.0 / 72.0;

// The part of the paper a page of the sheet is laid out in, in CSS pixels: inside the
// margins, both when the engine writes a PDF file and when it hands a printer its pages
// (as pictures of exactly that part, which the printer puts inside its margins).
QSizeF printArea(const QPageLayout& layout) { return layout.paintRect(QPageLayout::Point).size() * kCssPixelsPerPoint; }

// Prepares the loaded page (the file stays as it is) for print: the content between two
// forced page breaks goes into a block of its own, one per page of the sheet, so each can be
// sized alone and starts a paper page. A page that runs on over several paper pages breaks
// between table rows, and a table sits centred under the centred picture and title at any
// size. A page prepared once stays so; the preview may paint it again. Returns the count of
// pages and the size of the smallest text in CSS pixels.
const QString kSplitScript = QStringLiteral(R"((function () {
  var body = document.body;
  if (!body) return {pages: 0, smallestText: 0};
  var split = body.querySelectorAll('[data-print-page]');
  if (split.length) return {pages: split.length, smallestText: smallestText(body)};
  var breaks = [];
  for (var e of body.querySelectorAll('*')) {
    var style = getComputedStyle(e);
    if (style.breakBefore == 'page' || style.breakAfter == 'page') breaks.push(e);
  }
  // Taking out everything up to a break keeps the elements around it (the font a page left
  // open) on both sides, so each block holds a whole tree of its own.
  var pages = [];
  for (var b of breaks) {
    var range = document.createRange();
    range.setStart(body, 0);
    if (getComputedStyle(b).breakAfter == 'page') range.setEndAfter(b);
    else range.setEndBefore(b);
    pages.push(range.extractContents());
  }
  var rest = document.createRange();
  rest.selectNodeContents(body);
  pages.push(rest.extractContents());
  for (var content of pages) {
    var page = document.createElement('div'), inner = document.createElement('div');
    page.setAttribute('data-print-page', '');
    inner.setAttribute('data-print-content', '');
    inner.appendChild(content);
    page.appendChild(inner);
    body.appendChild(page);
  }
  var rules = document.createElement('style');
  rules.textContent =
      '[data-print-page] { display: flow-root; break-after: page }' +
      '[data-print-page]:last-child { break-after: auto }' +
      '[data-print-page] * { break-before: auto !important; break-after: auto !important }' +
      '[data-print-content] { display: flow-root }' +
      'tr, img { break-inside: avoid }' +
      'table { margin-left: auto; margin-right: auto }';
  document.documentElement.appendChild(rules);
  return {pages: pages.length, smallestText: smallestText(body)};

  function smallestText(within) {
    var smallest = 0;
    for (var e of within.querySelectorAll('*')) {
      var hasText = false;
      for (var n of e.childNodes) hasText = hasText || (n.nodeType == 3 && n.textContent.trim() != '');
      if (!hasText) continue;
      var size = parseFloat(getComputedStyle(e).fontSize);
      if (size > 0 && (smallest == 0 || size < smallest)) smallest = size;
    }
    return smallest;
  }
})())");

// The page laid out `width` CSS pixels wide on paper, as the engine prints it, with each
// page of the sheet at full size (undoing an earlier print's sizes): how tall and how wide
// each is on paper. The view is never
// scrolled, so the boxes are page coordinates; the body's margins lie on the first and last
// paper page.
QString measureScript(double width) {
  return QStringLiteral(R"((function (width) {
  var root = document.documentElement, body = document.body;
  var pages = body ? body.querySelectorAll('[data-print-content]') : [];
  var margins = body ? getComputedStyle(body) : null;
  var margin = function (side) { return margins ? parseFloat(margins['margin' + side]) || 0 : 0; };
  var givenWidth = root.style.width;
  root.style.width = width + 'px';
  // Back to full size where an earlier print sized the pages.
  pages.forEach(function (content) {
    var page = content.closest('[data-print-page]');
    if (content.parentNode != page) page.replaceChildren(content);
    page.style.zoom = '';
    content.style.width = '';
  });
  var measured = Array.prototype.map.call(pages, function (page, i) {
    var widest = 0;
    for (var e of page.querySelectorAll('*')) widest = Math.max(widest, e.getBoundingClientRect().width);
    var height = page.getBoundingClientRect().height;
    if (i == 0) height += margin('Top');
    if (i == pages.length - 1) height += margin('Bottom');
    return {height: height, width: widest + margin('Left') + margin('Right')};
  });
  root.style.width = givenWidth;
  return measured;
})(%1))")
      .arg(width);
}

// Sizes each page of the sheet for print, `width` CSS pixels wide on paper. A page that
// fits one paper page is laid out at full size and drawn smaller, as a picture of itself:
// its height shrinks exactly by the scale (a zoom would lay it out afresh, and the engine
// rounds every line its own way on screen and on paper), and the engine never breaks a
// picture across paper pages. It is laid out as much wider as it is drawn smaller, so what
// is centred stays in the middle of the paper. A page that runs on is zoomed instead, so
// the engine breaks it between rows where it prints.
QString layOutScript(double width, const std::vector<PagePrint>& pages) {
  QStringList list;
  for (const PagePrint& p : pages)
    list << QStringLiteral("{scale: %1, runsOn: %2}")
                .arg(p.scale, 0, 'g', 17)
                .arg(p.runsOn ? QStringLiteral("true") : QStringLiteral("false"));
  return QStringLiteral(R"((function (width, plans) {
  var root = document.documentElement, body = document.body;
  var pages = body ? body.querySelectorAll('[data-print-page]') : [];
  var givenWidth = root.style.width;
  root.style.width = width + 'px';
  pages.forEach(function (page, i) {
    var content = page.firstElementChild, plan = plans[i];
    if (!plan || plan.scale >= 1) return;
    if (plan.runsOn) {
      page.style.zoom = plan.scale;
      return;
    }
    var wide = page.clientWidth / plan.scale;
    content.style.width = wide + 'px';
    var high = Math.ceil(content.getBoundingClientRect().height) + 1;
    var svg = 'http://www.w3.org/2000/svg';
    var picture = document.createElementNS(svg, 'svg'), frame = document.createElementNS(svg, 'foreignObject');
    picture.setAttribute('width', page.clientWidth);
    picture.setAttribute('height', high * plan.scale);
    picture.setAttribute('viewBox', '0 0 ' + wide + ' ' + high);
    picture.style.display = 'block';
    frame.setAttribute('width', wide);
    frame.setAttribute('height', high);
    page.appendChild(picture);
    picture.appendChild(frame);
    frame.appendChild(content);
  });
  root.style.width = givenWidth;
  return pages.length;
})(%1, [%2]))")
      .arg(width)
      .arg(list.join(u','));
}

std::vector<MeasuredPage> measuredPages(const QVariant& result) {
  std::vector<MeasuredPage> pages;
  for (const QVariant& page : result.toList()) {
    const QVariantMap map = page.toMap();
    pages.push_back({map.value(QStringLiteral("height")).toDouble(), map.value(QStringLiteral("width")).toDouble()});
  }
  return pages;
}
}  // namespace

QPrinter& sharedPrinter() {
  // Never destroyed: a printer torn down after the application object may reach into a
  // print system that is already gone.
  static QPrinter* printer = [] {
    auto* p = new QPrinter(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
      p->setOutputFormat(QPrinter::PdfFormat);
      p->setPageSize(QPageSize(QPageSize::A4));
    }
    return p;
  }();
  return *printer;
}

void setPrintDialogResponder(PrintDialogResponder r) { responder() = std::move(r); }

QByteArray browserEngineFlags(const QByteArray& given, bool asRoot) {
  const QByteArray noSandbox = "--no-sandbox";
  if (!asRoot || given.split(' ').contains(noSandbox)) return given;
  const QByteArray kept = given.trimmed();
  return kept.isEmpty() ? noSandbox : kept + ' ' + noSandbox;
}

namespace {
QtMessageHandler& nextMessageHandler() {
  static QtMessageHandler next = nullptr;
  return next;
}

// Page setup on the PDF printer of a machine without a printer works, but Qt notes each
// time that its dialog is meant for real printers.
void dropPrintNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message == QLatin1String("QPageSetupDialog: Cannot be used on non-native printers")) return;
  nextMessageHandler()(type, context, message);
}

// What the engine and the print dialogs report about their own workings is nothing the
// person can act on; the program's own refusals go to stderr past Qt's messages and stay.
void quietenPrintNotes() {
  static const bool once = [] {
    // The engine reports its graphics set-up and start-up switches when it starts.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    nextMessageHandler() = qInstallMessageHandler(dropPrintNotes);
    return true;
  }();
  static_cast<void>(once);
}
}  // namespace

void prepareBrowserEngine() {
  const char* name = "QTWEBENGINE_CHROMIUM_FLAGS";
  const QByteArray given = qgetenv(name);
  const QByteArray flags = browserEngineFlags(given, ::geteuid() == 0);
  if (flags != given) qputenv(name, flags);
  quietenPrintNotes();
}

BrowserView::BrowserView(QWidget* parent) : QWidget(parent) { hide(); }

// A view the engine still works with goes when the wait for it ends.
BrowserView::~BrowserView() {
  if (!waiting_) delete view_;
}

void BrowserView::setAddress(const QString& path) { address_ = path; }

void BrowserView::setDocumentName(const QString& name) { documentName_ = name; }

QWebEngineView* BrowserView::view() {
  if (!view_) {
    view_ = new QWebEngineView;
    QWebEngineSettings* s = view_->settings();
    // The pages carry no character-set declaration; they are GBK.
    s->setDefaultTextEncoding(QStringLiteral("GBK"));
    const QString family = QString::fromLatin1(kPageFontFamily);
    for (auto which : {QWebEngineSettings::StandardFont, QWebEngineSettings::SerifFont,
                       QWebEngineSettings::SansSerifFont, QWebEngineSettings::FixedFont})
      s->setFontFamily(which, family);
    // Customers' and items' texts go into the pages as typed; nothing in them may run. The
    // program's own measuring for print runs apart from the page's scripts, and still runs.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    view_->hide();
  }
  return view_;
}

// Starts the engine's work and waits until it is done. False when this control went
// meanwhile: the caller then returns at once.
bool BrowserView::wait(const QString& text, const std::function<void(QWebEngineView*, BusyWait&)>& start) {
  QWebEngineView* v = view();
  const QPointer<BrowserView> self(this);
  BusyWait busy(text);
  waiting_ = true;
  start(v, busy);
  busy.wait();
  if (!self) {
    v->deleteLater();
    return false;
  }
  waiting_ = false;
  return true;
}

// True when the page loaded; the caller still looks whether the control is there.
bool BrowserView::load() {
  if (address_.isEmpty()) return false;
  const QUrl url = QUrl::fromLocalFile(QFileInfo(files::localPath(address_)).absoluteFilePath());
  bool ok = false;
  const bool here = wait(QStringLiteral("正在准备页面…"), [&](QWebEngineView* v, BusyWait& busy) {
    connect(v, &QWebEngineView::loadFinished, &busy, [&](bool success) {
      ok = success;
      busy.finish();
    });
    v->load(url);
  });
  return here && ok;
}

// Sizes each page of the loaded page to the largest size at which it fits one page of
// `layout`'s paper, or to the smallest readable one, where it runs on. False when this
// control went meanwhile.
bool BrowserView::fitPages(const QPageLayout& layout) {
  const QSizeF area = printArea(layout);
  QVariant result;
  if (!runScript(kSplitScript, &result)) return false;
  const double smallestScale = smallestPrintScale(result.toMap().value(QStringLiteral("smallestText")).toDouble());
  if (!runScript(measureScript(area.width()), &result)) return false;
  std::vector<PagePrint> pages;
  for (const MeasuredPage& page : measuredPages(result))
    pages.push_back(pagePrint(page, smallestScale, area.width(), area.height()));
  return runScript(layOutScript(area.width(), pages), &result);
}

// Runs one of the program's own scripts on the loaded page, apart from the page's own
// scripts, and waits for its result. False when this control went meanwhile.
bool BrowserView::runScript(const QString& script, QVariant* result) {
  return wait(kPainting, [&](QWebEngineView* v, BusyWait& busy) {
    v->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& r) {
      *result = r;
      busy.finish();
    });
  });
}

// The engine prints asynchronously; the preview and the print dialog expect the pages to
// be painted when the call returns.
void BrowserView::paint(QPrinter* printer) {
  if (!fitPages(printer->pageLayout())) return;
  wait(kPainting, [printer](QWebEngineView* v, BusyWait& busy) {
    connect(v, &QWebEngineView::printFinished, &busy, [&busy](bool) { busy.finish(); });
    v->print(printer);
  });
}

bool BrowserView::writePdf(const QString& pdfPath, const QPageLayout& layout, const QPageRanges& ranges) {
  if (!fitPages(layout)) return false;
  bool ok = false;
  const bool here = wait(kPainting, [&](QWebEngineView* v, BusyWait& busy) {
    connect(v, &QWebEngineView::pdfPrintingFinished, &busy, [&](const QString&, bool success) {
      ok = success;
      busy.finish();
    });
    v->printToPdf(pdfPath, layout, ranges);
  });
  return here && ok;
}

void BrowserView::print() {
  const QPointer<BrowserView> self(this);
  QPrinter& printer = sharedPrinter();
  printer.setDocName(documentName_);
  // Without a printer the dialog offers a file: under the page's own name, where the person
  // keeps documents. (A file name set on a real printer would turn it into a PDF printer.)
  if (printer.outputFormat() == QPrinter::PdfFormat && !documentName_.isEmpty())
    printer.setOutputFileName(offeredPdfPath(documentName_));
  QPrintDialog dialog(&printer);
  if (run(dialog, this) != QDialog::Accepted || !self) return;
  load();
  if (!self) return;
  // Printed to a file, the engine writes the PDF itself: through the printer the file would
  // hold pictures of the pages, with no text to find or copy.
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    const QString pdf = printer.outputFileName();
    if (writePdf(pdf, printer.pageLayout(), printer.pageRanges()) && self) Q_EMIT printedToFile(pdf);
  } else {
    paint(&printer);
  }
}

// The preview paints at screen resolution, which is fast; its 打印 closes it and prints
// through print(), so paper always gets the printer's resolution and settings.
void BrowserView::printPreview() {
  const QPointer<BrowserView> self(this);
  load();
  if (!self) return;
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setPageLayout(sharedPrinter().pageLayout());
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("打印预览"));
  auto* preview = new QPrintPreviewWidget(&printer, &dialog);
  // The dialog outlives this control when the window goes during the preview.
  connect(preview, &QPrintPreviewWidget::paintRequested, &dialog, [self](QPrinter* p) {
    if (self) self->paint(p);
  });
  auto* bar = new QToolBar(&dialog);
  bar->addAction(QStringLiteral("打印"), &dialog, &QDialog::accept);
  bar->addAction(QStringLiteral("放大"), preview, [preview] { preview->zoomIn(); });
  bar->addAction(QStringLiteral("缩小"), preview, [preview] { preview->zoomOut(); });
  bar->addAction(QStringLiteral("适合宽度"), preview, &QPrintPreviewWidget::fitToWidth);
  bar->addAction(QStringLiteral("关闭"), &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  layout->addWidget(preview);
  // The pages are painted before the window shows. Painting waits for the engine, and a
  // window closed in the middle of being shown would stay modal though hidden, taking every
  // click of the program for good.
  preview->updatePreview();
  if (!self) return;
  screen::fitOnScreen(&dialog, kPreviewSize);
  if (run(dialog, this) == QDialog::Accepted && self) print();
}

void BrowserView::pageSetup() {
  QPageSetupDialog dialog(&sharedPrinter());
  run(dialog, this);
}

bool BrowserView::printToPdf(const QString& pdfPath) {
  const QPointer<BrowserView> self(this);
  if (!load() || !self) return false;
  return writePdf(pdfPath, sharedPrinter().pageLayout(), {});
}

}  // namespace tarvano
