#pragma once
// Windows of the program: loading with or without a parent, blocking or not, one instance
// per window, and one destroy path that runs the about-to-be-destroyed handler once.
//
// Each window class names itself once, `static constexpr QStringView kName = u"…窗口";`, and
// is loaded, found and destroyed by its type: `loadWindow<W>(parent, blocking)`,
// `loadedWindow<W>()`, `destroyLoadedWindow<W>()`. The name becomes the window's objectName,
// by which tests and tools find it. What a window does to itself is a member of its class.
//
// Escape does what a desktop user expects of a dialog: a window wires it with one line to
// its 取消 or 关闭 button (`cancelOnEscape(button)`), or, having neither, to its close box
// (`closeOnEscape()`); a window that does neither leaves Escape doing nothing.
//
// Every window draws the text of its disabled boxes readably (see display_box.h).
#include <QPointer>
#include <QStringView>
#include <QWidget>

#include <functional>

class QAbstractButton;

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

  // Escape anywhere in the window clicks `button`, so the button's own handler runs with its
  // own checks; while the button is disabled or hidden Escape does nothing.
  void cancelOnEscape(QAbstractButton* button);
  // Escape anywhere in the window closes it as its close box does (may-close asked).
  void closeOnEscape();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape that no control of the window took.
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend void destroyWindow(Form* form);
  bool destroying_ = false;
  QPointer<QAbstractButton> escapeButton_;
  bool escapeCloses_ = false;
};

// Runs the about-to-be-destroyed handler (once, never the may-close question), hides the
// window and deletes it once control is back in the event loop. Does nothing for nullptr.
void destroyWindow(Form* form);

// The loaded window of that name, or nullptr.
Form* loadedWindow(const QString& name);
bool isLoaded(const QString& name);

namespace detail {
Form* loadForm(const QString& name, const std::function<Form*()>& make, bool blocking);
}

// Loads a window: created() has run when this returns; a blocking load returns when the
// window is gone (nullptr then). Loading a window that is already loaded raises and activates
// it instead.
template <class W>
W* loadWindow(QWidget* parent, bool blocking, const QString& name) {
  if constexpr (requires { W::kName; }) Q_ASSERT(name == W::kName);
  return static_cast<W*>(detail::loadForm(name, [&]() -> Form* { return new W(parent); }, blocking));
}

template <class W>
W* loadWindow(QWidget* parent, bool blocking) {
  return loadWindow<W>(parent, blocking, W::kName.toString());
}

// The loaded window of that class, or nullptr (also while it is being destroyed).
template <class W>
W* loadedWindow() {
  return qobject_cast<W*>(loadedWindow(W::kName.toString()));
}

// Destroys the loaded window of that class, if there is one.
template <class W>
void destroyLoadedWindow() {
  destroyWindow(loadedWindow<W>());
}

}  // namespace tarvano
