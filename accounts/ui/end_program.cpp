#include "accounts/ui/end_program.h"

#include "platform/process.h"
#include "platform/ui/window.h"

#include <QPointer>

namespace tarvano {

namespace {
QPointer<Form>& windowToDestroyFirst() {
  static QPointer<Form> window;
  return window;
}
}  // namespace

void DestroyFirstOnProgramEnd(Form* window) { windowToDestroyFirst() = window; }

void EndProgramKeepingWork() {
  // destroyWindow passes over a window that is already going.
  destroyWindow(windowToDestroyFirst());
  process::endProcess(0);
}

}  // namespace tarvano
