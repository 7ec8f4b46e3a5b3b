#pragma once
// Edit boxes bound to a column of a TableBinding: bind the adapter with
// binding.bind(&adapter, column). The binding compares what the box holds with what it
// last showed, so showing a row is never taken for typing.
#include "platform/table_binding.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace tarvano {

QString editText(const QLineEdit* edit);
QString editText(const QPlainTextEdit* edit);
void setEditText(QLineEdit* edit, const QString& text);
void setEditText(QPlainTextEdit* edit, const QString& text);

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
