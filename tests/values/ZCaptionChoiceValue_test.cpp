#include "values/ZCaptionChoiceValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<ZCaptionRef> Captions(std::initializer_list<const char*> texts) {
  std::vector<ZCaptionRef> captions;
  for (const char* text : texts) captions.push_back(ZCaptionRef::FromString(ZString::FromCString(text), 24));
  return captions;
}

TEST(ZCaptionChoiceValue, TypedTextSelectsTheEntryIgnoringCase) {
  ZCaptionChoiceValue value(ZValueRef<int32_t>::Own(0));
  value.SetCaptions(Captions({"Low", "Mid", "High"}));
  EXPECT_EQ(value.GetStepCount(), 3);
  value.ClearChanged();
  EXPECT_TRUE(value.SetDisplayText(ZString("mid")));
  EXPECT_EQ(value.GetIndex(), 1);
  EXPECT_EQ(value.ValueToDisplayText(), ZString("Mid"));
  value.ClearChanged();
  EXPECT_FALSE(value.SetDisplayText(ZString("MID")));
  EXPECT_TRUE(value.IsChanged());
  value.ClearChanged();
  EXPECT_FALSE(value.SetDisplayText(ZString("Max")));
  EXPECT_FALSE(value.IsChanged());
  EXPECT_EQ(value.GetIndex(), 1);
  EXPECT_TRUE(value.GetDisplayCaption().SameAs(value.GetCaptions()[1]));
}

TEST(ZCaptionChoiceValue, PositionsMapToCaptionsByRoundingToEven) {
  struct Case {
    int entries;
    double n;
    int index;
  };
  for (const Case c : {Case{3, 0.5, 1}, Case{4, 0.5, 2}, Case{4, 1.0, 3}, Case{4, -1.0, 0},
                       Case{3, 2.0, 2}}) {
    ZCaptionChoiceValue value(ZValueRef<int32_t>::Own(0));
    value.SetCaptions(c.entries == 3 ? Captions({"a", "b", "c"}) : Captions({"a", "b", "c", "d"}));
    EXPECT_TRUE(value.NormalizedToCaption(c.n).SameAs(
        value.GetCaptions()[static_cast<size_t>(c.index)]))
        << c.entries << " " << c.n;
    EXPECT_EQ(value.NormalizedToDisplayText(c.n), value.StepToCaption(c.index).GetText());
  }
}

TEST(ZCaptionChoiceValue, TextToPositionGivesZeroForAnUnknownText) {
  ZCaptionChoiceValue value(ZValueRef<int32_t>::Own(0));
  value.SetCaptions(Captions({"Low", "Mid", "High"}));
  EXPECT_EQ(value.DisplayTextToNormalized(ZString("high")), 1.0);
  EXPECT_EQ(value.DisplayTextToNormalized(ZString("Mid")), 0.5);
  EXPECT_EQ(value.DisplayTextToNormalized(ZString("Ultra")), 0.0);
}

TEST(ZCaptionChoiceValue, WithoutEntriesTextsAreEmptyAndCaptionsNew) {
  ZCaptionChoiceValue value(ZValueRef<int32_t>::Own(0));
  EXPECT_EQ(value.ValueToDisplayText(), ZString());
  const ZCaptionRef caption = value.GetDisplayCaption();
  EXPECT_EQ(caption.GetText(), ZString());
  EXPECT_TRUE(caption.IsEmpty());
}

TEST(ZCaptionChoiceValue, ACaptionThatFollowsANameIsFoundByItsCurrentText) {
  ZString name("Macro 1");
  std::vector<ZCaptionRef> captions = Captions({"Off"});
  ZCaptionRef named;
  named.Modify().TextCallback = [&name] { return name; };
  captions.push_back(named);
  ZCaptionChoiceValue value(ZValueRef<int32_t>::Own(0));
  value.SetCaptions(captions);
  name = ZString("Drive");
  EXPECT_TRUE(value.SetDisplayText(ZString("drive")));
  EXPECT_EQ(value.ValueToDisplayText(), ZString("Drive"));
}

}  // namespace
