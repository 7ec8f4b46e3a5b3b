#pragma once
// Making a window's controls: each is built on its parent, named (tests and the program find
// controls by name) and placed.
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

namespace tarvano {

// `ctorArgs` go before the parent, as in `new QPushButton(caption, parent)`.
template <class W, class... Args>
W* makeControl(QWidget* parent, const QString& name, QRect geometry, Args&&... ctorArgs) {
  auto* w = new W(std::forward<Args>(ctorArgs)..., parent);
  w->setObjectName(name);
  w->setGeometry(geometry);
  return w;
}

// A control the window places only once it knows its own size, or never: one that was never
// placed takes the size it asks for when it is first shown.
template <class W>
W* makeControl(QWidget* parent, const QString& name) {
  auto* w = new W(parent);
  w->setObjectName(name);
  return w;
}

}  // namespace tarvano
