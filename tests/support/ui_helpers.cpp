/*
 * Stands in for a user: MessageBoxes and ProcessEnds install a responder or recorder for their
 * lifetime and clear it on destruction, so a second instance replaces the first. The key and click
 * helpers give the focus first. onNextModal polls from a timer, since the code that opens a modal
 * window blocks in that window's own event loop.
 */
#include "tests/support/ui_helpers.h"

#include "platform/process.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace tarvano::test {

MessageBoxes::MessageBoxes(std::vector<int> answers) : answers_(std::move(answers)) {
  setMessageBoxResponder([this](const QString& text, int flags, const QString& title) {
    shown_.push_back({text, flags, title});
    // Box i gets answer i, then the last answer repeats: with answers {1, 0}, boxes get 1, 0, 0.
    const size_t i = std::min(shown_.size() - 1, answers_.size() - 1);
    return answers_[i];
  });
}

MessageBoxes::~MessageBoxes() { setMessageBoxResponder({}); }

ProcessEnds::ProcessEnds() {
  process::setEndRecorder([this](int code) {
    codes_.push_back(code);
    if (read_) readAtEnds_ << read_();
  });
}

ProcessEnds::~ProcessEnds() { process::setEndRecorder({}); }

void pressKey(QWidget* w, int qtKey) {
  QTest::keyPress(w, Qt::Key(qtKey));
  QTest::keyRelease(w, Qt::Key(qtKey));
}

void pressEnter(QWidget* w) { pressKey(w, Qt::Key_Return); }

void typeInto(QWidget* w, const QString& text) {
  focus::give(w);
  // QTest knows keys for ASCII only; any other character goes as the text of a key.
  for (const QChar c : text) {
    if (c.unicode() < 128) {
      QTest::keyClick(w, c.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

void retypeEach(const QList<QLineEdit*>& boxes, const QStringList& texts) {
  for (int i = 0; i < boxes.size(); ++i) {
    boxes[i]->clear();
    // value(i) gives an empty string past the end of texts, so those boxes stay cleared.
    typeInto(boxes[i], texts.value(i));
  }
}

void click(QWidget* w) {
  focus::give(w);
  // Buttons go through QAbstractButton::click(), which emits their signals without a mouse event;
  // other widgets get a left click at their centre.
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->click();
  else QTest::mouseClick(w, Qt::LeftButton);
}

NextModal onNextModal(std::function<void(QWidget*)> action, std::chrono::milliseconds timeout) {
  // Accepts any modal window.
  return onNextModal([](QWidget*) { return true; }, std::move(action), timeout);
}

NextModal onNextModal(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action,
                      std::chrono::milliseconds timeout) {
  // acted is shared with the timer's slot, so the returned NextModal still reads the result after
  // the timer is deleted.
  auto acted = std::make_shared<bool>(false);
  auto* timer = new QTimer;
  timer->setInterval(10);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, wanted, action, acted, deadline] {
    QWidget* modal = QApplication::activeModalWidget();
    // A modal that wanted rejects counts as none, so polling goes on until a wanted one comes or
    // time runs out.
    if (modal && !wanted(modal)) modal = nullptr;
    if (!modal && std::chrono::steady_clock::now() < deadline) return;
    timer->stop();
    timer->deleteLater();
    // On timeout the timer is already stopped and queued for deletion, and acted stays false.
    if (!modal) return;
    *acted = true;
    action(modal);
  });
  timer->start();
  return NextModal(acted);
}

void settle() {
  for (int i = 0; i < 3; ++i) {
    // processEvents leaves deleteLater requests alone, so they are sent explicitly; three rounds
    // also run what those handlers post.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

}  // namespace tarvano::test
