#include "core/ZString.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kConstant = 0;
constexpr int32_t kInline = 1;
constexpr int32_t kBlock = 2;

// n units "abc...zabc..." as an owned string.
ZString Units(int32_t n) {
  std::u16string s;
  for (int32_t i = 0; i < n; ++i) s += static_cast<char16_t>(u'a' + i % 26);
  return ZString(s.data(), n);
}

std::u16string ToU16(const ZString& s) {
  std::u16string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += s[i];
  return out;
}

// A 59-unit string that still lives in its block, made by erasing from a longer one in place.
ZString ShortenedInPlace(int32_t blockUnits, int32_t keep) {
  ZString s = Units(blockUnits);
  s.Erase(keep, blockUnits - keep);
  return s;
}

TEST(ZString, EmptyStringIsTheSharedConstant) {
  const ZString a;
  const ZString b("");
  EXPECT_EQ(a.Kind(), kConstant);
  EXPECT_EQ(a.Length(), 0);
  EXPECT_EQ(a.Bytes(), b.Bytes());
  EXPECT_EQ(a.At(0), 0);
}

TEST(ZString, ConstantIsTakenWithoutCopy) {
  static const char text[] = "Gain";
  const ZString s(text);
  EXPECT_EQ(s.Kind(), kConstant);
  EXPECT_EQ(s.Length(), 4);
  EXPECT_EQ(s.Bytes(), text);
  const ZString copy(s);
  EXPECT_EQ(copy.Bytes(), text);
}

struct KindCase {
  int32_t units;
  int32_t kind;
  int32_t blockSize;
};

class ZStringKinds : public testing::TestWithParam<KindCase> {};

TEST_P(ZStringKinds, BuiltTextTakesTheKindAndBlockOfItsLength) {
  const KindCase c = GetParam();
  const ZString s = Units(c.units);
  EXPECT_EQ(s.Kind(), c.kind);
  EXPECT_EQ(s.BlockSize(), c.blockSize);
  EXPECT_EQ(s.Length(), c.units);
  EXPECT_EQ(s.At(c.units), 0) << "terminator";
  const ZString copy(s);
  EXPECT_EQ(copy, s);
  EXPECT_EQ(copy.Kind(), c.kind);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ZStringKinds,
                         testing::Values(KindCase{1, kInline, 0}, KindCase{59, kInline, 0},
                                         KindCase{60, kBlock, 256}, KindCase{123, kBlock, 256},
                                         KindCase{124, kBlock, 512}, KindCase{251, kBlock, 512},
                                         KindCase{252, kBlock, 1024}),
                         [](const auto& info) { return std::to_string(info.param.units); });

TEST(ZString, ReserveGrowsInlineTextIntoABlockOnlyFrom60Units) {
  ZString s = Units(20);
  s.Reserve(59);
  EXPECT_EQ(s.Kind(), kInline);
  s.Reserve(124);
  EXPECT_EQ(s.Kind(), kBlock);
  EXPECT_EQ(s.BlockSize(), 512);
  EXPECT_EQ(s, Units(20));
  s.Reserve(10);  // written in place: never shrinks, keeps the whole text
  EXPECT_EQ(s.BlockSize(), 512);
  EXPECT_EQ(s.Length(), 20);
}

TEST(ZString, ReserveBelowTheLengthOfACopiedTextKeepsItsBeginning) {
  ZString constant("abcdefghijklmnopqrst");
  constant.Reserve(10);
  EXPECT_EQ(constant.Kind(), kInline);
  EXPECT_EQ(constant, ZString("abcdefghij"));

  ZString inlined = Units(20);
  inlined.Reserve(10);
  EXPECT_EQ(inlined, Units(20));

  const ZString shared = Units(100);
  ZString sharer(shared);
  sharer.Reserve(70);
  EXPECT_EQ(sharer.Length(), 70);
  EXPECT_EQ(sharer.ShareCount(), 1);
  EXPECT_EQ(shared.ShareCount(), 1);
  EXPECT_EQ(shared, Units(100));
}

TEST(ZString, AssignLiteralLetsGoOfASharedTextAndCopiesNothing) {
  const ZString shared = Units(100);
  ZString sharer(shared);
  ASSERT_EQ(shared.ShareCount(), 2);
  static const char kLiteral[] = "analyzer";
  EXPECT_EQ(&sharer.AssignLiteral(kLiteral), &sharer);
  EXPECT_EQ(sharer.Kind(), kConstant);
  EXPECT_EQ(sharer.Bytes(), kLiteral);
  EXPECT_EQ(sharer.Length(), 8);
  EXPECT_EQ(shared.ShareCount(), 1);
  EXPECT_EQ(shared, Units(100));
}

