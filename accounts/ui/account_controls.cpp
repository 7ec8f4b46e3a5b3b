/*
 * Builds what the account windows share: a DefaultButton filter that turns Enter on the window
 * into a click, focus rules that move which button is the default, and helpers for password boxes,
 * labelled byte-limited boxes and the two picture labels. wireButtons must run after the listed
 * buttons and boxes exist, since it hooks each one's focus and the cancel button's click.
 */
#include "accounts/ui/account_controls.h"

#include "accounts/ui/account_art.h"
#include "platform/ui/bound_line_edit.h"
#include "platform/ui/controls.h"
#include "platform/ui/focus.h"
#include "platform/ui/window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvano {

// Parented to the window, so it goes away with it; only keys that reach the window itself are
// filtered.
DefaultButton::DefaultButton(QWidget* window) : QObject(window), window_(window) {
  // Key presses that no control takes (an edit box or a list passes Enter on) reach the window.
  window->installEventFilter(this);
}

void DefaultButton::choose(QPushButton* button) {
  // findChildren searches nested children too, so every button in the window is reset; a null
  // button leaves none as the default and chosen_ empty.
  for (QPushButton* b : window_->findChildren<QPushButton*>()) b->setDefault(b == button);
  chosen_ = button;
}

bool DefaultButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A disabled or deleted chosen button lets Enter go on to normal handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && chosen_ && chosen_->isEnabled()) {
      chosen_->click();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void wireButtons(Form* window, QPushButton* initial, std::initializer_list<FocusRule> rules, QPushButton* cancel) {
  // Each focus handler holds a QPointer, so a handler that fires after the filter is gone changes
  // nothing.
  QPointer<DefaultButton> defaults(new DefaultButton(window));
  defaults->choose(initial);
  for (const FocusRule& rule : rules) {
    QPointer<QPushButton> target(rule.becomesDefault);
    QWidget* control = rule.control;
    focus::onGot(control, [defaults, control, target] {
      if (defaults) defaults->choose(target);
      if (auto* box = qobject_cast<QLineEdit*>(control)) box->selectAll();
    });
  }
  QObject::connect(cancel, &QPushButton::clicked, window, [window] { destroyWindow(window); });
}

void makePasswordBox(QLineEdit* box) {
  box->setEchoMode(QLineEdit::Password);
  // A mask delay of 0 hides each character at once, instead of showing it briefly as it is typed.
  box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; lineedit-password-mask-delay: 0; }"));
}

void placePictures(QWidget* window, int bannerHeight, const QString& heading, const QString& note, bool framed) {
  auto* banner = makeControl<QLabel>(window, "图片框1", {0, 0, window->width(), bannerHeight});
  banner->setPixmap(art::banner(banner->size(), heading, note));
  auto* panel = makeControl<QLabel>(window, "图片框2", {0, bannerHeight, window->width(), window->height() - bannerHeight});
  panel->setPixmap(art::panel(panel->size(), framed));
}

QLineEdit* labelledBox(QWidget* window, const QString& labelName, const QString& caption, const QString& boxName,
                       int y) {
  makeControl<QLabel>(window, labelName, {48, y, 80, 26}, caption);
  auto* box = makeControl<QLineEdit>(window, boxName, {132, y, 200, 26});
  limitGbkBytes(box, kUserBoxBytes);
  return box;
}

void focusAndSelectAll(QLineEdit* box) {
  focus::give(box);
  box->selectAll();
}

}  // namespace tarvano
