#include "app/ui/program.h"

#include "app/state.h"
#include "app/ui/main_window.h"
#include "platform/table_file.h"

#include <QCoreApplication>

namespace tarvano {

int RunProgram() {
  resetState();
  // Releasing the process-wide texts and lists is the state's destructor's job; what the
  // tables hold must reach the disk however the process ends normally.
  qAddPostRoutine([] { tables::syncAll(); });

  auto* main = loadWindow<MainWindow>(nullptr, false);
  QObject::connect(main, &QObject::destroyed, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  tables::syncAll();
  return 0;
}

}  // namespace tarvano
