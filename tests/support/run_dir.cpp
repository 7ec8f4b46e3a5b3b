/*
 * Copies the shipped run directory, less the tarvano executable, into a temporary folder and
 * points the platform's run directory at the copy for the object's life.
 */
#include "tests/support/run_dir.h"

#include "platform/files.h"
#include "platform/table_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tarvano::test {

namespace {
void copyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString src = it.next();
    const QString rel = QDir(from).relativeFilePath(src);
    if (rel == QLatin1String("tarvano")) continue;  // the executable itself is not needed
    const QFileInfo info(src);
    if (info.isDir()) QDir().mkpath(to + u'/' + rel);
    else QFile::copy(src, to + u'/' + rel);
  }
}
}  // namespace

RunDir::RunDir() {
  copyTree(QStringLiteral(TARVANO_SHIPPED_RUN_DIR), dir_.path());
  files::setRunDirectory(dir_.path());
}

RunDir::~RunDir() {
  // Tables are synced while the folder still exists: dir_ is destroyed, and its folder removed,
  // only after this body.
  tables::syncAll();
  files::setRunDirectory({});
}

}  // namespace tarvano::test
