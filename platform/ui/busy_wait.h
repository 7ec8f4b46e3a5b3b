#pragma once
// Waiting inside a command for something the browser engine does in its own time (loading a
// page, painting pages for a printer).
//
// While the command waits, a modal 请稍候 window holds off the user's input to every other
// window, so no menu, button or close box of the program runs in the middle of the command.
// The program itself may still close a window meanwhile, so the command looks after the
// wait whether what it works on is still there.
#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>

namespace tarvano {

class BusyWait : public QObject {
  Q_OBJECT
 public:
  // `text` tells the person what is going on.
  explicit BusyWait(const QString& text);
  ~BusyWait() override;

  // Ends the wait; the engine's "done" signal calls it.
  void finish() { finished_ = true; }

  // Runs the program's events until finish(), with the 请稍候 window up.
  void wait();

 private:
  QString text_;
  bool finished_ = false;
  std::unique_ptr<QWidget> window_;
};

}  // namespace tarvano
