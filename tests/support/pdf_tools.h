#pragma once
// Reading printed PDF files back with poppler-utils: the page count, the paper size, the text,
// and where each word stands and how large it is printed.
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarvano::test {

// The standard output of the program run with the arguments.
QString runTool(const QString& program, const QStringList& arguments);

// -1 when the file is no PDF.
int pdfPages(const QString& pdf);
// The paper size of the first page in points; empty when the file is no PDF.
QSizeF pdfPageSize(const QString& pdf);
// The text of the whole file.
QString pdfText(const QString& pdf);

// A word as printed: its page (from 1) and its box in points from the page's top left.
struct PdfWord {
  int page = 0;
  QRectF box;
  QString text;
};
std::vector<PdfWord> pdfWords(const QString& pdf);

// The size in points a word is printed at, read from its width: a Chinese character is one
// em wide in any font. 0 for a word that is not two or more Chinese characters.
double chineseTextSize(const PdfWord& word);

}  // namespace tarvano::test
