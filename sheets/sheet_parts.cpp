/*
 * Builds the customer header text that both sheets share and writes each finished page to disk as
 * GBK bytes.
 */
#include "sheets/sheet_parts.h"

#include "platform/files.h"
#include "platform/text.h"

namespace tarvano::sheets {

namespace {
constexpr int kAddressWidth = 41;
}

QString addressFiller(const QString& address) {
  // For example, a 30-byte address leaves missing at 11, so eleven "&nbsp" follow it; at 41 bytes
  // or more, missing is zero or below and nothing is added.
  const int missing = kAddressWidth - text::byteLength(address);
  return missing > 0 ? QStringLiteral("&nbsp").repeated(missing) : QString();
}

QString customerLines(const SheetCustomer& c, const QString& grandTotalText, QStringView gap, QStringView totalEnd) {
  return u"<font size=3>客户姓名:" % c.name % u"  &nbsp &nbsp 联系方法: " % c.phone % u" <br>" % u"工程地址:" %
         c.address % addressFiller(c.address) % gap % u"工程等级:" % c.grade % u"<br>" % u"开工日期: " %
         c.startDate % u" &nbsp &nbsp 竣工日期:" % c.endDate % gap % u"合计金额: " % grandTotalText % totalEnd;
}

void writePage(const QString& path, const QString& page) {
  // The compute command goes on with the other page and shows no message either way.
  static_cast<void>(files::writeFile(path, text::toGbk(page)));
}

}  // namespace tarvano::sheets
