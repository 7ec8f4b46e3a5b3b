#include "platform/ui/browser_view.h"

#include "platform/files.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace tarvano {

namespace {
PrintDialogResponder& responder() {
  static PrintDialogResponder r;
  return r;
}

int run(QDialog& dialog) { return responder() ? responder()(dialog) : dialog.exec(); }
}  // namespace

QPrinter& sharedPrinter() {
  // Never destroyed: a printer torn down after the application object may reach into a
  // print system that is already gone.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

void setPrintDialogResponder(PrintDialogResponder r) { responder() = std::move(r); }

BrowserView::BrowserView(QWidget* parent) : QWidget(parent) { hide(); }

BrowserView::~BrowserView() = default;

void BrowserView::setAddress(const QString& path) { address_ = path; }

QWebEngineView* BrowserView::view() {
  if (!view_) {
    view_ = new QWebEngineView(this);
    // The pages carry no character-set declaration; they are GBK.
    view_->settings()->setDefaultTextEncoding(QStringLiteral("GBK"));
    view_->hide();
  }
  return view_;
}

bool BrowserView::load() {
  QWebEngineView* v = view();
  if (address_.isEmpty()) return false;
  QEventLoop loop;
  bool ok = false;
  const auto done = connect(v, &QWebEngineView::loadFinished, &loop, [&](bool success) {
    ok = success;
    loop.quit();
  });
  v->load(QUrl::fromLocalFile(QFileInfo(files::localPath(address_)).absoluteFilePath()));
  loop.exec();
  disconnect(done);
  return ok;
}

// The engine prints asynchronously; the preview and the print dialog expect the pages to
// be painted when the call returns.
void BrowserView::paint(QPrinter* printer) {
  QWebEngineView* v = view();
  QEventLoop loop;
  const auto done = connect(v, &QWebEngineView::printFinished, &loop, [&loop](bool) { loop.quit(); });
  v->print(printer);
  loop.exec();
  disconnect(done);
}

void BrowserView::print() {
  QPrintDialog dialog(&sharedPrinter(), this);
  if (run(dialog) != QDialog::Accepted) return;
  load();
  paint(&sharedPrinter());
}

// The preview paints at screen resolution, which is fast; its 打印 closes it and prints
// through print(), so paper always gets the printer's resolution and settings.
void BrowserView::printPreview() {
  load();
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setPageLayout(sharedPrinter().pageLayout());
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("打印预览"));
  auto* preview = new QPrintPreviewWidget(&printer, &dialog);
  connect(preview, &QPrintPreviewWidget::paintRequested, this, &BrowserView::paint);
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
  if (run(dialog) == QDialog::Accepted) print();
}

void BrowserView::pageSetup() {
  QPageSetupDialog dialog(&sharedPrinter(), this);
  run(dialog);
}

bool BrowserView::printToPdf(const QString& pdfPath) {
  if (!load()) return false;
  QEventLoop loop;
  bool ok = false;
  const auto done = connect(view_, &QWebEngineView::pdfPrintingFinished, &loop, [&](const QString&, bool success) {
    ok = success;
    loop.quit();
  });
  view_->printToPdf(pdfPath, sharedPrinter().pageLayout());
  loop.exec();
  disconnect(done);
  return ok;
}

}  // namespace tarvano
