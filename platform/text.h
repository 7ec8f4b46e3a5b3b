#pragma once
// Text as the files and the pages hold it: GBK bytes (GB18030 for anything GBK lacks, so
// nothing typed is ever lost). Widgets show Unicode; lengths and positions count GBK bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tarvano::text {

QByteArray toGbk(const QString& s);
QString fromGbk(QByteArrayView bytes);

// Byte length of the text in GBK (a Chinese character counts 2).
int byteLength(const QString& s);

// Left, right and middle parts by GBK bytes. A character that would be split is left out,
// so the result never holds half a character. `start` of midBytes counts from 1.
QString leftBytes(const QString& s, int n);
QString rightBytes(const QString& s, int n);
QString midBytes(const QString& s, int start, int n);

// The longest prefix of `gbk` that holds at most n bytes and ends on a character boundary.
QByteArray cutGbk(QByteArrayView gbk, int n);

// Leading and trailing blanks (spaces and tabs) removed.
QString trimmed(const QString& s);

// Letter case disregarded; used only by the duplicate-name checks.
bool equalsIgnoringCase(const QString& a, const QString& b);

}  // namespace tarvano::text

namespace tarvano::numbers {

// The one text-to-number rule: blanks around are ignored and the longest leading decimal
// number (sign, digits, fraction, exponent; "." as the point) is taken, else 0.
double toNumber(const QString& s);

// Fixed notation, at most 15 significant digits, no trailing zeros or point, no exponent.
QString fromDouble(double v);

// The shortest fixed-notation text that reads back as the same single-precision value.
QString fromFloat(float v);

QString fromInt(long long v);

}  // namespace tarvano::numbers
