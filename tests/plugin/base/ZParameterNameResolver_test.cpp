#include "plugin/base/ZParameterNameResolver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A host list over fixed names; the list's own lookup retries with "Band 1 " like the plug-in's.
class ZTestNameIndex : public ZParameterNameIndex {
 public:
  explicit ZTestNameIndex(std::vector<std::string> names) : names_(std::move(names)) {}

  int32_t FindParameterByName(const ZString& name) override {
    if (name.Length() == 0) return 0;
    const int32_t r = FindParameterExact(name);
    if (r >= 0) return r;
    ++warnings;
    ZString banded("Band 1 ");
    banded.Append(name);
    return FindParameterExact(banded);
  }
  int32_t FindParameterExact(const ZString& name) override {
    for (size_t i = 0; i < names_.size(); ++i)
      if (name.ToUtf8() == names_[i]) return static_cast<int32_t>(i);
    return -1;
  }
  bool ReplaceParameterName(ZString&) override { return false; }
  int32_t GetHostEntryCount() const override { return static_cast<int32_t>(names_.size()); }
  ZString GetParameterName(int32_t index) const override {
    if (index < 0 || index >= GetHostEntryCount()) return {};
    return ZString::FromUtf8(names_[index]);
  }

  int warnings = 0;

 private:
  std::vector<std::string> names_;
};

const std::vector<std::string> kEntries = {
    "Bypass",                                          // 0
    "Modulators - Mod 1 - Parameter 1 Value",          // 1
    "Modulators - Mod 12 - Parameter 1 Range",         // 2
    "MultiParameters - Param 3 - Parameter 1 Value",   // 3
    "EQ 2 - Gain",                                     // 4
    "Synth - Enable",                                  // 5
    "Low Cut Left Frequency",                          // 6
    "MIDI controllers - 1 Enabled",                    // 7
    "Band 1 - Drive",                                  // 8
    "Saturation - Threshold",                          // 9
    "Legato - Time",                                   // 10
    "MIDI note controllers - 2 Shift",                 // 11
};

struct ResolverCase {
  const char* name;
  int32_t expected;
  // The log line without its line feed; "" when nothing is logged.
  const char* log;
};

TEST(ZParameterNameResolverTest, OldNamesResolveAndAreLogged) {
  const ResolverCase cases[] = {
      {"Bypass", 0, ""},
      {"Region selection - Time", 10, ""},
      {"LFO 1 - Value", 1, "LFO 1 - Value   >>>>   Modulators - Mod 1 - Parameter 1 Value"},
      {"LFO 12 - Range", 2, "LFO 12 - Range   >>>>   Modulators - Mod 12 - Parameter 1 Range"},
      {"Modulators - LFO 1 - Value", 1,
       "Modulators - LFO 1 - Value   >>>>   Modulators - Mod 1 - Parameter 1 Value"},
      {"MultiParameter 3 - Value", 3,
       "MultiParameter 3 - Value   >>>>   MultiParameters - Param 3 - Parameter 1 Value"},
      {"Equalizer band 2 - Gain", 4, "Equalizer band 2 - Gain   >>>>   EQ 2 - Gain"},
      {"equalizer BAND 2 - Gain", 4, "equalizer BAND 2 - Gain   >>>>   EQ 2 - Gain"},
      {"Synth - Velocity max", 5, "Synth - Velocity max   >>>>   Synth - Enable"},
      {"Low Cut Frequency (Left)", 6,
       "Low Cut Frequency (Left)   >>>>   Low Cut Left Frequency"},
      {"MIDI controllers - Controller 1 Enabled", 7,
       "MIDI controllers - Controller 1 Enabled   >>>>   MIDI controllers - 1 Enabled"},
      {"MIDI note controllers - Note controller 2 Shift", 11,
       "MIDI note controllers - Note controller 2 Shift   >>>>   MIDI note controllers - 2 Shift"},
      {"Drive", 8, "Drive   >>>>   Band 1 - Drive"},
      {"Band 1 - Bypass", 0, "Band 1 - Bypass   >>>>   Bypass"},
      {"Threshold", 9, "Threshold   >>>>   Saturation - Threshold"},
      {"Threshold (Saturation)", 9,
       "Threshold (Saturation)   >>>>   Saturation - Threshold   (similarity!)"},
      {"(Left) Gain", 4, "(Left) Gain   >>>>   EQ 2 - Gain   (similarity!)"},
      {"Completely unrelated", -1, "Completely unrelated   >>>>   (not found)"},
      {"Mix Wet Dry Gain", -1, "Mix Wet Dry Gain   >>>>   (not found)"},
  };
  for (const ResolverCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZTestNameIndex index(kEntries);
    ZParameterNameResolver resolver;
    ZString log;
    ZString resolved("untouched");
    EXPECT_EQ(resolver.Resolve(index, ZString::FromUtf8(c.name), &resolved, log), c.expected);
    const std::string line = c.log;
    EXPECT_EQ(log.ToUtf8(), line.empty() ? line : line + "\n");
    if (line.empty() || c.expected < 0)
      EXPECT_EQ(resolved, ZString("untouched"));
    else
      EXPECT_EQ(resolved, index.GetParameterName(c.expected));
  }
}

TEST(ZParameterNameResolverTest, EmptyListResolvesNothing) {
  ZTestNameIndex index({});
  ZParameterNameResolver resolver;
  ZString log;
  EXPECT_EQ(resolver.Resolve(index, ZString("Gain"), nullptr, log), -1);
  EXPECT_EQ(log, ZString("Gain   >>>>   (not found)\n"));
}

TEST(ZParameterNameResolverTest, WordCacheFollowsTheListAfterItIsCleared) {
  ZParameterNameResolver resolver;
  ZString log;
  ZTestNameIndex first({"Drive Amount", "Output Level"});
  EXPECT_EQ(resolver.Resolve(first, ZString("Level Output x"), nullptr, log), 1);
  ZTestNameIndex second({"Output Level", "Drive Amount"});
  resolver.ClearSimilarityCache(true);
  EXPECT_EQ(resolver.Resolve(second, ZString("Level Output x"), nullptr, log), 0);
}

TEST(ZStringArrayWords, SplitsAndJoinsNumbers) {
  struct WordCase {
    const char* text;
    bool join;
    std::vector<std::string> words;
  };
  const WordCase cases[] = {
      {"Band 1 - Gain", true, {"Band 1", "Gain"}},
      {"Mod 2 - 3", true, {"Mod 2 3"}},
      {"Band 1st", true, {"Band", "1st"}},
      {"Gain -", true, {"Gain"}},
      {" - ", true, {""}},
      {"Gain -", false, {"Gain", ""}},
      {"Band 1 - Gain", false, {"Band", "1", "Gain"}},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.text);
    ZStringArray words;
    words.AddWords(ZString::FromUtf8(c.text), c.join);
    ASSERT_EQ(words.Count(), static_cast<int32_t>(c.words.size()));
    for (int32_t i = 0; i < words.Count(); ++i) EXPECT_EQ(words[i].ToUtf8(), c.words[i]);
  }
}

}  // namespace
