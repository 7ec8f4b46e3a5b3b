#pragma once
// The hidden browser control that holds one printable page: an address (a local HTML file
// read as GBK) and the commands print, print preview and page setup.
//
// The engine is started only when a command acts, and every command loads the file afresh,
// so it always works on the page as last written, however often the file was replaced
// after the address was set.
//
// While a command waits for the engine, the person's input is held off (see BusyWait). The
// window that holds the control may still be closed by the program meanwhile. The engine's
// view then lives on until the engine is done with it (the engine stops the whole process
// when its view goes in the middle of a print), and the command returns after the wait
// without touching the control. The commands' dialogs have no parent, so they never go
// while they are up; they close when the control goes. No wait runs while a dialog is being
// shown: the preview paints its pages before its window comes up.
//
// Every page of a sheet starts a sheet of paper: the sheets break their pages themselves.
// Before the engine prints, each page as loaded (never the file) is made just small enough
// to fit the paper the printer has, but never so small that its text would print below
// 6 pt; a page that does not fit at that size runs on over more paper (see print_fit.h).
#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>

class QDialog;
class QPageLayout;
class QPageRanges;
class QPrinter;
class QVariant;
class QWebEngineView;

namespace tarvano {

class BusyWait;

// The CJK font the pages are shown and printed in: they name no font of their own, and the
// engine's default serif would set their digits apart from the Chinese text.
inline constexpr const char* kPageFontFamily = "WenQuanYi Micro Hei";

class BrowserView : public QWidget {
  Q_OBJECT

 public:
  explicit BrowserView(QWidget* parent = nullptr);
  ~BrowserView() override;

  void setAddress(const QString& path);
  QString address() const { return address_; }
  // The page's name for the person: the print job's name and, printed into a file, the
  // name offered for it (name + ".pdf").
  void setDocumentName(const QString& name);

  // The print dialog on the shared printer, then the page: on a printer at the printer's
  // resolution; into a PDF file, when the dialog was answered with one, by the engine
  // itself, so the file holds text rather than pictures of the pages. Without a printer
  // the dialog offers the document's name in the documents folder.
  void print();
  // The preview dialog. It paints at screen resolution: a page of several sheets previews
  // in a fraction of a second that way, where the printer's resolution takes seconds. Its
  // 打印 closes it and prints through print().
  void printPreview();
  // The page-setup dialog on the shared printer; no page is needed for it.
  void pageSetup();

  // Loads the page afresh and writes it as a PDF at `pdfPath` in the shared printer's page
  // layout; false when it could not be loaded or written.
  bool printToPdf(const QString& pdfPath);

 Q_SIGNALS:
  // print() wrote the page into the PDF file at `path`.
  void printedToFile(const QString& path);

 private:
  QWebEngineView* view();
  bool load();
  bool fitPages(const QPageLayout& layout);
  bool runScript(const QString& script, QVariant* result);
  void paint(QPrinter* printer);
  bool writePdf(const QString& pdfPath, const QPageLayout& layout, const QPageRanges& ranges);
  bool wait(const QString& text, const std::function<void(QWebEngineView*, BusyWait&)>& start);

  QString address_;
  QString documentName_;
  QWebEngineView* view_ = nullptr;  // no parent: it may have to outlive this control
  bool waiting_ = false;
};

// The printer that page setup adjusts and that printing from every browser control uses.
// On a machine with no printer queue it prints to a PDF file on A4, so the print dialog
// still prints (to a file) and page setup has a page layout to work on.
QPrinter& sharedPrinter();

// Tests answer the print, preview and page-setup dialogs instead of a person: the
// responder gets the dialog in place of its exec() and returns what exec() would have.
using PrintDialogResponder = std::function<int(QDialog& dialog)>;
void setPrintDialogResponder(PrintDialogResponder responder);

// The engine's command-line flags for a process that runs as root or not: the engine
// refuses to start its sandbox as root, so root adds --no-sandbox after the flags given.
QByteArray browserEngineFlags(const QByteArray& given, bool asRoot);

// Sets the engine's flags for this process's user and keeps the engine's start-up report
// and the print dialogs' notes off stderr. Runs before the application object exists, since
// the engine reads its flags once when it starts.
void prepareBrowserEngine();

}  // namespace tarvano
