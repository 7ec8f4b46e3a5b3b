#include "platform/ui/busy_wait.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tarvano {

namespace {

// Neither its close box nor Escape ends it: the command does, when the engine is done. A
// close that the program asks for (its quit closes every window first) goes through, or
// the quit would be refused.
class BusyWindow : public QDialog {
 public:
  explicit BusyWindow(const QString& text)
      : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("请稍候窗口"));
    setWindowTitle(QStringLiteral("请稍候"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this));
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);  // no measure of progress: it only moves
    bar->setTextVisible(false);
    layout->addWidget(bar);
    setMinimumWidth(280);
  }

  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (event->spontaneous()) event->ignore();
  }
};

}  // namespace

BusyWait::BusyWait(const QString& text) : text_(text) {}

BusyWait::~BusyWait() = default;

void BusyWait::wait() {
  if (!finished_) {
    // No parent: no window that goes during the wait can take it along.
    window_ = std::make_unique<BusyWindow>(text_);
    window_->show();
  }
  // Plain event processing rather than a nested event loop: the program's quit (when 主窗口
  // goes) ends every running loop at once, and a loop started after it would not run at all.
  while (!finished_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  window_.reset();
}

}  // namespace tarvano
