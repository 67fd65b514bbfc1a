#include "core/ZStringArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/core/ZCaught.h"

namespace {

void Fill(ZStringArray& array, std::initializer_list<ZString> items) {
  for (const ZString& item : items) array.Add(item);
}

std::vector<std::string> Items(const ZStringArray& array) {
  std::vector<std::string> items;
  for (const ZString& item : array) items.push_back(item.ToUtf8());
  return items;
}

using Words = std::vector<std::string>;

TEST(ZStringArray, TruncatingOnlyShrinksAndReleasesTheDroppedTexts) {
  const ZString shared = ZString(u"a text long enough to live in a shared block of its own here");
  ASSERT_EQ(shared.ShareCount(), 1);

  ZStringArray three;
  Fill(three, {"a", "b", "c"});
  three.Truncate(5, false);
  EXPECT_EQ(Items(three), (Words{"a", "b", "c"}));
  EXPECT_EQ(three.Capacity(), 4);

  ZStringArray five;
  Fill(five, {"a", shared, shared, "d", "e"});
  EXPECT_EQ(shared.ShareCount(), 3);
  five.Truncate(2, false);
  EXPECT_EQ(Items(five), (Words{"a", shared.ToUtf8()}));
  EXPECT_EQ(five.Capacity(), 2);
  EXPECT_EQ(shared.ShareCount(), 2);

  five.Truncate(-1, false);
  EXPECT_EQ(five.Count(), 0);
  EXPECT_EQ(five.Capacity(), 0);
  EXPECT_EQ(shared.ShareCount(), 1);
}

TEST(ZStringArray, TruncatingWithKeepTextsLeavesTheTextsToTheCaller) {
  const ZString shared = ZString(u"a text long enough to live in a shared block of its own here");
  ZStringArray array;
  Fill(array, {"a", shared});
  // The caller takes the dropped item's reference over before truncating.
  alignas(ZString) unsigned char taken[sizeof(ZString)];
  std::memcpy(taken, &array[1], sizeof(ZString));
  array.Truncate(1, true);
  EXPECT_EQ(shared.ShareCount(), 2);
  std::destroy_at(std::launder(reinterpret_cast<ZString*>(taken)));
  EXPECT_EQ(shared.ShareCount(), 1);
}

TEST(ZStringArray, RemovingShrinksToThePowerOfTwoOfTheCountAndChecksTheIndex) {
  struct Case {
    int32_t count;
    int32_t index;
    int32_t capacity;  // after removing with shrink
  };
  for (const Case c : {Case{1, 0, 0}, Case{9, 4, 8}, Case{3, 0, 2}, Case{6, 5, 8}}) {
    ZStringArray array;
    for (int32_t i = 0; i < c.count; ++i) array.Add(ZString::FromInteger(i, 10, 0, u' '));
    array.RemoveAt(c.index, false, true);
    EXPECT_EQ(array.Count(), c.count - 1);
    EXPECT_EQ(array.Capacity(), c.capacity) << "from " << c.count;
    Words rest;
    for (int32_t i = 0; i < c.count; ++i)
      if (i != c.index) rest.push_back(std::to_string(i));
    EXPECT_EQ(Items(array), rest);
  }
  ZStringArray five;
  Fill(five, {"a", "b", "c", "d", "e"});
  const ZException e = Caught([&] { five.RemoveAt(5, false, true); });
  EXPECT_EQ(e.GetMessage(), ZString("Index out of range."));
  EXPECT_EQ(e.GetCode(), 0);
  EXPECT_EQ(Items(five), (Words{"a", "b", "c", "d", "e"}));
}

TEST(ZStringArray, RemovingReleasesTheTextUnlessTheCallerTookItOver) {
  const ZString shared = ZString(u"a text long enough to live in a shared heap block of its own!");
  ZStringArray array;
  array.Add(shared);
  array.Add(shared);
  EXPECT_EQ(shared.ShareCount(), 3);
  array.RemoveAt(0, false, false);
  EXPECT_EQ(shared.ShareCount(), 2);
  ZString taken = std::move(array[0]);  // the caller takes the text over
  array.RemoveAt(0, true, true);
  EXPECT_EQ(shared.ShareCount(), 2);
  EXPECT_EQ(array.Capacity(), 0);
}

TEST(ZStringArray, SortIsStableAndIgnoresCaseAndAccents) {
  ZStringArray array;
  Fill(array, {"b", "A", u"á", "a", "B10", "b1"});
  array.Sort();
  EXPECT_EQ(Items(array), (Words{"A", "á", "a", "b", "b1", "B10"}));

  // Beyond the stack's scratch room the sort takes a heap block and keeps every text.
  ZStringArray many;
  for (int32_t i = 2000; i > 0; --i) many.Add(ZString::FromInteger(i, 10, 5, u'0'));
  many.Sort();
  for (int32_t i = 0; i < many.Count(); ++i)
    ASSERT_EQ(many[i], ZString::FromInteger(i + 1, 10, 5, u'0'));
}

TEST(ZStringArray, SortByTakesTheGivenOrder) {
  ZStringArray array;
  Fill(array, {"Item 10", "Item 9", "b10", "b9", "a"});
  array.SortBy(ZString::CompareNaturalStrings);
  EXPECT_EQ(Items(array), (Words{"a", "b10", "b9", "Item 9", "Item 10"}));
}

TEST(ZStringArray, FindSortedSearchesByHalvesInTheFoldedOrder) {
  ZStringArray array;
  Fill(array, {"aif", "aiff", "flac", "mp3", "rf64", "wav", "zaf"});
  for (int32_t i = 0; i < array.Count(); ++i) EXPECT_EQ(array.FindSorted(0, 6, array[i]), i);
  EXPECT_EQ(array.FindSorted(0, 6, "WAV"), 5);
  EXPECT_EQ(array.FindSorted(0, 6, u"FLÂC"), 2);
  EXPECT_EQ(array.FindSorted(0, 6, "ai"), -1);
  EXPECT_EQ(array.FindSorted(0, 6, "zz"), -1);
  EXPECT_EQ(array.FindSorted(2, 3, "mp3"), 3);  // the upper of two goes on past the middle
  EXPECT_EQ(array.FindSorted(2, 4, "wav"), -1);  // outside the range
  EXPECT_EQ(array.FindSorted(3, 2, "mp3"), -1);  // an empty range
}

TEST(ZStringArray, JoinAndConcatenatePutTheItemsInOrder) {
  ZStringArray array;
  EXPECT_EQ(array.Concatenate(), ZString());
  EXPECT_EQ(array.Join(", "), ZString());
  array.Add("a");
  EXPECT_EQ(array.Join(", "), ZString("a"));
  array.Add(u"bé");
  EXPECT_EQ(array.Join(", "), ZString(u"a, bé"));
  ZStringArray units;
  std::u16string expected;
  for (int32_t i = 0; i < 300; ++i) {
    const char16_t unit = static_cast<char16_t>(u'A' + i % 26);
    units.Add(ZString(&unit, 1));
    expected += unit;
  }
  EXPECT_EQ(units.Concatenate(), ZString(expected.c_str()));
}

TEST(ZStringArray, SimilarityScoresWordListsAsTheNameMatcherNeedsIt) {
  struct Case {
    const char* a;
    const char* b;
    int32_t score;
  };
  const Case cases[] = {
      {"Low Cut", "Low Cut", INT32_MAX},
      {"Low Cut", "Lo Pass", 2},
      {"Gain", "gain", 128 * 128},
      {"Low Cut", "Low Cut Slope", INT32_MAX - 1},  // one word unmatched
      // Runs of 3, 2 and 1 words equal up to case, one for each word of the first list.
      {"Band 1 Gain", "band 1 gain level", 384 * 384 + 256 * 256 + 128 * 128},
      {"Low", "", INT32_MAX - 1},
      {"", "", INT32_MAX},
  };
  for (const Case& c : cases) {
    ZStringArray a, b;
    ZString::FromCString(c.a).SplitAtWhitespace(a, ZString());
    ZString::FromCString(c.b).SplitAtWhitespace(b, ZString());
    EXPECT_EQ(a.Similarity(b), c.score) << c.a << " / " << c.b;
  }
}

TEST(ZStringArray, SplittersAppendTheirPartsAndFillers) {
  struct Case {
    ZString text;
    bool atWhitespace;  // else at ','
    Words expected;
  };
  const Case cases[] = {
      {"one  two ", true, {"one", "X", "two"}},
      {" \tone", true, {"X", "X", "one"}},
      {"one two  ", true, {"one", "two", "X"}},
      {"", true, {}},
      {"a,,b", false, {"a", "X", "b"}},
      {",a", false, {"X", "a"}},
      {"a,", false, {"a"}},
      {",,", false, {"X", "X"}},
      {"abc", false, {"abc"}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    ZStringArray out;
    out.Add("kept");
    if (c.atWhitespace) {
      c.text.SplitAtWhitespace(out, "X");
    } else {
      c.text.Split(u',', out, "X");
    }
    Words expected{"kept"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(Items(out), expected) << c.text.ToUtf8();
  }
}

TEST(ZStringArray, AbbreviateCutsEveryWordToTheLongestLengthThatFits) {
  struct Case {
    ZString name;
    int32_t maxLength;
    ZString expected;
  };
  const char e9Name[] = "\xE9tage gain";
  const Case cases[] = {
      {"Attack Time", 8, "AttaTime"},
      {"Attack Time", 20, "Attack Time"},  // fits as it stands
      {"Attack Time", 10, "AttackTime"},
      {"Attack Time", 3, "AT"},
      {"Attack Time", 1, "A"},
      {"Attack Time", 0, ""},
      {"Attack Time", -1, "AT"},
      {"low cut  freq", 9, "LowCutFre"},
      {ZString(e9Name), 6, u"\u00E9taGai"},  // 8-bit text; é has no capital here
      {"   ", 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.name.Abbreviate(c.maxLength), c.expected) << c.name.ToUtf8() << " " << c.maxLength;
}

}  // namespace
