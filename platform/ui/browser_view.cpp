#include "platform/ui/browser_view.h"

#include "platform/files.h"
#include "platform/print_fit.h"
#include "platform/ui/busy_wait.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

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

// A CSS pixel is 1/96 inch, a point 1/72.
constexpr double kCssPixelsPerPoint = 96.0 / 72.0;

// The part of the paper a page of the sheet is laid out in, in CSS pixels: inside the
// margins, both when the engine writes a PDF file and when it hands a printer its pages
// (as pictures of exactly that part, which the printer puts inside its margins).
QSizeF printArea(const QPageLayout& layout) { return layout.paintRect(QPageLayout::Point).size() * kCssPixelsPerPoint; }

// Zooms the loaded page (the file stays as it is) and lays it out `width` CSS pixels wide
// on paper, as the engine prints it, then measures on paper the height of each page
// between its forced page breaks and how far its content reaches to the right. The
// engine gives an element's box in the zoomed page's own pixels, so they are scaled to
// paper. The view is never scrolled, so the boxes are page coordinates.
QString fitScript(double width, double zoom) {
  return QStringLiteral(R"((function (width, zoom) {
  var root = document.documentElement;
  var fit = document.getElementById('print-fit');
  if (!fit) {
    fit = document.createElement('style');
    fit.id = 'print-fit';
    root.appendChild(fit);
  }
  fit.textContent = 'html { zoom: ' + zoom + ' }';
  var body = document.body;
  if (!body) return {heights: [], width: 0};
  var givenWidth = root.style.width;
  root.style.width = (width / zoom) + 'px';
  var cuts = [], right = 0, bottom = 0;
  for (var e of body.querySelectorAll('*')) {
    var box = e.getBoundingClientRect(), style = getComputedStyle(e);
    right = Math.max(right, box.right);
    bottom = Math.max(bottom, box.bottom);
    if (style.breakBefore == 'page') cuts.push(box.top);
    if (style.breakAfter == 'page') cuts.push(box.bottom);
  }
  var margins = getComputedStyle(body);
  right += parseFloat(margins.marginRight) || 0;
  bottom += parseFloat(margins.marginBottom) || 0;
  root.style.width = givenWidth;
  cuts.sort(function (a, b) { return a - b; });
  var heights = [], top = 0;
  for (var cut of cuts) {
    heights.push((cut - top) * zoom);
    top = cut;
  }
  heights.push((bottom - top) * zoom);
  return {heights: heights, width: right * zoom};
})(%1, %2))")
      .arg(width)
      .arg(zoom);
}

MeasuredPages measuredPages(const QVariant& result) {
  const QVariantMap map = result.toMap();
  MeasuredPages pages;
  for (const QVariant& height : map.value(QStringLiteral("heights")).toList()) pages.heights.push_back(height.toDouble());
  pages.width = map.value(QStringLiteral("width")).toDouble();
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

void prepareBrowserEngine() {
  const char* name = "QTWEBENGINE_CHROMIUM_FLAGS";
  const QByteArray given = qgetenv(name);
  const QByteArray flags = browserEngineFlags(given, ::geteuid() == 0);
  if (flags != given) qputenv(name, flags);
}

BrowserView::BrowserView(QWidget* parent) : QWidget(parent) { hide(); }

// A view the engine still works with goes when the wait for it ends.
BrowserView::~BrowserView() {
  if (!waiting_) delete view_;
}

void BrowserView::setAddress(const QString& path) { address_ = path; }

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

// Zooms the loaded page so that each of its pages fits one page of `layout`'s paper. False
// when this control went meanwhile.
bool BrowserView::fitPages(const QPageLayout& layout) {
  const QSizeF area = printArea(layout);
  double zoom = kLargestPrintZoom;
  // Each step lays the page out at `zoom`, and the zoom stays on the page for the print.
  for (int step = 1;; ++step) {
    MeasuredPages pages;
    const bool here = wait(kPainting, [&](QWebEngineView* v, BusyWait& busy) {
      v->page()->runJavaScript(fitScript(area.width(), zoom), QWebEngineScript::ApplicationWorld,
                               [&](const QVariant& result) {
                                 pages = measuredPages(result);
                                 busy.finish();
                               });
    });
    if (!here) return false;
    const double next = nextPrintZoom(pages, zoom, area.width(), area.height());
    if (next >= zoom || step == kPrintFitSteps) return true;
    zoom = next;
  }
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
  QPrintDialog dialog(&printer);
  if (run(dialog, this) != QDialog::Accepted || !self) return;
  load();
  if (!self) return;
  // Printed to a file, the engine writes the PDF itself: through the printer the file would
  // hold pictures of the pages, with no text to find or copy.
  if (printer.outputFormat() == QPrinter::PdfFormat)
    writePdf(printer.outputFileName(), printer.pageLayout(), printer.pageRanges());
  else
    paint(&printer);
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
  dialog.resize(820, 900);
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
