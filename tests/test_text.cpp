// Text in GBK bytes and the number rules every routine shares.
#include "platform/text.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <clocale>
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
