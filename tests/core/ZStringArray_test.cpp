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

TEST(ZStringArray, CopyTakesTheRoundedCapacityAndOwnsItsTexts) {
  const struct {
    int32_t count;
    int32_t capacity;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {9, 16}};
  for (const auto& c : cases) {
    ZStringArray source;
    for (int32_t i = 0; i < c.count; ++i) source.Add(ZString::FromInteger(i, 10, 0, u' '));
    const ZStringArray copy(source);
    EXPECT_EQ(copy.Count(), c.count);
    EXPECT_EQ(copy.Capacity(), c.capacity) << c.count;
    EXPECT_EQ(Items(copy), Items(source));
  }
  ZStringArray source;
  source.Add(u"a text long enough to live in a shared heap block, not inline in the string");
  ZStringArray copy(source);
  copy[0].MakeLower();
  copy[0].Append(u'!');
  EXPECT_EQ(source[0].Length() + 1, copy[0].Length());
}

TEST(ZStringArray, InsertAtClampsTheIndex) {
  ZStringArray array;
  EXPECT_EQ(array.InsertAt(5, "b"), 0);
  EXPECT_EQ(array.InsertAt(-3, "a"), 0);
  EXPECT_EQ(array.InsertAt(99, "d"), 2);
  EXPECT_EQ(array.InsertAt(2, "c"), 2);
  EXPECT_EQ(Items(array), (Words{"a", "b", "c", "d"}));
  EXPECT_EQ(array.Capacity(), 4);
}

TEST(ZStringArray, InsertSortedGoesBeforeEqualTextsInTheFoldedOrder) {
  const struct {
    std::initializer_list<ZString> items;
    ZString text;
    int32_t index;
    Words after;
  } cases[] = {
      {{"A", "c"}, "b", 1, {"A", "b", "c"}},
      {{"a", "c"}, "C", 1, {"a", "C", "c"}},
      {{}, "x", 0, {"x"}},
      {{"a", "b"}, "z", 2, {"a", "b", "z"}},
      {{u"\u00c9t\u00e9", "f"}, "ete", 0, {"ete", "\u00c9t\u00e9", "f"}},
      // Eight items: the binary search, an equal text at the matching item.
      {{"b", "d", "f", "h", "j", "l", "n", "p"}, "H", 3, {"b", "d", "f", "H", "h", "j", "l", "n", "p"}},
      {{"b", "d", "f", "h", "j", "l", "n", "p"}, "a", 0, {"a", "b", "d", "f", "h", "j", "l", "n", "p"}},
      {{"b", "d", "f", "h", "j", "l", "n", "p"}, "q", 8, {"b", "d", "f", "h", "j", "l", "n", "p", "q"}},
      {{"b", "d", "f", "h", "j", "l", "n", "p"}, "o", 7, {"b", "d", "f", "h", "j", "l", "n", "o", "p"}},
  };
  for (const auto& c : cases) {
    ZStringArray array;
    Fill(array, c.items);
    EXPECT_EQ(array.InsertSorted(c.text), c.index) << c.text.ToUtf8();
    EXPECT_EQ(Items(array), c.after) << c.text.ToUtf8();
  }
}

TEST(ZStringArray, InsertSortedAgreesWithALinearReferenceOverRandomTexts) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 16;
  };
  const char16_t alphabet[] = u"aAbBcC\u00e0\u00c7";
  for (int32_t round = 0; round < 20; ++round) {
    ZStringArray array;
    std::vector<ZString> texts;
    for (int32_t n = 0; n < 40; ++n) {
      char16_t units[3];
      const int32_t length = 1 + static_cast<int32_t>(next() % 3);
      for (int32_t k = 0; k < length; ++k) units[k] = alphabet[next() % 8];
      const ZString text(units, length);
      // The reference: before the first item not below the text.
      size_t at = 0;
      while (at < texts.size() && texts[at].CompareNoCase(0, text, 0, INT_MAX) < 0) ++at;
      texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(at), text);
      const int32_t index = array.InsertSorted(text);
      // Equal texts may stand in either order among themselves; the text's place must hold one.
      ASSERT_EQ(array[index].ToUtf8(), text.ToUtf8());
      ASSERT_EQ(texts[at].CompareNoCase(0, array[index], 0, INT_MAX), 0);
      for (int32_t i = 0; i < array.Count(); ++i)
        ASSERT_EQ(array[i].CompareNoCase(0, texts[static_cast<size_t>(i)], 0, INT_MAX), 0);
    }
  }
}

TEST(ZStringArray, FindSortedPositionOfTheBinarySearch) {
  ZStringArray array;
  Fill(array, {"b", "d", "f", "h"});
  EXPECT_EQ(array.FindSortedPosition(0, -1, "a", true), -1);
  EXPECT_EQ(array.FindSortedPosition(0, 0, "z", true), 0);
  EXPECT_EQ(array.FindSortedPosition(0, 3, "a", true), 0);
  EXPECT_EQ(array.FindSortedPosition(0, 3, "z", false), 3);
  EXPECT_EQ(array.FindSortedPosition(0, 3, "F", false), 2);
  EXPECT_EQ(array.FindSortedPosition(0, 3, "e", true), 2);
  EXPECT_EQ(array.FindSortedPosition(0, 3, "e", false), 1);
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
