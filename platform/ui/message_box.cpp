/*
 * Shows a modal QMessageBox built from Windows-style flags and maps the pressed button back to an
 * answer code; when a test responder is set, it answers instead and no box appears.
 */
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace tarvano {

namespace {
MessageBoxResponder& responder() {
  static MessageBoxResponder r;
  return r;
}

QMessageBox::Icon iconFor(int flags) {
  // The icon nibble: 33 & 0xF0 is 32, so kMbOkCancelQuestion shows a question mark.
  switch (flags & 0xF0) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}
}  // namespace

int messageBox(const QString& text, int flags, const QString& title) {
  if (responder()) return responder()(text, flags, title);
  const QString caption = title.isEmpty() ? QStringLiteral("Tarvano") : title;

  QMessageBox box(iconFor(flags), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
  struct Choice {
    QMessageBox::StandardButton button;
    int answer;
  };
  std::vector<Choice> choices;
  switch (flags & 0x0F) {
    case 1: choices = {{QMessageBox::Ok, kAnswerOk}, {QMessageBox::Cancel, kAnswerCancel}}; break;
    case 4: choices = {{QMessageBox::Yes, kAnswerYes}, {QMessageBox::No, kAnswerNo}}; break;
    case 5: choices = {{QMessageBox::Retry, kAnswerRetry}, {QMessageBox::Cancel, kAnswerCancel}}; break;
    default: choices = {{QMessageBox::Ok, kAnswerOk}}; break;
  }
  for (const auto& c : choices) box.addButton(c.button);
  // kMbYesNoInformationDefaultNo, 324, splits into 64 (information icon), 4 (Yes/No) and 0x100, so
  // No becomes the default button.
  const int defaultIndex = (flags & 0x300) == 0x100 ? 1 : 0;  // 256: the second button is the default
  // The min keeps a second-button default on a one-button box pointing at its only button.
  box.setDefaultButton(choices[size_t(std::min<int>(defaultIndex, int(choices.size()) - 1))].button);
  // Escape presses the last button: Cancel or No, or OK when it is alone.
  box.setEscapeButton(choices.back().button);
  box.exec();
  const auto pressed = box.standardButton(box.clickedButton());
  for (const auto& c : choices)
    if (c.button == pressed) return c.answer;
  return choices.back().answer;  // closed without a button: as the last (Cancel/No/OK)
}

void showNotWritten(const QString& what, const QString& lost) {
  messageBox(u"无法写入" % what % u"（磁盘已满或不可写），" % lost % u"！", kMbError, QStringLiteral("警告！"));
}

void setMessageBoxResponder(MessageBoxResponder r) { responder() = std::move(r); }

}  // namespace tarvano
