#include "plugin/base/ZInternedNames.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ZInternedNames, EqualTextsShareOneCopyHoweverTheyAreHeld) {
  ZInternedNames names;
  // A constant, a built copy of it and a text held in wide units are the same text.
  const char* constant = names.Intern(ZString("Slot 1 - Gain"));
  ZString built("Slot 1");
  built.Append(ZString(" - Gain"));
  EXPECT_EQ(names.Intern(built), constant);
  const char* accented = names.Intern(ZString::FromUtf8("Grün - Höhe"));
  EXPECT_STREQ(accented, "Gr\xFCn - H\xF6he");
  EXPECT_EQ(names.Intern(ZString::FromUtf8("Grün - Höhe")), accented);
  EXPECT_NE(names.Intern(ZString("Slot 1 - gain")), constant) << "case counts";
  EXPECT_NE(names.Intern(ZString("Slot 1 - Gai")), constant);
}

TEST(ZInternedNames, TextsThatFoldToOneCopyKeepTheirOwnPointers) {
  ZInternedNames names;
  // U+0100 and U+0102 both fold to A, as does the plain letter: three texts, three pointers.
  const char* plain = names.Intern(ZString("A - Mix"));
  const char* macron = names.Intern(ZString::FromUtf8("\xC4\x80 - Mix"));
  const char* breve = names.Intern(ZString::FromUtf8("\xC4\x82 - Mix"));
  EXPECT_STREQ(macron, "A - Mix");
  EXPECT_STREQ(breve, "A - Mix");
  EXPECT_NE(plain, macron);
  EXPECT_NE(plain, breve);
  EXPECT_NE(macron, breve);
  EXPECT_EQ(names.Intern(ZString::FromUtf8("\xC4\x82 - Mix")), breve);
  EXPECT_EQ(names.Intern(ZString("A - Mix")), plain);
}

TEST(ZInternedNames, ATextWithAZeroUnitIsNotTheTextBeforeIt) {
  ZInternedNames names;
  ZString withZero("A - Mix");
  withZero.Append(char16_t{0});
  withZero.Append(ZString("x"));
  const char* zero = names.Intern(withZero);
  const char* plain = names.Intern(ZString("A - Mix"));
  EXPECT_NE(plain, zero);
  EXPECT_STREQ(zero, "A - Mix");
  EXPECT_EQ(names.Intern(withZero), zero);
  EXPECT_EQ(names.Intern(ZString("A - Mix")), plain);
}

TEST(ZInternedNames, EveryNameIsFoundAgainAfterTheIndexGrows) {
  ZInternedNames names;
  std::vector<const char*> first;
  for (int i = 0; i < 3000; ++i)
    first.push_back(names.Intern(ZString::FromUtf8("Band " + std::to_string(i) + " - Q")));
  for (int i = 0; i < 3000; ++i) {
    const std::string text = "Band " + std::to_string(i) + " - Q";
    ASSERT_EQ(names.Intern(ZString::FromUtf8(text)), first[size_t(i)]) << i;
    ASSERT_STREQ(first[size_t(i)], text.c_str());
  }
  EXPECT_STREQ(names.Intern(ZString()), "");
  EXPECT_EQ(names.Intern(ZString()), names.Intern(ZString("")));
}

TEST(ZInternedNames, AJoinedNameIsTheJoinedText) {
  struct Case {
    const char* prefix;  // UTF-8
    const char* name;    // stored bytes
  };
  const Case cases[] = {
      {"Slot 1", "Gain"},          {"", "Gain"},
      {"Slot 1", ""},              {"", ""},
      {"Slot 1 - ", "Gain"},       {"Slot 1 -", "Gain"},
      {"Gr\xC3\xBCn", "H\xF6he"},  {"\xC4\x80 Slot", "Gain"},
      {"\xE2\x82\xAC", "\xE2"},
  };
  for (const Case& c : cases) {
    const ZString prefix = ZString::FromUtf8(c.prefix);
    const std::string label = std::string(c.prefix) + "|" + c.name;
    // Joined first into a fresh table, then the other way round into another.
    {
      ZInternedNames names;
      const char* joined = names.InternJoined(prefix, c.name);
      EXPECT_EQ(names.Intern(JoinWithDash(prefix, ZString::FromCString(c.name))), joined)
          << label;
      EXPECT_EQ(names.InternJoined(prefix, c.name), joined) << label;
    }
    {
      ZInternedNames names;
      const char* whole = names.Intern(JoinWithDash(prefix, ZString::FromCString(c.name)));
      EXPECT_EQ(names.InternJoined(prefix, c.name), whole) << label;
    }
  }
}

TEST(ZInternedNames, LiveSetsShareOneCopyOfEachText) {
  ZInternedNames first;
  const char* gain = first.Intern(ZString::FromUtf8("Slot " + std::to_string(7) + " - Gain"));
  const char* own = nullptr;
  {
    ZInternedNames second;
    EXPECT_EQ(second.Intern(ZString::FromUtf8("Slot 7 - Gain")), gain);
    own = second.Intern(ZString::FromUtf8("Slot 8 - Gain"));
    EXPECT_EQ(first.Intern(ZString::FromUtf8("Slot 8 - Gain")), own);
  }
  // A name another set stored stays while any set lives.
  EXPECT_EQ(first.Intern(ZString::FromUtf8("Slot 8 - Gain")), own);
  EXPECT_STREQ(own, "Slot 8 - Gain");
}

TEST(ZInternedNamesThreads, SetsOnSeveralThreadsInternTheSameNamesAsOne) {
  // Instances build their lists on threads of their own, into the one table this set keeps.
  const ZInternedNames kept;
  constexpr int kThreads = 4;
  constexpr int kNames = 500;
  std::vector<std::vector<const char*>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&seen, t] {
      ZInternedNames names;
      for (int i = 0; i < kNames; ++i)
        seen[size_t(t)].push_back(
            names.Intern(ZString::FromUtf8("Band " + std::to_string(i) + " - Gain")));
    });
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kNames; ++i) {
    ASSERT_STREQ(seen[0][size_t(i)], ("Band " + std::to_string(i) + " - Gain").c_str());
    for (int t = 1; t < kThreads; ++t) ASSERT_EQ(seen[size_t(t)][size_t(i)], seen[0][size_t(i)]);
  }
}

}  // namespace
