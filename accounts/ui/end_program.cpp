#include "accounts/ui/end_program.h"

#include "app/ui/main_window.h"
#include "platform/process.h"

namespace tarvano {

void EndProgramKeepingWork() {
  if (MainWindow* main = mainWindow()) destroyWindow(main);
  process::endProcess(0);
}

}  // namespace tarvano
