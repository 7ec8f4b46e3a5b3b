#include "platform/ui/focus.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>

namespace tarvano::focus {

namespace {

struct Handlers {
  std::function<void()> lost, got;
  std::function<void(int)> keyUp, keyDown;
  // Keys whose press reached this control and whose release has not yet come.
  QSet<int> pressed;
};

int virtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnter;
    case Qt::Key_Down: return kDown;
    default: return qtKey;
  }
}

class Tracker : public QObject {
 public:
  static Tracker& instance() {
    static Tracker* t = [] {
      auto* tracker = new Tracker;
      qApp->installEventFilter(tracker);
      return tracker;
    }();
    return *t;
  }

  QHash<QObject*, Handlers> handlers;
  QPointer<QWidget> logical;
  bool settingFocus = false;

  Handlers* find(QObject* o) {
    auto it = handlers.find(o);
    return it == handlers.end() ? nullptr : &*it;
  }

  void watch(QWidget* w) {
    if (handlers.contains(w)) return;
    handlers.insert(w, {});
    connect(w, &QObject::destroyed, this, [this, w] { handlers.remove(w); });
  }

  // The focus moves from the control the program knows to w: lost, then got.
  void moveTo(QWidget* w) {
    QPointer<QWidget> old = logical;
    logical = w;
    if (old) {
      if (Handlers* h = find(old); h && h->lost) {
        auto lost = h->lost;  // a handler may re-register
        lost();
      }
    }
    if (Handlers* h = find(w); h && h->got) {
      auto got = h->got;
      got();
    }
  }

  bool eventFilter(QObject* obj, QEvent* ev) override {
    switch (ev->type()) {
      case QEvent::FocusIn:
        if (!settingFocus && obj->isWidgetType()) {
          auto* w = static_cast<QWidget*>(obj);
          if (w != logical) moveTo(w);
        }
        break;
      case QEvent::FocusOut:
        // The release of a key pressed here now goes to another control.
        if (Handlers* h = find(obj)) h->pressed.clear();
        break;
      case QEvent::KeyPress:
        if (Handlers* h = find(obj)) {
          const int key = static_cast<QKeyEvent*>(ev)->key();
          h->pressed.insert(key);
          if (auto handler = h->keyDown) handler(virtualKey(key));  // a handler may re-register
        }
        break;
      case QEvent::KeyRelease: {
        // A release acts only with its press: one whose press went to another control or
        // window (a control that took the focus meanwhile, a window closed by that press) is
        // not this control's key.
        auto* ke = static_cast<QKeyEvent*>(ev);
        if (ke->isAutoRepeat()) break;
        if (Handlers* h = find(obj); h && h->pressed.remove(ke->key())) {
          if (auto handler = h->keyUp) handler(virtualKey(ke->key()));
        }
        break;
      }
      default: break;
    }
    return false;
  }
};

}  // namespace

void onLost(QWidget* w, std::function<void()> handler) {
  auto& t = Tracker::instance();
  t.watch(w);
  t.handlers[w].lost = std::move(handler);
}

void onGot(QWidget* w, std::function<void()> handler) {
  auto& t = Tracker::instance();
  t.watch(w);
  t.handlers[w].got = std::move(handler);
}

void onKeyUp(QWidget* w, std::function<void(int)> handler) {
  auto& t = Tracker::instance();
  t.watch(w);
  t.handlers[w].keyUp = std::move(handler);
}

void onKeyDown(QWidget* w, std::function<void(int)> handler) {
  auto& t = Tracker::instance();
  t.watch(w);
  t.handlers[w].keyDown = std::move(handler);
}

void give(QWidget* w) {
  auto& t = Tracker::instance();
  if (!w || w == t.logical) return;
  t.moveTo(w);
  t.settingFocus = true;
  w->setFocus(Qt::OtherFocusReason);
  t.settingFocus = false;
}

QWidget* current() { return Tracker::instance().logical; }

}  // namespace tarvano::focus
