#pragma once
// The program speaks Chinese throughout, whatever the desktop's language: Qt's own buttons
// and dialogs (确定, 取消, the print dialogs) and the date pickers' calendars. Numbers are
// unaffected: the program converts them by its own rules, never through the locale.
#include <QLocale>

class QCoreApplication;

namespace tarvano {

// Chinese as written in mainland China.
QLocale programLocale();

// Makes the program's locale the default one and loads Qt's Chinese translations (from
// Qt's translations folder) into `app`. False when the translations could not be loaded;
// the program then shows Qt's own texts in English and goes on.
bool useProgramLanguage(QCoreApplication& app);

}  // namespace tarvano
