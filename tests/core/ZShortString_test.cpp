#include "core/ZShortString.h"

#include <gtest/gtest.h>

#include <string>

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
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ZStringForms,
                         testing::Values(FormCase{3, 1, 1}, FormCase{4, 1, 2}, FormCase{23, 1, 2},
                                         FormCase{24, 2, 2}, FormCase{59, 2, 2},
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

}  // namespace