TEST(ZString, CopyOfAShortBlockTextGoesInlineAndALongOneSharesTheBlock) {
  const ZString shortened = ShortenedInPlace(100, 59);
  ASSERT_EQ(shortened.Kind(), kBlock);
  const ZString inlineCopy(shortened);
  EXPECT_EQ(inlineCopy.Kind(), kInline);
  EXPECT_EQ(inlineCopy, Units(59));
  EXPECT_EQ(shortened.ShareCount(), 1);

  const ZString sixty = Units(60);
  {
    const ZString copy(sixty);
    EXPECT_EQ(copy.Kind(), kBlock);
    EXPECT_EQ(copy.Units(), sixty.Units());
    EXPECT_EQ(sixty.ShareCount(), 2);
  }
  EXPECT_EQ(sixty.ShareCount(), 1);
}

TEST(ZString, AssignmentReleasesTheOldTextAndSelfAssignmentChangesNothing) {
  const ZString a = Units(80);
  ZString b = Units(90);
  b = a;
  EXPECT_EQ(a.ShareCount(), 2);
  const ZString& alias = b;
  b = alias;
  EXPECT_EQ(b, Units(80));
  EXPECT_EQ(a.ShareCount(), 2);
  b = ZString("x");
  EXPECT_EQ(a.ShareCount(), 1);
}

TEST(ZString, MoveHandsTheBlockOver) {
  ZString a = Units(80);
  const char16_t* units = a.Units();
  ZString b(std::move(a));
  EXPECT_EQ(b.Units(), units);
  EXPECT_EQ(b.ShareCount(), 1);
  ZString c = Units(5);
  c = std::move(b);
  EXPECT_EQ(c, Units(80));
}

TEST(ZString, ASharedBlockIsCopiedBeforeTheFirstWrite) {
  const ZString original = Units(100);
  ZString sharer(original);
  sharer.Erase(0, 1);
  EXPECT_EQ(original, Units(100));
  EXPECT_EQ(original.ShareCount(), 1);
  EXPECT_EQ(sharer.Length(), 99);
  EXPECT_EQ(sharer.Kind(), kBlock);
  EXPECT_NE(sharer.Units(), original.Units());
  EXPECT_EQ(sharer, Units(100).Mid(1, 99));
}

TEST(ZString, BlockTextShrunkInPlaceKeepsItsBlock) {
  ZString s = Units(100);
  s.Erase(0, 90);
  EXPECT_EQ(s.Kind(), kBlock);
  EXPECT_EQ(s.Length(), 10);
  s.Erase(0, 10);
  EXPECT_EQ(s.Kind(), kBlock);
  EXPECT_EQ(s.At(0), 0);
}

struct EraseCase {
  int32_t index;
  int32_t count;
  const char* expected;
};

TEST(ZString, EraseClipsItsRange) {
  const EraseCase cases[] = {
      {-1, 5, "0123456789"}, {3, 0, "0123456789"},  {3, 100, "012"},
      {0, 1, "123456789"},   {9, 1, "012345678"},   {10, 1, "0123456789"},
      {4, 2, "01236789"},    {2, -3, "0123456789"},
  };
  for (const EraseCase& c : cases) {
    ZString s("0123456789");
    s.Erase(c.index, c.count);
    EXPECT_EQ(s, ZString::FromCString(c.expected)) << c.index << ", " << c.count;
    EXPECT_EQ(s.At(s.Length()), 0);
  }
}

TEST(ZString, MidClipsAndSharesTheWholeText) {
  static const char text[] = "0123456789";
  const ZString s(text);
  EXPECT_EQ(s.Mid(-5, 3), ZString("012"));
  EXPECT_EQ(s.Mid(0, 1000).Bytes(), text);
  const ZString past = s.Mid(20, 5);
  EXPECT_TRUE(past.IsEmpty());
  EXPECT_EQ(past.Kind(), kConstant);
  EXPECT_EQ(s.Mid(3, 0).Kind(), kConstant);
  EXPECT_EQ(s.Mid(8, 5), ZString("89"));
  EXPECT_EQ(s.Mid(2, 3).Kind(), kInline);

  const ZString block = Units(200);
  EXPECT_EQ(block.Mid(0, 200).Units(), block.Units());
  const ZString part = block.Mid(10, 100);
  EXPECT_EQ(part.BlockSize(), 256);
  EXPECT_EQ(ToU16(part), ToU16(block).substr(10, 100));
}

