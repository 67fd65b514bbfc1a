#include "core/ZShortString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "core/ZCompactString.h"

namespace {

ZString CapitalUnits(int32_t n) {
  std::u16string s;
  for (int32_t i = 0; i < n; ++i) s += static_cast<char16_t>(u'A' + i % 26);
  return ZString(s.data(), n);
}

// (units, kind of the ZShortString copy, kind of the ZCompactString copy)
struct FormCase {
  int32_t units;
  int32_t shortKind;
  int32_t compactKind;
};

class ZStringForms : public testing::TestWithParam<FormCase> {};

TEST_P(ZStringForms, SmallerFormsKeepShortTextInlineAndShareOrMakeBlocks) {
  const FormCase c = GetParam();
  const ZString text = CapitalUnits(c.units);
  const ZShortString shortForm(text);
  const ZCompactString compact(text);
  EXPECT_EQ(shortForm.Kind(), c.shortKind);
  EXPECT_EQ(compact.Kind(), c.compactKind);
  EXPECT_EQ(shortForm.ToString(), text);
  EXPECT_EQ(compact.ToString(), text);
  EXPECT_EQ(compact.ToString().Kind(), text.Kind()) << "back to a ZString by its own rules";
  if (c.compactKind == 2) {
    EXPECT_EQ(compact.BlockSize(), detail::StringBlockSize(c.units));
  }
  // A copy of the same form keeps the kind, the units and the terminator.
  const ZShortString shortCopy(shortForm);
  ZCompactString compactCopy;
  compactCopy = compact;
  EXPECT_EQ(shortCopy.Kind(), c.shortKind);
  EXPECT_EQ(compactCopy.Kind(), c.compactKind);
  EXPECT_EQ(shortCopy.ToString(), text);
  EXPECT_EQ(compactCopy.ToString(), text);
  EXPECT_EQ(shortCopy.Ref()[c.units], 0);
  EXPECT_EQ(compactCopy.Ref()[c.units], 0);
  // Over a longer inline text, a copy that left its terminator out would show an old unit.
  if (c.shortKind == 1 && c.units < 23) {
    ZShortString over(CapitalUnits(23));
    ASSERT_EQ(over.Kind(), 1);
    over = shortForm;
    EXPECT_EQ(over.ToString(), text);
    EXPECT_EQ(over.Ref()[c.units], 0);
  }
}

TEST(ZStringForms, AnEmptyTextWithRoomCopiesAsTheEmptyConstant) {
  ZShortString roomy;
  roomy.Reserve(5);
  ASSERT_EQ(roomy.Kind(), 1);
  const ZShortString copy(roomy);
  EXPECT_EQ(copy.Kind(), 0);
  EXPECT_TRUE(copy.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ZStringForms,
                         testing::Values(FormCase{3, 1, 1}, FormCase{4, 1, 2}, FormCase{10, 1, 2},
                                         FormCase{23, 1, 2}, FormCase{24, 2, 2}, FormCase{59, 2, 2},
                                         FormCase{60, 2, 2}),
                         [](const auto& info) { return std::to_string(info.param.units); });

TEST(ZStringForms, ABlockIsSharedByStringsOfEveryForm) {
  const ZString text = CapitalUnits(80);
  {
    const ZShortString shortForm(text);
    ZCompactString compact;
    compact.Assign(text);
    const ZCompactString compactCopy(compact);
    const ZShortString shortCopy(shortForm);
    EXPECT_EQ(text.ShareCount(), 5);
    const ZString back = compact.ToString();
    EXPECT_EQ(back.Units(), text.Units());
    EXPECT_EQ(text.ShareCount(), 6);
  }
  EXPECT_EQ(text.ShareCount(), 1);
}

TEST(ZStringForms, ConstantsAreSharedByPointer) {
  static const char name[] = "Attack Time";
  const ZCompactString compact{ZString(name)};
  EXPECT_EQ(compact.Kind(), 0);
  EXPECT_EQ(compact.ToString().Bytes(), name);
}

TEST(ZStringForms, ABlockTextShortEnoughGoesInlineOnCopy) {
  ZString text = CapitalUnits(100);
  text.Erase(2, 98);
  const ZCompactString compact(text);
  EXPECT_EQ(compact.Kind(), 1);
  ZCompactString other{ZString("xyz")};
  other.Copy(compact);
  EXPECT_EQ(other.ToString(), ZString("AB"));
  other.Copy(other);
  EXPECT_EQ(other.ToString(), ZString("AB"));
  EXPECT_EQ(text.ShareCount(), 1);
}

TEST(ZShortStringEdits, ReplaceCharWorksOnAPrivateCopy) {
  static const char literal[] = "a,b,c";
  ZShortString constant{ZString(literal)};
  EXPECT_EQ(constant.ReplaceChar(u',', u'.'), 2);
  EXPECT_EQ(constant.Kind(), 1);
  EXPECT_EQ(constant.ToString(), ZString("a.b.c"));
  EXPECT_STREQ(literal, "a,b,c");

  const ZString text = CapitalUnits(80);
  ZShortString shared(text);
  EXPECT_EQ(shared.ReplaceChar(u'A', u'z'), 4);
  EXPECT_EQ(shared.Kind(), 2);
  EXPECT_EQ(shared.BlockSize(), detail::StringBlockSize(80));
  EXPECT_EQ(text.ShareCount(), 1);
  EXPECT_EQ(text[0], u'A');
  EXPECT_EQ(shared.ToString()[0], u'z');
  EXPECT_EQ(shared.ToString()[26], u'z');
  EXPECT_EQ(shared.ReplaceChar(u'#', u'.'), 0);
}

TEST(ZShortStringEdits, ReserveKeepsTheUnitsAndMovesToABlockPastTwentyThree) {
  ZShortString text{ZString(u"abc")};
  text.Reserve(23);
  EXPECT_EQ(text.Kind(), 1);
  text.Reserve(24);
  EXPECT_EQ(text.Kind(), 2);
  EXPECT_EQ(text.BlockSize(), 64);
  EXPECT_EQ(text.ToString(), ZString("abc"));

  const ZString block = CapitalUnits(70);
  ZShortString sharer(block);
  sharer.Reserve(100);
  EXPECT_EQ(block.ShareCount(), 1);
  EXPECT_EQ(sharer.BlockSize(), detail::StringBlockSize(100));
  EXPECT_EQ(sharer.ToString(), block);
}

TEST(ZShortStringEdits, AppendWidensEightBitTextAcrossTheInlineLimit) {
  ZShortString text{ZString(u"\u0100bc")};
  text.Append("defghijklmnopqrstuvw");
  EXPECT_EQ(text.Kind(), 1);
  text.Append(ZString("\xE9"));
  EXPECT_EQ(text.Kind(), 2);
  EXPECT_EQ(text.ToString(), ZString(u"\u0100bcdefghijklmnopqrstuvw\u00E9"));
}

TEST(ZShortStringNumbers, FormattingTable) {
  const std::pair<ZShortString, ZString> cases[] = {
      {ZShortString::FromInteger(-255, 16, 6, u'0'), "-0000FF"},
      {ZShortString::FromInteger(5, 2, 30, u' '), "                           101"},
      {ZShortString::FromInteger(INT64_MIN, 10, 0, u' '), "-9223372036854775808"},
      {ZShortString::FromDouble(2.5, 0), "2"},
      {ZShortString::FromDouble(-3.5, 0), "-4"},
      {ZShortString::FromDouble(1e12, 0), "-2147483648"},
      {ZShortString::FromDouble(-1e-7, 3), "0.000"},
      {ZShortString::FromDouble(0.125, 2), "0.12"},
      {ZShortString::FromDouble(1234.5678, 12), "1234.5678"},
      {ZShortString::FromDouble(1e20, 12), "1e+20"},
      {ZShortString::FromDouble(0.0001, 10), "0.0001"},
      {ZShortString::FromDouble(0.00001, 10), "1e-05"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(text.ToString(), expected);
  EXPECT_EQ(ZShortString::FromInteger(5, 2, 30, u' ').Kind(), 2) << "30 units go to a block";
}

TEST(ZShortStringNumbers, GetDoubleReadsTheLeadingDecimalNumber) {
  const std::pair<const char16_t*, double> cases[] = {
      {u"1,5", 1.5},        {u"2.5kHz", 2.5}, {u" \t-2.5e3x", -2500}, {u"+.5", 0.5},
      {u"7e", 7},           {u"1e-400", 0},   {u"-1e400", -HUGE_VAL}, {u"0x10", 0},
      {u"inf", 0},          {u".", 0},        {u"", 0},               {u"abc", 0},
  };
  for (const auto& [units, expected] : cases)
    EXPECT_EQ(ZShortString(ZString(units)).GetDouble(), expected) << ZString(units).ToUtf8();
  static const char literal[] = "3,25";
  const ZShortString constant{ZString(literal)};
  EXPECT_EQ(constant.GetDouble(), 3.25);
  EXPECT_EQ(constant.Kind(), 0) << "the comma is replaced in a copy";
}

}  // namespace
