#include "app/ui/program.h"
#include "platform/ui/browser_view.h"
#include "platform/ui/language.h"

#include <QApplication>

int main(int argc, char** argv) {
  // The engine reads its flags once, when the first browser control starts it.
  tarvano::prepareBrowserEngine();
  // The browser controls need a shared OpenGL context before the application exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  tarvano::useProgramLanguage(app);
  // Nothing above touches the run folder: a second program on it is refused by RunProgram
  // before anything there is read or written.
  return tarvano::RunProgram();
}
