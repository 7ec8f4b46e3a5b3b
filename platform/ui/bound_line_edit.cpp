#include "platform/ui/bound_line_edit.h"

namespace tarvano {

QString editText(const QLineEdit* edit) { return edit->text(); }
QString editText(const QPlainTextEdit* edit) { return edit->toPlainText(); }
void setEditText(QLineEdit* edit, const QString& text) { edit->setText(text); }
void setEditText(QPlainTextEdit* edit, const QString& text) { edit->setPlainText(text); }

}  // namespace tarvano
