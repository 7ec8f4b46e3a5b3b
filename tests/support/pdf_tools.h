#pragma once
// Reading printed PDF files back with poppler-utils: the page count, the paper size, the text.
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tarvano::test {

// The standard output of the program run with the arguments.
QString runTool(const QString& program, const QStringList& arguments);

// -1 when the file is no PDF.
int pdfPages(const QString& pdf);
// The paper size of the first page in points; empty when the file is no PDF.
QSizeF pdfPageSize(const QString& pdf);
// The text of the whole file.
QString pdfText(const QString& pdf);

}  // namespace tarvano::test
