#include <gtest/gtest.h>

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
      {0, u"0,00", u"0.00"},                     {123456789.125, u"123.456.789,12", u"123,456,789.12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatGrouped2(c.v, u".", u","), c.german);
    EXPECT_EQ(FormatGrouped2(c.v, u",", u"."), c.english);
  }
  EXPECT_EQ(FormatGrouped2(25565, u"", u"."), u"25565.00");
}

TEST(NumberPattern, DefaultPortsServeNativeUse) {
  EXPECT_EQ(Messages().Show(u"t", u"x", MsgIcon::Exclamation, MsgButtons::OkCancel), kAnswerNone);
  EXPECT_EQ(NumberFormat().FormatFixed2(1234.5), u"1234.50");  // the C locale has no grouping
}

}  // namespace
}  // namespace fenu
