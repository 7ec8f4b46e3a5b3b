#include "platform/ui/window.h"

#include "platform/ui/display_box.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>

namespace tarvano {

namespace {
QHash<QString, QPointer<Form>>& loaded() {
  static QHash<QString, QPointer<Form>> windows;
  return windows;
}
}  // namespace

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) { useReadableDisabledText(this); }

void Form::cancelOnEscape(QAbstractButton* button) {
  escapeButton_ = button;
  escapeCloses_ = false;
}

void Form::closeOnEscape() {
  escapeButton_ = nullptr;
  escapeCloses_ = true;
}

void Form::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && (escapeButton_ || escapeCloses_)) {
    if (escapeButton_) {
      if (escapeButton_->isEnabled() && escapeButton_->isVisible()) escapeButton_->click();
    } else {
      close();
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

void Form::changeEvent(QEvent* event) {
  // A new desktop palette brings its own disabled grey: the rule is applied to it afresh.
  if (event->type() == QEvent::ApplicationPaletteChange) useReadableDisabledText(this);
  QWidget::changeEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
  if (destroying_) {
    event->accept();
    return;
  }
  if (!mayClose()) {
    event->ignore();
    return;
  }
  event->ignore();  // the destroy path hides and deletes the window
  destroyWindow(this);
}

void destroyWindow(Form* form) {
  if (!form || form->destroying_) return;
  // Child windows go first, each through its own handler: a dialog closes its tables there,
  // and deleting it with its parent would skip that.
  for (Form* child : form->findChildren<Form*>()) destroyWindow(child);
  form->destroying_ = true;
  form->aboutToBeDestroyed();
  form->hide();
  form->deleteLater();
}

Form* loadedWindow(const QString& name) {
  const auto it = loaded().constFind(name);
  if (it == loaded().constEnd() || it->isNull() || (*it)->isDestroying()) return nullptr;
  return it->data();
}

bool isLoaded(const QString& name) { return loadedWindow(name) != nullptr; }

namespace detail {

Form* loadForm(const QString& name, const std::function<Form*()>& make, bool blocking) {
  if (Form* existing = loadedWindow(name)) {
    existing->show();
    existing->raise();
    existing->activateWindow();
    return existing;
  }
  Form* form = make();
  form->setObjectName(name);
  loaded().insert(name, form);
  form->created();
  if (form->isDestroying()) return form;  // the created handler may close it at once
  if (blocking) form->setWindowModality(Qt::ApplicationModal);
  form->show();
  if (blocking) {
    QEventLoop loop;
    QPointer<Form> guard(form);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    return guard.data();  // null: the window is gone when a blocking load returns
  }
  return form;
}

}  // namespace detail

}  // namespace tarvano
