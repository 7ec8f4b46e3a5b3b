#include "sheets/ui/print_commands.h"

#include "platform/ui/browser_view.h"
#include "platform/ui/message_box.h"

namespace tarvano {

namespace {
// A blank total still counts as computed; only a box that never got a total refuses.
void previewSheet(const QString& grandTotalText, BrowserView& view) {
  if (grandTotalText.isEmpty()) {
    messageBox(QStringLiteral("还没有计算总额！"), kMbInformation, QStringLiteral("提示"));
    return;
  }
  view.lower();
  view.printPreview();
}
}  // namespace

void PreviewQuoteSheet(const QString& grandTotalText, BrowserView& quoteView) {
  previewSheet(grandTotalText, quoteView);
}

void PreviewDetailSheet(const QString& grandTotalText, BrowserView& detailView) {
  previewSheet(grandTotalText, detailView);
}

void PrintQuoteSheet(BrowserView& quoteView) { quoteView.print(); }

void PrintDetailSheet(BrowserView& detailView) { detailView.print(); }

void PageSetup(BrowserView& quoteView) { quoteView.pageSetup(); }

}  // namespace tarvano
