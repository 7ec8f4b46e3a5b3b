#include "platform/text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tarvano::text {

namespace {
constexpr const char kCodec[] = "GB18030";

// GB18030 lead bytes are 0x81..0xFE; a second byte 0x30..0x39 makes a four-byte sequence.
int gbkCharLength(QByteArrayView b, qsizetype i) {
  const auto c = static_cast<unsigned char>(b[i]);
  if (c < 0x81 || c == 0xFF || i + 1 >= b.size()) return 1;
  const auto c2 = static_cast<unsigned char>(b[i + 1]);
  if (c2 >= 0x30 && c2 <= 0x39) return i + 3 < b.size() ? 4 : int(b.size() - i);
  return 2;
}

// GB18030 is stateless, so a character outside the surrogate range always encodes to the
// same bytes. Pages are long and mostly markup, and encoding them through the converter one
// call at a time dominated writing a sheet; each character's bytes are looked up once and
// remembered instead (the program runs on one thread).
struct CharBytes {
  quint8 length = 0;  // 0: not looked up yet
  char bytes[4];
};

const CharBytes& bytesOf(char16_t u) {
  static std::vector<CharBytes> table(0x10000);
  CharBytes& c = table[u];
  if (c.length == 0) {
    QStringEncoder enc(kCodec);
    const QByteArray b = enc.encode(QStringView(&u, 1));
    c.length = quint8(std::min<qsizetype>(b.size(), 4));
    std::memcpy(c.bytes, b.constData(), c.length);
  }
  return c;
}

bool hasSurrogates(QStringView s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isSurrogate(); });
}

QByteArray encodeWithConverter(QStringView s) {
  thread_local QStringEncoder enc(kCodec);  // opening one costs more than most conversions
  enc.resetState();
  return enc.encode(s);
}

// Decoding is the mirror image. A table open reads thousands of short texts, and making a
// converter for each took most of the time. A text of ASCII and two-byte characters, nearly
// every text there is, is looked up instead: the table holds, for each lead byte 0x81..0xFE
// and second byte 0x40..0x7E or 0x80..0xFE (GB18030's two-byte sequences), the one character
// the converter makes of that pair, or 0 when it makes anything else of it (U+FFFD, say).
// Every other second byte stays 0 (bad bytes, the start of a four-byte sequence). A text with
// a pair that looks up 0, or with 0x80 or 0xFF, or that ends on a lead byte, goes whole
// through one converter kept for the purpose, reset before each text, so it decodes exactly
// as a new converter would.
constexpr int kLeadBytes = 0xFE - 0x81 + 1;

bool isSecondByte(int b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

// One character that a pair may stand for in the table.
bool tableable(QChar c) { return !c.isSurrogate() && c != QChar::ReplacementCharacter && c != u'\0'; }

const std::vector<char16_t>& pairTable() {
  static const std::vector<char16_t> table = [] {
    std::vector<char16_t> t(kLeadBytes * 256, 0);
    QStringDecoder dec(kCodec);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      char16_t* row = t.data() + (lead - 0x81) * 256;
      // A lead byte's pairs go through the converter together; when that gives one
      // character each, every pair has its own. Else each pair is asked alone.
      QByteArray pairs;
      for (int second = 0; second < 256; ++second)
        if (isSecondByte(second)) pairs.append(char(lead)).append(char(second));
      dec.resetState();
      const QString together = dec.decode(pairs);
      if (together.size() == pairs.size() / 2 && std::all_of(together.begin(), together.end(), tableable)) {
        for (qsizetype i = 0; i < together.size(); ++i) row[quint8(pairs[2 * i + 1])] = together[i].unicode();
        continue;
      }
      for (qsizetype i = 0; i < pairs.size(); i += 2) {
        dec.resetState();
        const QString alone = dec.decode(QByteArrayView(pairs).sliced(i, 2));
        if (alone.size() == 1 && tableable(alone[0])) row[quint8(pairs[i + 1])] = alone[0].unicode();
      }
    }
    return t;
  }();
  return table;
}

QString decodeWithConverter(QByteArrayView b) {
  thread_local QStringDecoder dec(kCodec);
  dec.resetState();
  return dec.decode(b);
}

int charBytes(QChar c, QChar next, bool* pair) {
  *pair = c.isHighSurrogate() && next.isLowSurrogate();
  if (*pair) return 4;
  if (c.isSurrogate()) return int(encodeWithConverter(QStringView(&c, 1)).size());
  return c.unicode() < 0x80 ? 1 : bytesOf(c.unicode()).length;
}
}  // namespace

QByteArray toGbk(const QString& s) {
  // Characters beyond the basic plane (and stray halves of them) go through the converter.
  if (hasSurrogates(s)) return encodeWithConverter(s);
  QByteArray out(s.size() * 4, Qt::Uninitialized);
  char* p = out.data();
  for (const QChar ch : s) {
    const char16_t u = ch.unicode();
    if (u < 0x80) {
      *p++ = char(u);
    } else {
      const CharBytes& c = bytesOf(u);
      std::memcpy(p, c.bytes, c.length);
      p += c.length;
    }
  }
  out.truncate(p - out.constData());
  return out;
}

