#pragma once
// What the quote sheet and the detail sheet have in common: the fragments both pages carry,
// the customer lines, the address filler and the writing of a finished page.
//
// Both pages are plain concatenations with no line breaks; customer and item texts go in
// as they are (no escaping), so a "<" or "&" someone typed reaches the browser as markup.
#include "customers/project_parts.h"

#include <QString>
#include <QStringView>

#include <array>

namespace tarvano {

// The customer as the pages print it: the header lines of both, and the part names the
// detail sheet puts before each quantity (slots 1 to 17).
struct SheetCustomer {
  QString name;
  QString phone;
  QString address;
  QString grade;
  QString startDate;
  QString endDate;
  std::array<QString, kPrintedProjectParts> partNames;
};

}  // namespace tarvano

namespace tarvano::sheets {

inline constexpr QStringView kPageStart = u"<html>";
inline constexpr QStringView kBodyStart = u"<body>";
inline constexpr QStringView kPicture = u"<center><img src=print.jpg></center><br>";
inline constexpr QStringView kTableEndBeforeBreak = u"</table><br>";
inline constexpr QStringView kPageBreak = u"<div style=\"PAGE-BREAK-AFTER: always\"></div>";
inline constexpr QStringView kTableClose = u"</table>";
inline constexpr QStringView kBodyEnd = u"</body>";
inline constexpr QStringView kPageEnd = u"</html>";

// "&nbsp" repeated 41 − b times, b the address's GBK byte length; empty from 41 bytes on.
// It keeps the grade in roughly the same place whatever the address's length.
QString addressFiller(const QString& address);

// The three customer lines: name and telephone; address and grade; start and completion
// dates and the grand total. The pages differ only in the run of "&nbsp" that sets the grade
// and the total apart (`gap`) and in how the third line ends (`totalEnd`), which closes the
// "<font size=3>" the first line opens.
QString customerLines(const SheetCustomer& c, const QString& grandTotalText, QStringView gap, QStringView totalEnd);

// Writes the page as GBK bytes to `path`, whole or not at all: a page that cannot be written
// leaves the previous one in place, and nobody is told.
void writePage(const QString& path, const QString& page);

}  // namespace tarvano::sheets
