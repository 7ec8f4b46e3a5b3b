#pragma once
// Edit boxes bound to a column of a TableBinding: bind the adapter with
// binding.bind(&adapter, column). The binding compares what the box holds with what it
// last showed, so showing a row is never taken for typing.
//
// A box takes no more than its column holds: limitToColumn gives it the column's width in
// GBK bytes, the one length rule of every edit box that a table file or the users file keeps.
#include "platform/table_binding.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>

namespace tarvano {

QString editText(const QLineEdit* edit);
QString editText(const QPlainTextEdit* edit);
void setEditText(QLineEdit* edit, const QString& text);
void setEditText(QPlainTextEdit* edit, const QString& text);

// The box holds at most `bytes()` GBK bytes (asked at each change; 0 or less: no limit). What
// is typed or pasted beyond the limit is cut where it went in: typing at the limit adds
// nothing, and a paste keeps the longest beginning of itself that fits, never half a
// character. A validator the box has already keeps judging what is left.
void limitGbkBytes(QLineEdit* box, std::function<int()> bytes);
void limitGbkBytes(QLineEdit* box, int bytes);

// The box holds at most what `column` of the binding's table holds (TableBinding::columnWidth),
// read at each change, so a table opened later counts; a memo column, or no table open, no limit.
// The binding must outlive the box's typing.
void limitToColumn(QLineEdit* box, const TableBinding& binding, const QString& column);

template <class Edit>
class BoundEdit final : public BoundBox {
 public:
  explicit BoundEdit(Edit* edit) : edit_(edit) {}
  QString boxText() const override { return edit_ ? editText(edit_.data()) : shown_; }
  void showText(const QString& text) override {
    shown_ = text;
    if (edit_) setEditText(edit_.data(), text);
  }

 private:
  QPointer<Edit> edit_;
  QString shown_;  // what a box that is gone still reads as: nothing typed
};

using BoundLineEdit = BoundEdit<QLineEdit>;
using BoundPlainTextEdit = BoundEdit<QPlainTextEdit>;

}  // namespace tarvano
