#include "sheets/sheet_parts.h"

#include "app/state.h"
#include "platform/files.h"
#include "platform/text.h"

namespace tarvano::sheets {

namespace {
constexpr int kAddressWidth = 41;
}

QString addressFiller(const QString& address) {
  const int missing = kAddressWidth - text::byteLength(address);
  return missing > 0 ? QStringLiteral("&nbsp").repeated(missing) : QString();
}

QString customerLines(const AppState& s, const QString& grandTotalText, QStringView gap, QStringView totalEnd) {
  return u"<font size=3>客户姓名:" % s.CurrentCustomerName % u"  &nbsp &nbsp 联系方法: " % s.CustomerPhone %
         u" <br>" % u"工程地址:" % s.CustomerAddress % addressFiller(s.CustomerAddress) % gap % u"工程等级:" %
         s.CustomerGrade % u"<br>" % u"开工日期: " % s.CustomerStartDate % u" &nbsp &nbsp 竣工日期:" %
         s.CustomerEndDate % gap % u"合计金额: " % grandTotalText % totalEnd;
}

void writePage(const QString& relativePath, const QString& page) {
  files::writeFile(files::runDirectory() + relativePath, text::toGbk(page));
}

}  // namespace tarvano::sheets
