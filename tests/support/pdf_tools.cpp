/*
 * Reads a printed file back through pdfinfo and pdftotext: the page count and page size are
 * matched from pdfinfo's lines, the text is pdftotext's output, and the words come from its -bbox
 * XHTML. A program that is missing or fails yields empty output, so the readers give -1, an empty
 * size or no words.
 */
#include "tests/support/pdf_tools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace tarvano::test {

QString runTool(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  // Waits up to QProcess's default 30 seconds; whatever was written by then is returned either
  // way.
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf) {
  const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(runTool(QStringLiteral("pdfinfo"), {pdf}));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QSizeF pdfPageSize(const QString& pdf) {
  const auto match = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                         .match(runTool(QStringLiteral("pdfinfo"), {pdf}));
  return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

QString pdfText(const QString& pdf) { return runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}); }

std::vector<PdfWord> pdfWords(const QString& pdf) {
  std::vector<PdfWord> words;
  QXmlStreamReader xml(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
  int page = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    // Each page tag raises the count, so words after the first page tag carry page 1.
    if (xml.name() == u"page") ++page;
    if (xml.name() != u"word") continue;
    const auto at = [&](const char* name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
    PdfWord w;
    w.page = page;
    w.box = QRectF(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
    w.text = xml.readElementText();
    words.push_back(w);
  }
  return words;
}

double chineseTextSize(const PdfWord& word) {
  if (word.text.size() < 2) return 0;
  for (const QChar c : word.text)
    if (c.unicode() < 0x4E00 || c.unicode() > 0x9FFF) return 0;
  // Example: 报价单 in a box 30 points wide gives 10 points per character.
  return word.box.width() / word.text.size();
}

}  // namespace tarvano::test
