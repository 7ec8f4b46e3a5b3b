#include "platform/ui/date_box.h"

#include "platform/ui/controls.h"
#include "platform/ui/language.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tarvano {

QString dateText(QDate date) { return date.toString(QString::fromLatin1(kDateForm)); }

QDate dateIn(const QString& text) {
  const QString t = text.trimmed();
  for (const QString& form : {QString::fromLatin1(kDateForm), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"),
                              QStringLiteral("yyyy年M月d日")}) {
    if (const QDate date = QDate::fromString(t, form); date.isValid()) return date;
  }
  return {};
}

QDateEdit* makeDateBox(QWidget* parent, const QString& name, QRect geometry, QLineEdit* box) {
  auto* picker = makeControl<QDateEdit>(parent, name, geometry, QDate::currentDate());
  picker->setLocale(programLocale());
  picker->setDisplayFormat(QString::fromLatin1(kDateForm));
  picker->setCalendarPopup(true);
  picker->calendarWidget()->setLocale(programLocale());
  // The picker follows its box quietly: what the box holds is shown, not written back (a
  // date half typed stays as typed).
  const auto follow = [picker](const QString& text) {
    const QDate held = dateIn(text);
    const QDate shown = held.isValid() ? held : QDate::currentDate();
    if (picker->date() == shown) return;  // a date stepped in the picker itself stays as it is edited
    const QSignalBlocker quiet(picker);
    picker->setDate(shown);
  };
  QObject::connect(box, &QLineEdit::textChanged, picker, follow);
  follow(box->text());
  // The pop-up's click or Enter on the day already shown changes no date, so they count too.
  const auto pick = [box](QDate date) { box->setText(dateText(date)); };
  QObject::connect(picker, &QDateEdit::dateChanged, box, pick);
  QObject::connect(picker->calendarWidget(), &QCalendarWidget::clicked, box, pick);
  QObject::connect(picker->calendarWidget(), &QCalendarWidget::activated, box, pick);
  return picker;
}

}  // namespace tarvano