TEST(ZString, LatinOneBytesWidenByValueUnderEveryOperation) {
  static const char raw[] = "x\xFCy";
  const ZString constant(raw);
  EXPECT_EQ(constant[1], u'\u00FC');

  ZString appended(u"a");
  appended.Append(constant);
  EXPECT_EQ(ToU16(appended), u"ax\u00FCy");

  ZString erased(raw);
  erased.Erase(0, 1);
  EXPECT_EQ(ToU16(erased), u"\u00FCy");

  EXPECT_EQ(ToU16(constant.Mid(1, 1)), u"\u00FC");

  ZString replaced(u"ab");
  replaced.ReplaceAt(1, 0, constant);
  EXPECT_EQ(ToU16(replaced), u"ax\u00FCyb");

  ZString target(raw);
  target.ReplaceAt(0, 1, ZString("z"));
  EXPECT_EQ(ToU16(target), u"z\u00FCy");

  EXPECT_EQ(ToU16(ZString::FromCString(raw)), u"x\u00FCy");
  EXPECT_EQ(constant, ZString(u"x\u00FCy"));
}

TEST(ZString, AppendingAStringToItselfDoublesIt) {
  for (const int32_t n : {1, 29, 30, 45, 59, 60, 100}) {
    ZString s = Units(n);
    s.Append(s);
    EXPECT_EQ(s.Length(), 2 * n);
    EXPECT_EQ(ToU16(s), ToU16(Units(n)) + ToU16(Units(n))) << n;
  }
  ZString constant("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz0123456789");
  constant.Append(constant);
  EXPECT_EQ(constant.Length(), 124);
  EXPECT_EQ(constant.BlockSize(), 512);
  EXPECT_EQ(constant.Mid(62, 62), constant.Mid(0, 62));
}

TEST(ZString, RepeatedAppendsReallocateOnlyAtPowersOfTwo) {
  ZString s;
  std::vector<int32_t> sizes;
  for (int32_t i = 0; i < 600; ++i) {
    s.Append(u'x');
    if (sizes.empty() || sizes.back() != s.BlockSize()) sizes.push_back(s.BlockSize());
  }
  EXPECT_EQ(sizes, (std::vector<int32_t>{0, 256, 512, 1024, 2048}));
  EXPECT_EQ(s.Length(), 600);
}

TEST(ZString, ReplaceAtErasesThenInsertsWithTheIndexClipped) {
  struct Case {
    int32_t index;
    int32_t count;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, "ab", "ab0123"}, {2, 1, "xyz", "01xyz3"}, {4, 0, "!", "0123!"},
      {9, 2, "!", "0123!"},   {1, 3, "", "0"},         {0, 4, "new", "new"},
  };
  for (const Case& c : cases) {
    ZString s("0123");
    s.ReplaceAt(c.index, c.count, ZString::FromCString(c.text));
    EXPECT_EQ(s, ZString::FromCString(c.expected)) << c.index << ", " << c.count << ", " << c.text;
  }
  ZString self = Units(40);
  self.ReplaceAt(10, 5, self);
  EXPECT_EQ(ToU16(self), ToU16(Units(10)) + ToU16(Units(40)) + ToU16(Units(40).Mid(15, 25)));
}

TEST(ZString, ReplaceCharUnsharesAndCounts) {
  const ZString original("1,5,0");
  ZString s(original);
  EXPECT_EQ(s.ReplaceChar(u',', u'.'), 2);
  EXPECT_EQ(s, ZString("1.5.0"));
  EXPECT_EQ(original, ZString("1,5,0"));
  ZString empty;
  EXPECT_EQ(empty.ReplaceChar(u'a', u'b'), 0);
  EXPECT_EQ(empty.Kind(), kConstant);
}

