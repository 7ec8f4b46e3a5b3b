#pragma once
#include <QString>
#include <functional>

namespace tarvano {

// Message-box flags the program uses (icon plus buttons, as the Windows values).
enum MessageFlags {
  kMbError = 16,
  kMbOkCancelQuestion = 33,
  kMbExclamation = 48,
  kMbRetryCancelExclamation = 53,
  kMbInformation = 64,
  kMbOkCancelInformation = 65,
  kMbRetryCancelInformation = 69,
  kMbYesNoInformationDefaultNo = 324,
};

// Answers of messageBox: the pressed button's Windows identifier less one.
enum MessageAnswer { kAnswerOk = 0, kAnswerCancel = 1, kAnswerAbort = 2, kAnswerRetry = 3, kAnswerYes = 5, kAnswerNo = 6 };

// A modal box; returns the pressed button's answer. A box without a title gets the program's name.
int messageBox(const QString& text, int flags, const QString& title = {});

// A write the disk refused (full, or not writable): "无法写入" + what + "（磁盘已满或不可写），"
// + lost + "！", as an error box titled "警告！". `what` names the file, `lost` what was not kept.
void showNotWritten(const QString& what, const QString& lost);

// Tests answer instead of a person: the responder sees text, flags and title and returns the answer.
using MessageBoxResponder = std::function<int(const QString& text, int flags, const QString& title)>;
void setMessageBoxResponder(MessageBoxResponder responder);

}  // namespace tarvano
