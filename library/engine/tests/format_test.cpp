#include <gtest/gtest.h>

#include <cmath>

#include "fenu/platform.h"

namespace fenu {
namespace {

TEST(NumberPattern, GroupsThousandsWithTwoDecimals) {
  const struct {
    double v;
    const char16_t* german;
    const char16_t* english;
  } cases[] = {
      {25565, u"25.565,00", u"25,565.00"},       {25564594, u"25.564.594,00", u"25,564,594.00"},
      {0.5, u"0,50", u"0.50"},                   {999, u"999,00", u"999.00"},
      {1000, u"1.000,00", u"1,000.00"},          {-1234.5, u"-1.234,50", u"-1,234.50"},
      {0, u"0,00", u"0.00"},                     {123456789.125, u"123.456.789,13", u"123,456,789.13"},
      // Rounded half away from zero on the value's 15 significant digits, as the platform
      // rounds: 25564.995 and 2.675 lie a little below their decimal text as doubles.
      {0.125, u"0,13", u"0.13"},                 {25564.995, u"25.565,00", u"25,565.00"},
      {2.675, u"2,68", u"2.68"},                 {1000.005, u"1.000,01", u"1,000.01"},
      {999999.995, u"1.000.000,00", u"1,000,000.00"}, {9.995, u"10,00", u"10.00"},
      {0.004999, u"0,00", u"0.00"},              {0.005, u"0,01", u"0.01"},
      {-0.005, u"-0,01", u"-0.01"},              {-0.001, u"0,00", u"0.00"},
      {-0.0, u"0,00", u"0.00"},                  {0.1 + 0.2, u"0,30", u"0.30"},
      {1e-300, u"0,00", u"0.00"},                {1e20, u"100.000.000.000.000.000.000,00", u"100,000,000,000,000,000,000.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatGrouped2(c.v, u".", u","), c.german);
    EXPECT_EQ(FormatGrouped2(c.v, u",", u"."), c.english);
  }
  EXPECT_EQ(FormatGrouped2(25565, u"", u"."), u"25565.00");
  EXPECT_EQ(FormatGrouped2(25564594, u"", u","), u"25564594,00");
  EXPECT_EQ(FormatGrouped2(1234.5, u"\u00A0", u"\u066B"), u"1\u00A0234\u066B50");
  EXPECT_EQ(FormatGrouped2(std::nan(""), u".", u","), u"NaN");
  EXPECT_EQ(FormatGrouped2(-HUGE_VAL, u".", u","), u"-Infinity");
}

TEST(NumberPattern, DecimalTextHasFifteenSignificantDigitsAndNoExponent) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {25564.995, "25564.995"},     {-0.5, "-0.5"},           {0, "0"},
      {-0.0, "0"},                  {1e20, "100000000000000000000"},
      {1e-5, "0.00001"},            {0.1 + 0.2, "0.3"},       {123456789012345678.0, "123456789012346000"},
      {25564594, "25564594"},       {1.0 / 3, "0.333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalText(c.v), c.text) << c.v;
  EXPECT_EQ(DecimalText(1.7976931348623157e308).size(), 309u);
}

TEST(NumberPattern, DefaultPortsServeNativeUse) {
  EXPECT_EQ(Messages().Show(u"t", u"x", MsgIcon::Exclamation, MsgButtons::OkCancel), kAnswerNone);
  EXPECT_EQ(NumberFormat().FormatFixed2(1234.5), u"1234.50");  // the C locale has no grouping
}

}  // namespace
}  // namespace fenu