TEST(ZString, JoinWithDash) {
  struct Case {
    const char* first;
    const char* second;
    const char* expected;
  };
  const Case cases[] = {
      {"Gain", "Left", "Gain - Left"}, {"", "Left", "Left"},  {"Gain", "", "Gain"},
      {"Gain - ", "Left", "Gain - Left"}, {"-", "x", "- - x"}, {"a-", "b", "a- - b"},
      {" ", "x", "  - x"},
      // Past the inline room.
      {"Quadrex 1 - Modulators - Mod 12 - Envelope", "Sidechain Release Time",
       "Quadrex 1 - Modulators - Mod 12 - Envelope - Sidechain Release Time"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JoinWithDash(ZString::FromCString(c.first), ZString::FromCString(c.second)),
              ZString::FromCString(c.expected))
        << c.first << " + " << c.second;
  static const char second[] = "Left";
  EXPECT_EQ(JoinWithDash(ZString(), ZString(second)).Bytes(), second);
}

TEST(ZString, EqualityComparesUnitsAcrossKinds) {
  EXPECT_EQ(ZString("abc"), ZString(u"abc"));
  EXPECT_NE(ZString("abc"), ZString("abd"));
  EXPECT_NE(ZString("abc"), ZString("ab"));
  EXPECT_EQ(Units(70), Units(70));
  EXPECT_TRUE(ZString(u"abc") == "abc");
}

TEST(ZString, Utf8RoundTrip) {
  const std::u16string text = u"Gain \u00FC\u20AC \U0001F3B5";
  const ZString s(text.data(), static_cast<int32_t>(text.size()));
  EXPECT_EQ(s.ToUtf8(), "Gain \xC3\xBC\xE2\x82\xAC \xF0\x9F\x8E\xB5");
  EXPECT_EQ(ZString::FromUtf8(s.ToUtf8()), s);
  EXPECT_EQ(ZString("\xFC").ToUtf8(), "\xC3\xBC");
  EXPECT_EQ(ToU16(ZString::FromUtf8("a\xFF" "b\xE2\x82")), u"a\uFFFDb\uFFFD\uFFFD");
  EXPECT_EQ(ToU16(ZString::FromUtf8("\xC0\x80")), u"\uFFFD\uFFFD");
  EXPECT_EQ(ZString(u"\xD800x").ToUtf8(), "\xEF\xBF\xBDx");
  // Where an ASCII run ends, in 8-bit constants, inline and heap units.
  const std::string longAscii(70, 'a');
  const struct {
    ZString text;
    std::string utf8;
  } cases[] = {
      {ZString(), ""},
      {ZString("Band 1 - Gain"), "Band 1 - Gain"},
      {ZString("Caf\xE9"), "Caf\xC3\xA9"},
      {ZString::FromCString(longAscii.c_str()), longAscii},
      {ZString::FromUtf8(longAscii), longAscii},
      {ZString::FromUtf8(longAscii + "\xC3\xBC"), longAscii + "\xC3\xBC"},
      {ZString(u"ab\xD83C\xDFB5" u"c"), "ab\xF0\x9F\x8E\xB5" "c"},
      {ZString(u"ab\xD83C"), "ab\xEF\xBF\xBD"},
      {ZString(u"ab\xDFB5\x7F"), "ab\xEF\xBF\xBD\x7F"},
      {ZString(u"\x80"), "\xC2\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text.ToUtf8(), c.utf8) << c.utf8;
}

// Random edits checked against std::u16string doing the same work.
TEST(ZString, RandomEditsMatchAStandardString) {
  const uint32_t seed = std::random_device{}();
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  static const char constant[] = "The quick brown fox jumps over the lazy dog \xE9\xFC";
  for (int round = 0; round < 200; ++round) {
    ZString s(constant);
    std::u16string model = ToU16(s);
    std::vector<ZString> sharers;
    for (int step = 0; step < 40; ++step) {
      const int len = static_cast<int>(model.size());
      const int index = pick(0, len);
      const int count = pick(0, 30);
      switch (pick(0, 5)) {
        case 0: {
          const ZString add = Units(pick(0, 80));
          s.Append(add);
          model += ToU16(add);
          break;
        }
        case 1:
          s.Erase(index, count);
          if (index < len) model.erase(static_cast<size_t>(index), static_cast<size_t>(count));
          break;
        case 2: {
          const ZString add = Units(pick(0, 70));
          s.ReplaceAt(index, count, add);
          if (index < len) model.erase(static_cast<size_t>(index), static_cast<size_t>(count));
          model.insert(std::min(static_cast<size_t>(index), model.size()), ToU16(add));
          break;
        }
        case 3:
          s = s.Mid(index, count + 40);
          model = model.substr(static_cast<size_t>(index), static_cast<size_t>(count + 40));
          break;
        case 4:
          sharers.push_back(s);
          break;
        default:
          s.Append(s);
          model += model;
          if (model.size() > 4000) {
            s = ZString(constant);
            model = ToU16(s);
          }
          break;
      }
      ASSERT_EQ(ToU16(s), model) << "round " << round << " step " << step;
      ASSERT_EQ(s.At(s.Length()), 0);
      if (s.Length() <= 59 && s.Kind() == kBlock) {
        ASSERT_GE(s.BlockSize(), 256);
      }
    }
  }
}

// Copies on several threads share and release one block; the last release frees it.
TEST(ZStringThreads, CopiesOnSeveralThreadsShareOneBlock) {
  const ZString shared = Units(500);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&shared] {
      for (int i = 0; i < 2000; ++i) {
        ZString copy(shared);
        if (i % 3 == 0) copy.Erase(0, 1);
        if (copy.Length() < 499) std::abort();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(shared.ShareCount(), 1);
  EXPECT_EQ(shared, Units(500));
}

}  // namespace
