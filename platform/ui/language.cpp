#include "platform/ui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace tarvano {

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
  translator = t;
  return true;
}

}  // namespace tarvano
