#include "platform/ui/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace tarvano {

namespace {
FileDialogResponder& responder() {
  static FileDialogResponder r;
  return r;
}
}  // namespace

QString qtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    out << parts[i] + QStringLiteral(" (") + patterns + u')';
  }
  return out.join(QStringLiteral(";;"));
}

std::optional<QString> showFileDialog(const FileDialogRequest& request) {
  if (responder()) return responder()(request);
  QFileDialog dialog(QApplication::activeWindow(), request.title);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(qtFileFilter(request.filter));
  dialog.setDefaultSuffix(request.defaultExtension);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

void setFileDialogResponder(FileDialogResponder r) { responder() = std::move(r); }

}  // namespace tarvano
