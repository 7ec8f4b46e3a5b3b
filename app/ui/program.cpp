#include "app/ui/program.h"

#include "app/state.h"
#include "app/ui/main_window.h"
#include "platform/files.h"
#include "platform/run_lock.h"
#include "platform/table_file.h"
#include "platform/ui/message_box.h"

#include <QCoreApplication>

#include <cstdio>

namespace tarvano {

namespace {

// Nothing of the run folder may be read into a window or written before this: a second copy
// that got as far as a table, set.ini or the users file could already have overwritten what
// the first one stored.
bool HoldRunFolder() {
  // Held until the process ends, past the tables' final sync; the kernel drops it then.
  static const RunLock lock = RunLock::take(files::runDirectory());
  switch (lock.state()) {
    case RunLock::State::Held:
      return true;
    case RunLock::State::HeldElsewhere:
      messageBox(QStringLiteral("程序已在运行（同一程序文件夹只能运行一个程序）！"), kMbError, QStringLiteral("警告！"));
      return false;
    case RunLock::State::Unusable:
      std::fprintf(stderr, "tarvano: %s: %s\n", lock.path().toUtf8().constData(), lock.fault().toUtf8().constData());
      messageBox(QStringLiteral("程序文件夹中的锁文件 tarvano.lock 无法使用，程序不能运行！"), kMbError,
                 QStringLiteral("警告！"));
      return false;
  }
  return false;
}

}  // namespace

int RunProgram() {
  if (!HoldRunFolder()) return 1;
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
