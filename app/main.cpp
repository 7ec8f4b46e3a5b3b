#include "app/state.h"
#include "app/ui/main_window.h"
#include "platform/table_file.h"

#include <QApplication>

int main(int argc, char** argv) {
  // The browser controls need a shared OpenGL context before the application exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);

  tarvano::resetState();
  // Releasing the process-wide texts and lists is the state's destructor's job; what the
  // tables hold must reach the disk however the process ends normally.
  qAddPostRoutine([] { tarvano::tables::syncAll(); });

  auto* main = tarvano::loadWindow<tarvano::MainWindow>(nullptr, false);
  QObject::connect(main, &QObject::destroyed, &app, &QCoreApplication::quit);
  app.exec();
  tarvano::tables::syncAll();
  return 0;
}
