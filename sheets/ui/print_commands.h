#pragma once
// The commands of the 文件 menu that hand the two sheets to their browser controls:
// 超文本浏览框1 holds the quote sheet, 超文本浏览框2 the detail sheet. They neither write nor
// test the pages; each control loads its page afresh when it acts.
//
// While a command waits for the browser engine, the person's input is held off. The window
// that holds the controls may still go meanwhile (the program can close it); the command
// then ends without touching the control, and a caller touches nothing of that window
// after the call either.
#include <QString>

class QStatusBar;

namespace tarvano {

class BrowserView;

// 打印预览 > 工程报价单 and 工程明细单. `grandTotalText` is the text of 合计金额编辑框: while it
// is empty no total has been computed and the preview is refused with a message.
void PreviewQuoteSheet(const QString& grandTotalText, BrowserView& quoteView);
void PreviewDetailSheet(const QString& grandTotalText, BrowserView& detailView);

// 打印 > 报价单 and 明细单. Without a printer each offers a PDF file named after its sheet
// (工程报价单.pdf, 工程明细单.pdf); so does 打印 in the previews.
void PrintQuoteSheet(BrowserView& quoteView);
void PrintDetailSheet(BrowserView& detailView);

// 打印设置: always through the quote sheet's control; the printer it sets up is the one
// both controls print on.
void PageSetup(BrowserView& quoteView);

// Says in `statusBar` where a sheet printed into a PDF file went, whichever command printed it.
void ReportPrintedFiles(QStatusBar& statusBar, BrowserView& quoteView, BrowserView& detailView);

}  // namespace tarvano
