#include "platform/ui/date_box.h"

#include "platform/ui/controls.h"
#include "platform/ui/language.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>

namespace tarvano {

QString dateText(QDate date) { return date.toString(QString::fromLatin1(kDateForm)); }

QDateEdit* makeDateBox(QWidget* parent, const QString& name, QRect geometry, QLineEdit* box) {
  auto* picker = makeControl<QDateEdit>(parent, name, geometry, QDate::currentDate());
  picker->setLocale(programLocale());
  picker->setDisplayFormat(QString::fromLatin1(kDateForm));
  picker->setCalendarPopup(true);
  picker->calendarWidget()->setLocale(programLocale());
  // The pop-up's click or Enter on the day already shown changes no date, so they count too.
  const auto pick = [box](QDate date) { box->setText(dateText(date)); };
  QObject::connect(picker, &QDateEdit::dateChanged, box, pick);
  QObject::connect(picker->calendarWidget(), &QCalendarWidget::clicked, box, pick);
  QObject::connect(picker->calendarWidget(), &QCalendarWidget::activated, box, pick);
  return picker;
}

}  // namespace tarvano
