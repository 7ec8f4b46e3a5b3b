#include "platform/ui/file_dialog.h"

#include "platform/ui/language.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QListView>
#include <QRegularExpression>
#include <QSplitter>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

namespace tarvano {

namespace {

FileDialogResponder& responder() {
  static FileDialogResponder r;
  return r;
}

// The patterns of a filter as a set: "*.usb;*.bak", "*.usb *.bak" and "*.bak *.usb" alike.
QStringList patternSet(const QString& patterns) {
  QStringList set = patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
  set.sort();
  set.removeDuplicates();
  return set;
}

// The file dialog's columns as Qt's model fills them: name, size, type, date modified.
constexpr int kDateColumn = 3;

// Qt's file model writes a file's time in the desktop's system locale, which the program's
// default locale does not reach ("15 Dec 2026 02:47:13" on a desktop speaking English, or
// none): the dialog's view reads it through this model, in the program's locale.
class ProgramLocaleTimes : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.column() == kDateColumn && role == Qt::DisplayRole) {
      if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
        const QDateTime time = files->lastModified(mapToSource(index));
        return time.isValid() ? programLocale().toString(time, QLocale::ShortFormat) : QString();
      }
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// Qt's narrow defaults cut Chinese texts short ("计…" for 计算机, "2026/1… 04:17"): the
// places list and the size, type and date columns take the width their texts need, the
// columns each time a folder is listed. The name column keeps what is left, as in Qt.
void fitTexts(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* files = dialog.findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
  if (view && files) {
    QObject::connect(files, &QFileSystemModel::directoryLoaded, view, [view] {
      for (int column = 1; column <= kDateColumn; ++column) view->resizeColumnToContents(column);
    });
  }
  auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (!places || !splitter || splitter->count() != 2 || splitter->indexOf(places) != 0) return;
  const QList<int> sizes = splitter->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  const int needed = places->sizeHintForColumn(0) + 2 * places->frameWidth() + places->spacing() + 8;
  if (total > 2 * needed && sizes.value(0) < needed) splitter->setSizes({needed, total - needed});
}

}  // namespace

QString qtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  static const QRegularExpression trailingPatterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    // A description that names its patterns already, "用户信息备份文件(*.usb)", shows them once.
    const QRegularExpressionMatch named = trailingPatterns.match(description);
    if (named.hasMatch() && patternSet(named.captured(1)) == patternSet(patterns)) out << description;
    else out << description + QStringLiteral(" (") + patterns + u')';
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
  dialog.setProxyModel(new ProgramLocaleTimes(&dialog));  // the dialog owns it
  // Once the dialog is up and has laid itself out.
  QTimer::singleShot(0, &dialog, [&dialog] { fitTexts(dialog); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

void setFileDialogResponder(FileDialogResponder r) { responder() = std::move(r); }

}  // namespace tarvano
