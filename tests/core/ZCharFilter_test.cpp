#include "core/ZCharFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(ZCharFilter, FiltersNamesAndNumbers) {
  const ZString name(u"My Plug-in 2");
  EXPECT_EQ(ZCharFilter::AlphaNumeric.Filter(name), ZString(u"MyPlugin2"));
  EXPECT_EQ(ZCharFilter::NumberText.Filter(name), name);
  EXPECT_EQ(ZCharFilter::Integer.Filter(ZString(u"+1.5-2")), ZString(u"15-2"));
  EXPECT_EQ(ZCharFilter::Decimal.Filter(ZString(u"1,5 x.2")), ZString(u"1,5.2"));
}

TEST(ZCharFilter, AccentedLettersPassOnlyAny) {
  const struct {
    const ZCharFilter* filter;
    uint8_t code;
  } filters[] = {
      {&ZCharFilter::Any, 23},     {&ZCharFilter::NumberText, 7}, {&ZCharFilter::AlphaNumeric, 3},
      {&ZCharFilter::Integer, 2},  {&ZCharFilter::Decimal, 6},
  };
  for (const auto& f : filters) {
    uint8_t code = 0;
    f.filter->GetClass(code);
    EXPECT_EQ(code, f.code);
    EXPECT_EQ(f.filter->IsAllowed(u'\u00E9'), f.code == 23) << int(f.code);
    EXPECT_EQ(f.filter->IsAllowed(u'+'), f.code == 23) << int(f.code);
    EXPECT_TRUE(f.filter->IsAllowed(u'7'));
  }
}

}  // namespace
