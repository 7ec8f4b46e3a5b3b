#pragma once
// Windows of the program: loading with or without a parent, blocking or not, one instance
// per window, and one destroy path that runs the about-to-be-destroyed handler once.
#include <QWidget>

#include <functional>

namespace tarvano {

class Form : public QWidget {
  Q_OBJECT
 public:
  explicit Form(QWidget* parent = nullptr);

  // Handlers a window overrides.
  virtual void created() {}
  virtual bool mayClose() { return true; }  // asked when the user closes the window
  virtual void aboutToBeDestroyed() {}

  bool isDestroying() const { return destroying_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend void destroyWindow(Form* form);
  bool destroying_ = false;
};

// Runs the about-to-be-destroyed handler (once, never the may-close question), hides the
// window and deletes it once control is back in the event loop.
void destroyWindow(Form* form);

// The loaded window of that name, or nullptr.
Form* loadedWindow(const QString& name);
bool isLoaded(const QString& name);

namespace detail {
Form* loadForm(const QString& name, const std::function<Form*()>& make, bool blocking);
}

// Loads a window: created() has run when this returns; a blocking load returns when the
// window is gone. Loading a window that is already loaded raises and activates it instead.
template <class W>
W* loadWindow(QWidget* parent, bool blocking, const QString& name) {
  return static_cast<W*>(detail::loadForm(name, [&]() -> Form* { return new W(parent); }, blocking));
}

}  // namespace tarvano
