#include "tests/support/pdf_tools.h"

#include <QProcess>
#include <QRegularExpression>

namespace tarvano::test {

QString runTool(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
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

}  // namespace tarvano::test
