#include "platform/ui/bound_line_edit.h"

#include "platform/text.h"

#include <QValidator>

#include <algorithm>

namespace tarvano {

QString editText(const QLineEdit* edit) { return edit->text(); }
QString editText(const QPlainTextEdit* edit) { return edit->toPlainText(); }
void setEditText(QLineEdit* edit, const QString& text) { edit->setText(text); }
void setEditText(QPlainTextEdit* edit, const QString& text) { edit->setPlainText(text); }

namespace {

// A line edit asks its validator after every change, with the whole new text and the cursor
// just behind what went in. What went in is what gives way: the text before the cursor is cut
// to the bytes that the text after it leaves. Returning the shortened text as acceptable makes
// the box take it, so a paste keeps what fits instead of being refused whole.
class GbkByteLimit final : public QValidator {
 public:
  GbkByteLimit(std::function<int()> bytes, QValidator* inner, QObject* parent)
      : QValidator(parent), bytes_(std::move(bytes)), inner_(inner) {}

  State validate(QString& input, int& pos) const override {
    const int limit = bytes_ ? bytes_() : 0;
    if (limit > 0 && text::byteLength(input) > limit) {
      const qsizetype cursor = std::clamp<qsizetype>(pos, 0, input.size());
      const QString after = input.mid(cursor);
      const int afterBytes = text::byteLength(after);
      if (afterBytes > limit) {
        // Only a text set whole, longer than the box holds, has more behind the cursor.
        input = text::leftBytes(input, limit);
        pos = int(input.size());
      } else {
        const QString before = text::leftBytes(input.left(cursor), limit - afterBytes);
        input = before + after;
        pos = int(before.size());
      }
    }
    return inner_ ? inner_->validate(input, pos) : Acceptable;
  }

  void fixup(QString& input) const override {
    if (inner_) inner_->fixup(input);
  }

 private:
  std::function<int()> bytes_;
  QPointer<QValidator> inner_;
};

}  // namespace

void limitGbkBytes(QLineEdit* box, std::function<int()> bytes) {
  box->setValidator(new GbkByteLimit(std::move(bytes), const_cast<QValidator*>(box->validator()), box));
}

void limitGbkBytes(QLineEdit* box, int bytes) {
  limitGbkBytes(box, [bytes] { return bytes; });
}

void limitToColumn(QLineEdit* box, const TableBinding& binding, const QString& column) {
  limitGbkBytes(box, [&binding, column] { return binding.columnWidth(binding.columnOf(column)); });
}

}  // namespace tarvano
