#include "hosts/vst2/ZVST2ParameterNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Unique(const std::vector<const char*>& names, int32_t maxLength) {
  std::vector<ZString> texts;
  for (const char* name : names) texts.push_back(ZString::FromCString(name));
  std::vector<std::string> result;
  for (const ZString& text : ZVST2ParameterNames::MakeUnique(texts, maxLength))
    result.push_back(text.ToUtf8());
  return result;
}

}  // namespace

TEST(ZVST2ParameterNames, NamesThatFitStayAndRepeatsTakeTheFirstFreeNumber) {
  const std::vector<std::string> expected = {"Depth (Leveller)", "Depth", "Depth 2", "Depth 3",
                                             "Output"};
  EXPECT_EQ(Unique({"Depth (Leveller)", "Depth", "Depth", "Depth", "Output"}, 24), expected);
  // A later name equal to a number already given moves on to its own number.
  const std::vector<std::string> taken = {"Gain", "Gain 2", "Gain 2 2"};
  EXPECT_EQ(Unique({"Gain", "Gain", "Gain 2"}, 24), taken);
}

TEST(ZVST2ParameterNames, LongNamesAreAbbreviatedAndStayUniqueWithinTheLimit) {
  const std::vector<const char*> names = {
      "Threshold (Order 1 - Gate - Gate)", "Threshold (Order 1 - Gate - Gate)",
      "Threshold (Order 1 - Gate - Expander)", "Look-ahead (Order 1 - Leveller - General)",
      "Look-ahead (Order 1 - Leveller - Detector)"};
  const std::vector<std::string> result = Unique(names, 24);
  ASSERT_EQ(result.size(), names.size());
  const std::set<std::string> distinct(result.begin(), result.end());
  EXPECT_EQ(distinct.size(), result.size());
  for (const std::string& name : result) {
    EXPECT_LE(name.size(), 24u) << name;
    EXPECT_FALSE(name.empty());
  }
  EXPECT_EQ(result[1].substr(result[1].size() - 2), " 2");
}

// Shortening keeps words whole and the bracket closed: a name alike no other drops its bracket,
// others keep the innermost parts of it that fit; only a first word too long for the limit is
// cut.
TEST(ZVST2ParameterNames, AbbreviationKeepsWordsWholeAndTheBracketClosed) {
  const struct {
    const char* name;
    int32_t limit;
    bool unique;
    const char* expected;
  } cases[] = {
      {"Depth (Leveller)", 24, false, "Depth (Leveller)"},
      {"Analyse input level (Global)", 24, true, "Analyse input level"},
      {"Analyse target sound (EQ matching)", 24, true, "Analyse target sound"},
      {"EQ matching (EQ matching)", 24, true, "EQ matching"},
      {"Threshold (Order 1 - Gate - Expander)", 24, false, "Threshold (Expander)"},
      {"Threshold (Order 1 - Gate - Expander)", 28, false, "Threshold (Gate - Expander)"},
      {"Look (A very long group name)", 24, false, "Look (A very long group)"},
      {"Analyse input level (Global)", 24, false, "Analyse input level"},
      {"Analyse input level here (Global)", 16, true, "Analyse input"},
      {"Supercalifragilistic", 8, true, "Supercal"},
      {"Gain", 0, true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZVST2ParameterNames::Abbreviate(ZString::FromCString(c.name), c.limit, c.unique).ToUtf8(),
              c.expected)
        << c.name << " in " << c.limit;
  }
}
