#pragma once
// The hidden browser control that holds one printable page: an address (a local HTML file
// read as GBK) and the commands print, print preview and page setup.
//
// The engine is started only when a command acts, and every command loads the file afresh,
// so it always works on the page as last written, however often the file was replaced
// after the address was set.
#include <QString>
#include <QWidget>

#include <functional>

class QDialog;
class QPrinter;
class QWebEngineView;

namespace tarvano {

class BrowserView : public QWidget {
  Q_OBJECT

 public:
  explicit BrowserView(QWidget* parent = nullptr);
  ~BrowserView() override;

  void setAddress(const QString& path);
  QString address() const { return address_; }

  // The print dialog on the shared printer, then the page at the printer's resolution.
  void print();
  // The preview dialog. It paints at screen resolution: a page of several sheets previews
  // in a fraction of a second that way, where the printer's resolution takes seconds. Its
  // 打印 closes it and prints through print().
  void printPreview();
  // The page-setup dialog on the shared printer; no page is needed for it.
  void pageSetup();

  // Loads the page afresh and writes it as a PDF at `pdfPath`; false when it could not be
  // loaded or written.
  bool printToPdf(const QString& pdfPath);

 private:
  QWebEngineView* view();
  bool load();
  void paint(QPrinter* printer);

  QString address_;
  QWebEngineView* view_ = nullptr;
};

// The printer that page setup adjusts and that printing from every browser control uses.
QPrinter& sharedPrinter();

// Tests answer the print, preview and page-setup dialogs instead of a person: the
// responder gets the dialog in place of its exec() and returns what exec() would have.
using PrintDialogResponder = std::function<int(QDialog& dialog)>;
void setPrintDialogResponder(PrintDialogResponder responder);

}  // namespace tarvano
