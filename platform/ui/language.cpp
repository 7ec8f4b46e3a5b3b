#include "platform/ui/language.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace tarvano {

namespace {

// Qt's own texts that its Chinese catalogue lacks. Qt 6 moved the type names of the file
// dialog's type column into the new context QAbstractFileIconProvider, for which Qt 6.4's
// qtbase_zh_CN.qm has no entry, so a folder's type read "Folder".
class MissingQtTexts : public QTranslator {
 public:
  explicit MissingQtTexts(QObject* parent) : QTranslator(parent) {}
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char*, int) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    static const QHash<QByteArray, QString> texts = {
        {"Drive", QStringLiteral("驱动器")},      {"Folder", QStringLiteral("文件夹")},
        {"File Folder", QStringLiteral("文件夹")}, {"Shortcut", QStringLiteral("快捷方式")},
        {"Alias", QStringLiteral("快捷方式")},     {"File", QStringLiteral("文件")},
        {"Unknown", QStringLiteral("未知")},
    };
    return texts.value(QByteArray(sourceText));
  }
};

}  // namespace

QLocale programLocale() { return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China); }

bool useProgramLanguage(QCoreApplication& app) {
  QLocale::setDefault(programLocale());
  // One translator for the process's life, whichever application object asks.
  static QPointer<QTranslator> translator;
  if (translator) return true;
  auto* t = new QTranslator(&app);
  if (!t->load(programLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  app.installTranslator(t);
  // Installed last, asked first: it answers only what the catalogue lacks.
  app.installTranslator(new MissingQtTexts(t));
  translator = t;
  return true;
}

}  // namespace tarvano
