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

// The date a box's text holds: in the date form, or as a date was written before it
// ("2008-5-3", "2008/5/3", "2008年5月3日"); invalid when it holds none.
QDate dateIn(const QString& text);

// A date picker named `name` on `parent`, in the date form with a Chinese calendar. It shows
// and opens on the date `box` holds, on today's while the box holds none, following the box
// as its text changes. A date picked in it, also the day it shows already, is written into
// `box`.
QDateEdit* makeDateBox(QWidget* parent, const QString& name, QRect geometry, QLineEdit* box);

}  // namespace tarvano
