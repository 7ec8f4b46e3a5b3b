#include "sheets/ui/print_commands.h"

#include "platform/ui/browser_view.h"
#include "platform/ui/message_box.h"

#include <QDir>
#include <QStatusBar>

namespace tarvano {

namespace {
// The sheets' titles, which also name their print jobs and the files they are printed into.
const QString kQuoteSheetName = QStringLiteral("工程报价单");
const QString kDetailSheetName = QStringLiteral("工程明细单");

// A blank total still counts as computed; only a box that never got a total refuses.
void previewSheet(const QString& grandTotalText, BrowserView& view, const QString& name) {
  if (grandTotalText.isEmpty()) {
    messageBox(QStringLiteral("还没有计算总额！"), kMbInformation, QStringLiteral("提示"));
    return;
  }
  view.lower();
  view.setDocumentName(name);
  view.printPreview();
}

void printSheet(BrowserView& view, const QString& name) {
  view.setDocumentName(name);
  view.print();
}
}  // namespace

void PreviewQuoteSheet(const QString& grandTotalText, BrowserView& quoteView) {
  previewSheet(grandTotalText, quoteView, kQuoteSheetName);
}

void PreviewDetailSheet(const QString& grandTotalText, BrowserView& detailView) {
  previewSheet(grandTotalText, detailView, kDetailSheetName);
}

void PrintQuoteSheet(BrowserView& quoteView) { printSheet(quoteView, kQuoteSheetName); }

void PrintDetailSheet(BrowserView& detailView) { printSheet(detailView, kDetailSheetName); }

void PageSetup(BrowserView& quoteView) { quoteView.pageSetup(); }

void ReportPrintedFiles(QStatusBar& statusBar, BrowserView& quoteView, BrowserView& detailView) {
  // The message stays until the next one: the person may look for the file much later.
  for (BrowserView* view : {&quoteView, &detailView})
    QObject::connect(view, &BrowserView::printedToFile, &statusBar, [bar = &statusBar](const QString& path) {
      bar->showMessage(QStringLiteral("已打印到文件：") + QDir::toNativeSeparators(path));
    });
}

}  // namespace tarvano
