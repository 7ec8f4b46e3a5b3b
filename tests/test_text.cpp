// Text in GBK bytes and the number rules every routine shares.
#include "platform/text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <limits>

using namespace tarvano;

TEST(Numbers, TextToNumberTakesTheLongestLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},        {"   ", 0},       {"2", 2},          {" 1.5 ", 1.5},    {"-3", -3},
      {"+4.25", 4.25}, {".5", 0.5},     {"5.", 5},         {"1e3", 1000},     {"2.5E-1", 0.25},
      {"12abc", 12},  {"1e", 1},        {"1e+", 1},        {"abc", 0},        {"-", 0},
      {".", 0},       {"3,5", 3},       {"\t7\t", 7},      {"0x10", 0},       {"1e999", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(numbers::toNumber(QString::fromUtf8(c.text)), c.value) << c.text;
  EXPECT_DOUBLE_EQ(numbers::toNumber(QStringLiteral("１２")), 0) << "full-width digits are not a number";
}

TEST(Numbers, DoubleToTextIsFixedWithAtMost15SignificantDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {105, "105"},         {3.5, "3.5"},          {0.1 + 0.2, "0.3"},   {-2.25, "-2.25"},
      {0, "0"},             {-0.0, "0"},           {1e20, "100000000000000000000"},
      {1.5e-7, "0.00000015"}, {123456789.125, "123456789.125"}, {16777217, "16777217"},
      {2.0 / 3.0, "0.666666666666667"}, {std::numeric_limits<double>::quiet_NaN(), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbers::fromDouble(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(Numbers, FloatToTextIsTheShortestThatReadsBack) {
  EXPECT_EQ(numbers::fromFloat(16777216.0f), QStringLiteral("16777216"));
  EXPECT_EQ(numbers::fromFloat(0.1f), QStringLiteral("0.1"));
  EXPECT_EQ(numbers::fromFloat(-1.5f), QStringLiteral("-1.5"));
  EXPECT_EQ(numbers::fromFloat(0.0f), QStringLiteral("0"));
  EXPECT_EQ(float(numbers::toNumber(numbers::fromFloat(1234567.875f))), 1234567.875f);
}

TEST(Text, GbkBytesAndPartsByBytes) {
  const QString mixed = QStringLiteral("a中b级");
  EXPECT_EQ(text::toGbk(mixed).toHex(), QByteArray("61d6d062bcb6"));
  EXPECT_EQ(text::fromGbk(text::toGbk(mixed)), mixed);
  EXPECT_EQ(text::byteLength(mixed), 6);

  struct Case {
    const char* which;
    QString got;
    QString want;
  } cases[] = {
      {"left 2 stops before half a character", text::leftBytes(mixed, 2), QStringLiteral("a")},
      {"left 3", text::leftBytes(mixed, 3), QStringLiteral("a中")},
      {"left past the end", text::leftBytes(mixed, 99), mixed},
      {"left 0", text::leftBytes(mixed, 0), QString()},
      {"right 3", text::rightBytes(mixed, 3), QStringLiteral("b级")},
      {"right 1 leaves out the half", text::rightBytes(mixed, 1), QString()},
      {"mid from 2, 3 bytes", text::midBytes(mixed, 2, 3), QStringLiteral("中b")},
      {"mid starting inside a character skips it", text::midBytes(mixed, 3, 2), QStringLiteral("b")},
      {"trim blanks", text::trimmed(QStringLiteral(" \t客厅 ")), QStringLiteral("客厅")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.which;
}

TEST(Text, CharactersOutsideGbkSurviveARoundTrip) {
  const QString rare = QStringLiteral("€😀");
  EXPECT_EQ(text::fromGbk(text::toGbk(rare)), rare);
  // Cutting never splits a four-byte sequence.
  const QByteArray gbk = text::toGbk(QStringLiteral("a😀"));
  EXPECT_EQ(text::cutGbk(gbk, 4), QByteArray("a"));
  EXPECT_EQ(text::cutGbk(gbk, 5), gbk);
}

TEST(Text, CaseInsensitiveComparison) {
  EXPECT_TRUE(text::equalsIgnoringCase(QStringLiteral("Zhang三"), QStringLiteral("zhang三")));
  EXPECT_FALSE(text::equalsIgnoringCase(QStringLiteral("zhang "), QStringLiteral("zhang")));
}

// Qt hands the process the desktop's locale; a comma locale must not change stored numbers.
TEST(Numbers, RulesIgnoreTheLocale) {
  const char* const commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
  const char* chosen = nullptr;
  for (const char* l : commaLocales)
    if (std::setlocale(LC_ALL, l)) { chosen = l; break; }
  if (!chosen) GTEST_SKIP() << "no comma-decimal locale installed";
  EXPECT_DOUBLE_EQ(numbers::toNumber(QStringLiteral("1.5")), 1.5);
  EXPECT_EQ(numbers::fromDouble(3.5), QStringLiteral("3.5"));
  EXPECT_EQ(numbers::fromDouble(105), QStringLiteral("105"));
  EXPECT_EQ(numbers::fromFloat(0.5f), QStringLiteral("0.5"));
  std::setlocale(LC_ALL, "C");
}

// The encoder remembers each character's bytes; every character must still get exactly the
// bytes the converter gives, in any company.
TEST(Text, EveryCharacterEncodesAsTheConverterDoes) {
  QString basic;
  for (char32_t u = 1; u < 0x10000; ++u)
    if (!QChar::isSurrogate(u)) basic += QChar(char16_t(u));
  for (const QString& s : {basic, QString(basic + QStringLiteral("a😀b"))}) {
    QStringEncoder converter("GB18030");
    const QByteArray expected = converter.encode(s);
    EXPECT_EQ(text::toGbk(s), expected);
    EXPECT_EQ(text::byteLength(s), expected.size());
    EXPECT_EQ(text::fromGbk(expected), s);
  }
}

namespace {
// What the program decoded with before the lookup table: a new converter for every text.
QString decodedByNewConverter(QByteArrayView bytes) {
  QStringDecoder converter("GB18030");
  return converter.decode(bytes);
}

std::string units(const QString& s) {
  QStringList hex;
  for (const QChar c : s) hex << QString::number(c.unicode(), 16).rightJustified(4, u'0');
  return hex.join(u' ').toStdString();
}

// Counts a text that the program decodes otherwise than `want`, reporting the first ten, so
// the exhaustive sweeps below stay readable when something breaks.
void expectDecodedAs(QByteArrayView in, const QString& want, int& mismatches) {
  const QString got = text::fromGbk(in);
  if (got != want && ++mismatches <= 10)
    ADD_FAILURE() << in.toByteArray().toHex(' ').constData() << ": " << units(got) << " instead of "
                  << units(want);
}
}  // namespace

// Bad bytes, cut-off sequences and four-byte sequences decode exactly as a new converter
// decodes them. The expected units are written out so that a change of either side shows.
TEST(Text, DecodingMatchesTheConverterOnBadAndFourByteSequences) {
  struct Case {
    const char* which;
    QByteArray bytes;
    const char* units;
  } cases[] = {
      {"empty", QByteArray(), ""},
      {"ASCII with a zero byte", QByteArray("a\0b", 3), "0061 0000 0062"},
      {"two-byte", QByteArray("\xd6\xd0\xbc\xb6"), "4e2d 7ea7"},
      {"euro sign", QByteArray("\xa2\xe3"), "20ac"},
      {"user-defined area", QByteArray("\xaa\xa1"), "e000"},
      {"0x80 alone", QByteArray("\x80"), "fffd"},
      {"0xFF alone", QByteArray("a\xff" "b"), "0061 fffd 0062"},
      {"lead byte at the end is dropped", QByteArray("a\x81"), "0061"},
      {"three of four bytes at the end are dropped", QByteArray("a\x81\x30\x81"), "0061"},
      {"two of four bytes at the end are dropped", QByteArray("a\x81\x30"), "0061"},
      {"lead byte before a blank", QByteArray("\x81 x"), "fffd 0020 0078"},
      {"lead byte before 0x7F", QByteArray("\x81\x7f"), "fffd 007f"},
      {"lead byte before a zero byte", QByteArray("\xd6\0", 2), "fffd 0000"},
      {"lead byte and 0xFF", QByteArray("\xd6\xff" "a"), "fffd 0061"},
      {"four-byte sequence broken at its third byte", QByteArray("\x81\x30\x20\x30"), "fffd 0030 0020 0030"},
      {"four-byte sequence broken at its fourth byte", QByteArray("\x81\x30\x81\x20"), "fffd 0030 fffd 0020"},
      {"first four-byte sequence", QByteArray("\x81\x30\x81\x30"), "0080"},
      {"four-byte U+FFFF", QByteArray("\x84\x31\xa4\x39"), "ffff"},
      {"four-byte past U+FFFF in the basic plane", QByteArray("\x84\x31\xa5\x30"), "fffd"},
      {"four-byte outside the basic plane", QByteArray("\x94\x39\xda\x33"), "d83d dca9"},
      {"last code point", QByteArray("\xe3\x32\x9a\x35"), "dbff dfff"},
      {"past the last code point", QByteArray("\xe3\x32\x9a\x36"), "fffd"},
      {"past every range", QByteArray("\xfe\x39\xfe\x39"), "fffd"},
      {"four-byte among two-byte", QByteArray("\xd6\xd0\x81\x30\x81\x30\xbc\xb6"), "4e2d 0080 7ea7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(units(decodedByNewConverter(c.bytes)), c.units) << c.which << " (converter)";
    EXPECT_EQ(units(text::fromGbk(c.bytes)), c.units) << c.which;
  }
  // A text cut off in the middle of a sequence leaves nothing behind for the next one.
  // (Carried over, the first pair would give 中 and the second U+0080.)
  EXPECT_EQ(text::fromGbk(QByteArray("\xd6")), QString());
  EXPECT_EQ(text::fromGbk(QByteArray("\xd0")), QString());
  EXPECT_EQ(text::fromGbk(QByteArray("\x81\x30\x81")), QString());
  EXPECT_EQ(text::fromGbk(QByteArray("\x30")), QStringLiteral("0"));
}

// Every single byte and every pair of bytes, alone, between other characters, twice over,
// and cut off by the end of the text.
TEST(Text, EveryOneAndTwoByteSequenceDecodesAsTheConverterDoes) {
  int mismatches = 0;
  for (int b1 = 0; b1 < 256; ++b1) {
    for (int b2 = -1; b2 < 256; ++b2) {
      QByteArray seq(1, char(b1));
      if (b2 >= 0) seq += char(b2);
      const QByteArray inputs[] = {seq, "a" + seq + "\xd6\xd0" "b", seq + seq, "\xbc\xb6" + seq};
      for (const QByteArray& in : inputs) expectDecodedAs(in, decodedByNewConverter(in), mismatches);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Every sequence of the four-byte form (lead, digit, lead, digit), alone and among
// two-byte characters.
TEST(Text, EveryFourByteSequenceDecodesAsTheConverterDoes) {
  QStringDecoder converter("GB18030");
  int mismatches = 0;
  char seq[4];
  for (int b1 = 0x81; b1 <= 0xFE; ++b1) {
    seq[0] = char(b1);
    for (int b2 = 0x30; b2 <= 0x39; ++b2) {
      seq[1] = char(b2);
      for (int b3 = 0x81; b3 <= 0xFE; ++b3) {
        seq[2] = char(b3);
        for (int b4 = 0x30; b4 <= 0x39; ++b4) {
          seq[3] = char(b4);
          // Every one of these is complete, so one converter stands for a new one each time.
          expectDecodedAs(QByteArrayView(seq, 4), converter.decode(QByteArrayView(seq, 4)), mismatches);
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  const QByteArray mixed = QByteArray("\xd6\xd0") + "\x90\x30\x81\x30" + "\xbc\xb6" + "\x84\x31\xa4\x39";
  EXPECT_EQ(text::fromGbk(mixed), decodedByNewConverter(mixed));
}

// Texts of random bytes, one after another, each decoded as a new converter would: nothing a
// text leaves unfinished reaches the next.
TEST(Text, RandomBytesDecodeAsTheConverterDoes) {
  quint32 seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  int mismatches = 0;
  for (int i = 0; i < 200000; ++i) {
    QByteArray in;
    const int n = int(next() % 10);
    for (int k = 0; k < n; ++k) {
      switch (next() % 5) {
        case 0: in += char(next() % 256); break;
        case 1: in += char(0x81 + next() % 126); break;  // a lead byte
        case 2: in += char(0x30 + next() % 10); break;   // a four-byte sequence's second or fourth
        case 3: in += char(0x40 + next() % 0xBF); break; // a two-byte sequence's second
        default: in += char(next() % 0x80); break;        // ASCII
      }
    }
    expectDecodedAs(in, decodedByNewConverter(in), mismatches);
  }
  EXPECT_EQ(mismatches, 0);
}
