#pragma once
// The date boxes beside the date edit boxes of the customer windows: a drop-down date
// picker whose picked date goes into its edit box as text. Every window writes and shows a
// date in the one form below, so a customer's dates read alike wherever they were entered.
#include <QDate>
#include <QRect>
#include <QString>

class QDateEdit;
class QLineEdit;
class QWidget;

namespace tarvano {

// A date alone, no time of day: "2026-12-14".
inline constexpr const char* kDateForm = "yyyy-MM-dd";

QString dateText(QDate date);

// A date picker named `name` on `parent`, showing today in the date form with a Chinese
// calendar. A date picked in it, also the day it shows already, is written into `box`.
QDateEdit* makeDateBox(QWidget* parent, const QString& name, QRect geometry, QLineEdit* box);

}  // namespace tarvano
