#pragma once
// The program speaks Chinese throughout, whatever the desktop's language: Qt's own buttons
// and dialogs (确定, 取消, the print and file dialogs) and the date pickers' calendars. Numbers
// are unaffected: the program converts them by its own rules, never through the locale.
//
// Two texts of Qt's do not follow the default locale and its catalogue by themselves: the
// file dialog's date column is written in the desktop's system locale (file_dialog.cpp reads
// it in programLocale()), and its type names ("Folder") are missing from Qt 6.4's Chinese
// catalogue under the context Qt 6 gave them (useProgramLanguage supplies them).
#include <QLocale>

class QCoreApplication;

namespace tarvano {

// Chinese as written in mainland China.
QLocale programLocale();

// Makes the program's locale the default one and loads Qt's Chinese translations (from
// Qt's translations folder) into `app`, with the few texts they lack asked first. False when
// the translations could not be loaded; the program then shows Qt's own texts in English and
// goes on.
bool useProgramLanguage(QCoreApplication& app);

}  // namespace tarvano
