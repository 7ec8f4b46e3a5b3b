#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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

void centre(QWidget* window) {
  const QSize screen = size();
  window->move(std::max(0, (screen.width() - window->width()) / 2),
               std::max(0, (screen.height() - window->height()) / 2));
}

void centreOver(QWidget* window, const QWidget* over) {
  const QSize screen = size();
  const QRect frame = over->frameGeometry();
  const QSize own = window->frameGeometry().size();
  const int x = frame.x() + (frame.width() - own.width()) / 2;
  const int y = frame.y() + (frame.height() - own.height()) / 2;
  window->move(std::max(0, std::min(x, screen.width() - own.width())),
               std::max(0, std::min(y, screen.height() - own.height())));
}

}  // namespace tarvano::screen
