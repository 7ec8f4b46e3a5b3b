#pragma once
// Driving windows as a user does: find controls by name, answer message boxes, type and
// press keys, move the focus, and act on a blocking window once it is up.
#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;

namespace tarvano::test {

template <class T = QWidget>
T* control(QWidget* window, const QString& name) {
  if (window->objectName() == name) return qobject_cast<T*>(window);
  return window->findChild<T*>(name);
}

struct MessageRecord {
  QString text;
  int flags;
  QString title;
};

// Records every message box and answers each with the next of `answers` (then with the last one).
class MessageBoxes {
 public:
  explicit MessageBoxes(std::vector<int> answers = {0});
  ~MessageBoxes();
  const std::vector<MessageRecord>& shown() const { return shown_; }

 private:
  std::vector<int> answers_;
  std::vector<MessageRecord> shown_;
};

// Records endProcess instead of ending the test. A real end leaves at once, so what must be
// stored by then is read at the call: the reader set here runs at each end and its text is
// kept beside the code (read after the call returns, a store that comes too late would pass).
class ProcessEnds {
 public:
  ProcessEnds();
  ~ProcessEnds();
  void readAtEachEnd(std::function<QString()> read) { read_ = std::move(read); }
  const std::vector<int>& codes() const { return codes_; }
  const QStringList& readAtEnds() const { return readAtEnds_; }

 private:
  std::function<QString()> read_;
  std::vector<int> codes_;
  QStringList readAtEnds_;
};

// Key press and release of Enter (or another key) on the control, as a user types it.
void pressKey(QWidget* w, int qtKey);
void pressEnter(QWidget* w);
// Types text into a line edit the way a user does (focus, then the characters).
void typeInto(QWidget* w, const QString& text);
// Empties each box and types the matching text into it (nothing where the texts run out).
void retypeEach(const QList<QLineEdit*>& boxes, const QStringList& texts);
// A user's click: the control takes the focus, then the click.
void click(QWidget* w);

// Whether onNextModal's action ran. A watch that gave up stops polling, so it can never act
// on a blocking window of a later test.
class NextModal {
 public:
  explicit NextModal(std::shared_ptr<const bool> acted) : acted_(std::move(acted)) {}
  bool acted() const { return *acted_; }

 private:
  std::shared_ptr<const bool> acted_;
};

// Runs `action` on the next blocking (modal) window once it is up; gives up when none comes
// within `timeout`.
[[nodiscard]] NextModal onNextModal(std::function<void(QWidget*)> action,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10));
// The same for the next blocking window that `wanted` accepts; others that come up first
// (the 请稍候 window of a print command's wait) are passed over.
[[nodiscard]] NextModal onNextModal(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The next blocking window of class T.
template <class T>
[[nodiscard]] NextModal onNextModalOf(std::function<void(T*)> action) {
  return onNextModal([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                     [action](QWidget* w) { action(qobject_cast<T*>(w)); });
}

// Lets queued events (deferred deletes, posted events) run.
void settle();

}  // namespace tarvano::test
