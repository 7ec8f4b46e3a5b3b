#include "platform/ui/browser_view.h"

#include "platform/files.h"
#include "platform/ui/busy_wait.h"

#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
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
}  // namespace

QPrinter& sharedPrinter() {
  // Never destroyed: a printer torn down after the application object may reach into a
  // print system that is already gone.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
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
    // Customers' and items' texts go into the pages as typed; nothing in them may run.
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

// The engine prints asynchronously; the preview and the print dialog expect the pages to
// be painted when the call returns.
void BrowserView::paint(QPrinter* printer) {
  wait(QStringLiteral("正在排版页面…"), [printer](QWebEngineView* v, BusyWait& busy) {
    connect(v, &QWebEngineView::printFinished, &busy, [&busy](bool) { busy.finish(); });
    v->print(printer);
  });
}

void BrowserView::print() {
  const QPointer<BrowserView> self(this);
  QPrintDialog dialog(&sharedPrinter());
  if (run(dialog, this) != QDialog::Accepted || !self) return;
  load();
  if (!self) return;
  paint(&sharedPrinter());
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
  const QPageLayout layout = sharedPrinter().pageLayout();
  bool ok = false;
  const bool here = wait(QStringLiteral("正在排版页面…"), [&](QWebEngineView* v, BusyWait& busy) {
    connect(v, &QWebEngineView::pdfPrintingFinished, &busy, [&](const QString&, bool success) {
      ok = success;
      busy.finish();
    });
    v->printToPdf(pdfPath, layout);
  });
  return here && ok;
}

}  // namespace tarvano