QString fromGbk(QByteArrayView bytes) {
  // Decoded into a buffer on the stack and copied out, so the text holds no unused room;
  // a text never has more characters than bytes.
  constexpr qsizetype kStackChars = 512;
  char16_t stack[kStackChars];
  std::vector<char16_t> heap;
  char16_t* out = stack;
  if (bytes.size() > kStackChars) {
    heap.resize(size_t(bytes.size()));
    out = heap.data();
  }
  const char16_t* pairs = pairTable().data();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  char16_t* q = out;
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      *q++ = char16_t(c);
      ++p;
      continue;
    }
    if (c == 0x80 || c == 0xFF || end - p < 2) return decodeWithConverter(bytes);
    const char16_t u = pairs[(c - 0x81) * 256 + p[1]];
    if (u == 0) return decodeWithConverter(bytes);
    *q++ = u;
    p += 2;
  }
  return QString(reinterpret_cast<const QChar*>(out), q - out);
}

int byteLength(const QString& s) {
  if (hasSurrogates(s)) return int(encodeWithConverter(s).size());
  int n = 0;
  for (const QChar ch : s) n += ch.unicode() < 0x80 ? 1 : bytesOf(ch.unicode()).length;
  return n;
}

QString leftBytes(const QString& s, int n) {
  if (n <= 0) return {};
  return fromGbk(cutGbk(toGbk(s), n));
}

QString rightBytes(const QString& s, int n) {
  if (n <= 0) return {};
  int total = 0;
  qsizetype i = s.size();
  while (i > 0) {
    qsizetype start = i - 1;
    if (start > 0 && s[start].isLowSurrogate() && s[start - 1].isHighSurrogate()) --start;
    bool pair = false;
    const int w = charBytes(s[start], start + 1 < s.size() ? s[start + 1] : QChar(), &pair);
    if (total + w > n) break;
    total += w;
    i = start;
  }
  return s.mid(i);
}

QString midBytes(const QString& s, int start, int n) {
  if (start < 1 || n <= 0) return {};
  const QByteArray b = toGbk(s);
  // Skip whole characters until the start byte is reached; a character that straddles
  // the start is left out.
  qsizetype i = 0;
  while (i < b.size() && i < start - 1) i += gbkCharLength(b, i);
  if (i >= b.size()) return {};
  return fromGbk(cutGbk(QByteArrayView(b).sliced(i), n));
}

QByteArray cutGbk(QByteArrayView gbk, int n) {
  if (n <= 0) return {};
  if (gbk.size() <= n) return gbk.toByteArray();
  qsizetype i = 0;
  while (i < gbk.size()) {
    const int w = gbkCharLength(gbk, i);
    if (i + w > n) break;
    i += w;
  }
  return gbk.first(i).toByteArray();
}

QString trimmed(const QString& s) {
  qsizetype b = 0, e = s.size();
  auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.mid(b, e - b);
}

bool equalsIgnoringCase(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace tarvano::text

namespace tarvano::numbers {

double toNumber(const QString& s) {
  const QByteArray a = s.toLatin1();  // only ASCII can be part of a number
  const char* p = a.constData();
  const char* end = p + a.size();
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
  const char* q = p;
  if (q < end && (*q == '+' || *q == '-')) ++q;
  const char* digitsStart = q;
  while (q < end && *q >= '0' && *q <= '9') ++q;
  bool any = q > digitsStart;
  if (q < end && *q == '.') {
    const char* f = q + 1;
    while (f < end && *f >= '0' && *f <= '9') ++f;
    if (f > q + 1 || any) { any = any || f > q + 1; q = f; }
  }
  if (!any) return 0;
  if (q < end && (*q == 'e' || *q == 'E')) {
    const char* x = q + 1;
    if (x < end && (*x == '+' || *x == '-')) ++x;
    const char* xd = x;
    while (x < end && *x >= '0' && *x <= '9') ++x;
    if (x > xd) q = x;
  }
  // from_chars reads "." as the point whatever locale the desktop gave the process.
  if (*p == '+') ++p;
  double v = 0;
  if (std::from_chars(p, q, v).ec != std::errc()) return 0;  // out of range
  return std::isfinite(v) ? v : 0;
}

namespace {
// Turns "d.ddddde±x" into fixed notation without trailing zeros.
QString fixedFromScientific(const char* sci) {
  std::string s(sci);
  bool neg = false;
  if (!s.empty() && s[0] == '-') { neg = true; s.erase(0, 1); }
  const auto epos = s.find('e');
  const int exp = std::atoi(s.c_str() + epos + 1);
  std::string digits;
  for (size_t i = 0; i < epos; ++i)
    if (s[i] != '.') digits += s[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  const int pointAt = exp + 1;  // digits before the point
  if (pointAt <= 0) {
    out = "0." + std::string(size_t(-pointAt), '0') + digits;
  } else if (size_t(pointAt) >= digits.size()) {
    out = digits + std::string(size_t(pointAt) - digits.size(), '0');
  } else {
    out = digits.substr(0, size_t(pointAt)) + "." + digits.substr(size_t(pointAt));
  }
  if (out == "0") neg = false;
  return QString::fromLatin1((neg ? "-" : "") + out);
}
}  // namespace

QString fromDouble(double v) {
  if (!std::isfinite(v) || v == 0) return QStringLiteral("0");
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific, 14);
  *r.ptr = '\0';
  return fixedFromScientific(buf);
}

QString fromFloat(float v) {
  if (!std::isfinite(v) || v == 0) return QStringLiteral("0");
  char buf[128];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return QString::fromLatin1(buf, r.ptr - buf);
}

QString fromInt(long long v) { return QString::number(v); }

}  // namespace tarvano::numbers
