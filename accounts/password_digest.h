#pragma once
#include <QString>

namespace tarvano {

// The password digest every window compares: MD5 of the text's GBK bytes as 32 lower-case
// hexadecimal digits. The empty text has a digest like any other.
QString PasswordDigest(const QString& password);

}  // namespace tarvano
