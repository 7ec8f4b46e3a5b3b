/*
 * Hashes a password with MD5 over its GBK bytes and returns the digest as hexadecimal text.
 */
#include "accounts/password_digest.h"

#include "platform/text.h"

#include <QCryptographicHash>

namespace tarvano {

QString PasswordDigest(const QString& password) {
  return QString::fromLatin1(QCryptographicHash::hash(text::toGbk(password), QCryptographicHash::Md5).toHex());
}

}  // namespace tarvano
