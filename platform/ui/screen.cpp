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

// Where a window of that outer size stands in the middle of the area (at its left or top
// edge when it is wider or taller).
QPoint centredIn(const QRect& area, QSize outer) {
  return {area.x() + std::max(0, (area.width() - outer.width()) / 2),
          area.y() + std::max(0, (area.height() - outer.height()) / 2)};
}
}  // namespace

QSize size() {
  if (forced().isValid()) return forced();
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().size() : QSize(1024, 768);
}

QRect availableArea() {
  if (forced().isValid()) return QRect(QPoint(0, 0), forced());
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void fitOnScreen(QWidget* window, QSize preferred) {
  // The frame is only known once the window is up; this much covers the usual ones.
  const QSize frame(16, 40);
  const QRect area = availableArea();
  window->resize(preferred.boundedTo(area.size() - frame));
  window->move(centredIn(area, window->size() + frame));
}

void setSizeForTests(QSize s) { forced() = s; }

void centre(QWidget* window) {
  window->move(centredIn(QRect(QPoint(0, 0), size()), window->size()));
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
