#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace tarvano::screen {

namespace {
QSize& forced() {
  static QSize s;
  return s;
}
}  // namespace

QSize size() {
  if (forced().isValid()) return forced();
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().size() : QSize(1024, 768);
}

void setSizeForTests(QSize s) { forced() = s; }

}  // namespace tarvano::screen
