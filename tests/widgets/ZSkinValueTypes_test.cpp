#include "widgets/values/ZSkinValueTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/values/ZEntryPanelRecorder.h"
#include "values/ZValue.h"
#include "widgets/values/ZEnumValue.h"
#include "widgets/values/ZIntegerValues.h"
#include "widgets/values/ZStdIcons.h"
#include "values/ZSteppedValue.h"

namespace {

class SkinValues : public ::testing::Test {
 protected:
  SkinValues() { RegisterSkinValueTypes(registry_); }

  // The value a description element declares; null when its type is not a value type.
  std::unique_ptr<ZNormalizedValue> Declare(const std::string& element) {
    auto item = ParseDescription(element.c_str());
    std::unique_ptr<ZValue> value = registry_.CreateValue(*item);
    if (value == nullptr) return nullptr;
    auto* normalized = dynamic_cast<ZNormalizedValue*>(value.get());
    EXPECT_NE(normalized, nullptr) << element;
    value.release();
    return std::unique_ptr<ZNormalizedValue>(normalized);
  }
  template <class V>
  std::unique_ptr<V> DeclareAs(const std::string& element) {
    std::unique_ptr<ZNormalizedValue> value = Declare(element);
    auto* typed = dynamic_cast<V*>(value.get());
    EXPECT_NE(typed, nullptr) << element;
    if (typed != nullptr) value.release();
    return std::unique_ptr<V>(typed);
  }

  ZGuiTypeRegistry registry_;
};

std::string Text(const ZString& text) { return text.ToUtf8(); }

struct Row {
  const char* type;  // as written in the element, in any case
  const char* attributes;
  const char* shown;  // display text after Load
  bool isDefault;
  const char* typed;    // display text entered
  const char* retyped;  // display text afterwards
  const char* tapped;   // display text after a tapped 1 ms; null: times are refused
};

// Every registered name of the vocabulary ("signalgeneratorshape" comes with its editor).
const Row kRows[] = {
    {"Int", R"(min="-5" max="20" value="7")", "7", true, "12", "12", nullptr},
    {"INT32", R"(max="10" value="4" format="{0} dB")", "4 dB", true, "9 dB", "9 dB", nullptr},
    {"int64", R"(min="-5000000000" max="5000000000" value="-4000000000")", "-4000000000", true,
     "4999999999", "4999999999", nullptr},
    {"Int16", R"(max="1000" value="300")", "300", true, "70000", "1000", nullptr},
    {"float", R"(value="0.25")", "0.2500", true, "0.5", "0.5000", nullptr},
    {"Double", R"(max="10" default="1" value="2.5")", "2.5000", false, "3", "3.0000", nullptr},
    {"stepDouble", R"(value="0.5" step="0.25")", "0.5000", true, "0.8", "0.7500", nullptr},
    {"percents", R"(value="0.5")", "50.0%", true, "0.5", "0.50%", nullptr},
    {"Frequency", "", "20.00 Hz", true, "1 kHz", "1000 Hz", "1000 Hz"},
    {"frequencyLog", R"(value="3")", "1000 Hz", true, "-1", "1000 Hz", "1000 Hz"},
    {"frequencylinear", "", "1000 Hz", true, "440", "440.0 Hz", "1000 Hz"},
    {"VOLUME", R"(value="0.5")", "-6.02 dB", true, "-6", "-6.00 dB", nullptr},
    {"panorama", "", "center", true, "50", "50% right", nullptr},
    {"pitch", "", "0", true, "3", "+3.00", nullptr},
    {"timems", "", "1000 ms", true, "250", "250 ms", "1.0 ms"},
    {"stdicon", R"(value="RESET")", "reset", true, "Help", "help", nullptr},
    {"stdbitmap", R"(default="notice")", "notice", true, "no", "no", nullptr},
    {"stdcursor", R"(value="link")", "link", true, "hollow", "hollow", nullptr},
    {"stdfont", R"(value="large2")", "large2", true, "unknown", "normal", nullptr},
    {"StdColor", R"(value="RED")", "red", true, "bogus", "shape", nullptr},
    {"horizontalobjectlayout", "", "Left", false, "right", "Right", nullptr},
    {"verticalObjectLayout", R"(value="bottom")", "Bottom", true, "", "Center", nullptr},
    {"language", "", "Default", false, "german", "German", nullptr},
    {"country", R"(value="germany")", "Germany", true, "Japan", "Japan", nullptr},
    {"threadpriority", "", "Idle", false, "nonsense", "Normal", nullptr},
    {"controltype", R"(value="knob")", "knob", true, "edit", "edit", nullptr},
    {"captiontype", R"(value="small")", "small", true, "large", "large", nullptr},
    {"modalvalue", R"(value="Cancel")", "cancel", true, "ok", "ok", nullptr},
    {"checkboxstate", R"(value="grayed")", "grayed", true, "On", "on", nullptr},
};

TEST_F(SkinValues, EveryTypeLoadsShowsTypesStoresAndTaps) {
  ASSERT_EQ(registry_.ValueCount(), 29);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.type);
    const std::string element =
        std::string("<value type=\"") + row.type + "\" " + row.attributes + "/>";
    std::unique_ptr<ZNormalizedValue> value = Declare(element);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetKey(), ZString("value"));
    EXPECT_TRUE(value->IsChanged());
    EXPECT_EQ(Text(value->GetDisplayText()), row.shown);
    EXPECT_EQ(value->IsDefault(), row.isDefault);

    // The normalised position maps back to the same value, and names the text shown.
    const ZString text = value->GetText();
    const double n = value->GetNormalized();
    EXPECT_GE(n, 0.0);
    EXPECT_LE(n, 1.0);
    EXPECT_EQ(Text(value->NormalizedToDisplayText(n)), row.shown);
    value->SetNormalized(n);
    EXPECT_EQ(Text(value->GetText()), Text(text));

    // Plain text reads back what it wrote.
    value->SetText(text);
    EXPECT_EQ(Text(value->GetText()), Text(text));

    value->SetDisplayText(ZString::FromUtf8(row.typed));
    EXPECT_EQ(Text(value->GetDisplayText()), row.retyped);

    // A stored state restores the value in a value declared afresh.
    ZXMLItem state;
    value->Serialize({ZStoreContext::kStoring, &state});
    std::unique_ptr<ZNormalizedValue> reloaded = Declare(element);
    reloaded->Serialize({0, &state});
    EXPECT_EQ(Text(reloaded->GetText()), Text(value->GetText()));

    const bool taken = value->SetFromSeconds(0.001);
    EXPECT_EQ(taken, row.tapped != nullptr);
    if (taken) {
      EXPECT_EQ(Text(value->GetDisplayText()), row.tapped);
    }
  }
}

TEST_F(SkinValues, OnlyFrequenciesAndTimesAddToTheTextEntry) {
  using Panel = ZValueEntryDialog::Panel;
  const struct {
    const char* element;
    std::vector<Panel> panels;
  } cases[] = {
      // Every other number, even over a range that holds the audible frequencies.
      {R"(<value type="int" min="10" max="30000"/>)", {}},
      {R"(<value type="float" min="10" max="30000"/>)", {}},
      {R"(<value type="double" min="10" max="30000"/>)", {}},
      {R"(<value type="stepdouble" min="10" max="30000" step="1"/>)", {}},
      {R"(<value type="percents" min="10" max="30000"/>)", {}},
      {R"(<value type="volume" min="10" max="30000"/>)", {}},
      {R"(<value type="panorama" min="10" max="30000"/>)", {}},
      {R"(<value type="pitch" min="10" max="30000"/>)", {}},
      {R"(<value type="stdicon"/>)", {}},
      // The frequencies, only over a range that crosses 20 .. 20000 Hz.
      {R"(<value type="frequency"/>)", {Panel::NoteToFrequency}},
      {R"(<value type="frequency" min="20000" max="30000"/>)", {}},
      {R"(<value type="frequencylinear"/>)", {Panel::NoteToFrequency}},
      {R"(<value type="frequencylinear" min="5" max="20"/>)", {}},
      {R"(<value type="frequencylog"/>)", {Panel::NoteToFrequency}},
      {R"(<value type="frequencylog" min="0" max="1.2"/>)", {}},
      {R"(<value type="timems"/>)", {Panel::TempoSync}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    std::unique_ptr<ZNormalizedValue> value = Declare(c.element);
    ASSERT_NE(value, nullptr);
    ZEntryPanelRecorder log;
    value->PrepareTextEditor(log);
    EXPECT_EQ(log.panels, c.panels);
  }
}

TEST_F(SkinValues, TypeNamesMatchWholeAndInAnyCase) {
  const auto a = Declare(R"(<value type="int"/>)");
  const auto b = Declare(R"(<value type="InT32"/>)");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetTypeTag(), b->GetTypeTag());
  EXPECT_EQ(Declare(R"(<value type="knob"/>)"), nullptr);
  EXPECT_EQ(Declare(R"(<value type="volumes"/>)"), nullptr);
  try {
    Declare(R"(<value min="1"/>)");
    FAIL() << "a value without a type";
  } catch (const ZException& e) {
    EXPECT_EQ(Text(e.GetMessage()), "Could not find required attribute (type).");
  }
  RegisterSkinValueTypes(registry_);
  EXPECT_EQ(registry_.ValueCount(), 29) << "a second registration adds nothing";
}

TEST_F(SkinValues, NumbersBehindTheTexts) {
  auto volume = DeclareAs<ZNumericValue>(R"(<value type="volume"/>)");
  volume->SetDisplayText(ZString("-6"));
  EXPECT_NEAR(volume->Get(), std::pow(10.0, -6.0 / 20.0), 1e-15);

  auto pan = DeclareAs<ZNumericValue>(R"(<value type="panorama"/>)");
  EXPECT_DOUBLE_EQ(pan->GetOriginNormalized(), 0.5);
  pan->SetDisplayText(ZString("50"));
  EXPECT_DOUBLE_EQ(pan->Get(), 0.5);
  pan->SetDisplayText(ZString("-25"));
  EXPECT_DOUBLE_EQ(pan->Get(), -0.25);
  EXPECT_EQ(Text(pan->GetDisplayText()), "25% left");

  auto log = DeclareAs<ZNumericValue>(R"(<value type="frequencylog"/>)");
  EXPECT_NEAR(log->Get(), std::log10(440.0), 1e-12);
  EXPECT_FALSE(log->SetDisplayText(ZString("0")));
  log->SetFromSeconds(0.01);
  EXPECT_DOUBLE_EQ(log->Get(), std::log10(100.0));

  // The description's default below the range ends at the range.
  auto frequency = DeclareAs<ZNumericValue>(R"(<value type="frequency"/>)");
  EXPECT_DOUBLE_EQ(frequency->GetDefault(), 20.0);
  EXPECT_FALSE(frequency->ResetToDefault());
  auto inside = DeclareAs<ZNumericValue>(R"(<value type="frequency" default="440"/>)");
  EXPECT_DOUBLE_EQ(inside->GetDefault(), 440.0);
  EXPECT_DOUBLE_EQ(
      DeclareAs<ZNumericValue>(R"(<value type="double" max="3" value="9"/>)")->GetDefault(), 3.0);
  EXPECT_NEAR(inside->GetNormalized(), std::log(440.0 / 20.0) / std::log(1000.0), 1e-12);
  inside->SetFromSeconds(0.002);
  EXPECT_DOUBLE_EQ(inside->Get(), 500.0);
  EXPECT_FALSE(inside->SetFromSeconds(1e-11));

  auto time = DeclareAs<ZNumericValue>(R"(<value type="timems"/>)");
  time->SetFromSeconds(0.25);
  EXPECT_DOUBLE_EQ(time->Get(), 0.25);
}

TEST_F(SkinValues, SteppedValueSnapsAtTheNextClamp) {
  auto quarter = DeclareAs<ZSteppedValue>(R"(<value type="stepdouble" step="0.25" value="0.3"/>)");
  EXPECT_NEAR(quarter->Get(), 0.3, 1e-12) << "loading the step moves nothing";
  quarter->SetNormalized(0.3);
  EXPECT_DOUBLE_EQ(quarter->Get(), 0.25);

  auto cents = DeclareAs<ZSteppedValue>(R"(<value type="stepdouble" max="2" value="0.12345"/>)");
  EXPECT_NEAR(cents->Get(), 0.12, 1e-12);
  cents->Set(1.004);
  cents->Clamp();
  EXPECT_NEAR(cents->Get(), 1.0, 1e-12);

  // A zero step is ignored: the value keeps snapping to hundredths.
  auto zero = DeclareAs<ZSteppedValue>(R"(<value type="stepdouble" step="0" value="0.5"/>)");
  EXPECT_DOUBLE_EQ(zero->GetStepSize(), 0.01);
  zero->Set(0.456);
  zero->Clamp();
  EXPECT_NEAR(zero->Get(), 0.46, 1e-12);
}

TEST_F(SkinValues, GivenIncrementsOfAtLeastOneOutlastTheRangeStep) {
  struct Case {
    const char* attributes;
    int64_t inc;
    int64_t maxinc;
  };
  const Case cases[] = {
      {R"(max="100000")", 25, 250},
      {R"(max="100000" inc="5" maxinc="20")", 5, 20},
      {R"(max="100000" inc="5")", 5, 50},
      {R"(max="100000" inc="0" maxinc="100")", 25, 100},
      {R"(max="100000" inc="40" maxinc="30")", 40, 400},
      {R"(max="10" value="7")", 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    auto value =
        DeclareAs<ZInt64Value>(std::string("<value type=\"int64\" ") + c.attributes + "/>");
    EXPECT_EQ(value->GetInc(), c.inc);
    EXPECT_EQ(value->GetMaxInc(), c.maxinc);
  }
  auto real = DeclareAs<ZNumericValue>(R"(<value type="double" max="4" inc="0.5"/>)");
  EXPECT_DOUBLE_EQ(real->GetInc(), 0.001) << "an increment below 1 is derived";
}

TEST_F(SkinValues, IntegerValuesInTheirWidths) {
  auto seven = DeclareAs<ZInt16Value>(R"(<value type="int16" value="7" max="10"/>)");
  EXPECT_EQ(seven->GetMin(), 0);
  EXPECT_EQ(seven->GetDefault(), 7);
  EXPECT_EQ(seven->GetInc(), 1);
  EXPECT_EQ(seven->GetMaxInc(), 10);

  auto three = DeclareAs<ZInt64Value>(R"(<value type="int64" max="10" default="5" value="3"/>)");
  EXPECT_FALSE(three->IsDefault());
  EXPECT_TRUE(three->ResetToDefault());
  EXPECT_EQ(three->Get(), 5);
  EXPECT_EQ(DeclareAs<ZInt64Value>(R"(<value type="int64" max="3" value="9"/>)")->Get(), 3);

  auto text = DeclareAs<ZInt64Value>(R"(<value type="int64" min="-100" max="100"/>)");
  const struct {
    const char* text;
    int64_t stored;
  } texts[] = {{"-12abc", -12}, {"abc", 0}, {" 5", 0}, {"99999999999999999999999", 100}};
  for (const auto& t : texts) {
    text->SetText(ZString::FromCString(t.text));
    EXPECT_EQ(text->Get(), t.stored) << t.text;
  }
  // Digits saturate in 16 bits before the clamp instead of wrapping (70000 would wrap to 4464).
  auto wide = DeclareAs<ZInt16Value>(R"(<value type="int16" min="-32768" max="32767"/>)");
  wide->SetText(ZString("70000"));
  EXPECT_EQ(wide->Get(), 32767);
  wide->SetText(ZString("-70000"));
  EXPECT_EQ(wide->Get(), -32768);

  auto db = DeclareAs<ZInt16Value>(R"(<value type="int16" max="10" format="{0} dB"/>)");
  db->Set(4);
  EXPECT_EQ(Text(db->GetDisplayText()), "4 dB");
  EXPECT_TRUE(db->SetDisplayText(ZString("6 dB")));
  EXPECT_EQ(db->Get(), 6);
  EXPECT_FALSE(db->SetDisplayText(ZString("loud")));
  EXPECT_EQ(db->Get(), 6);

  auto steps = DeclareAs<ZInt64Value>(R"(<value type="int64" max="1000" value="100"/>)");
  steps->Step(3, 2);
  EXPECT_EQ(steps->Get(), 112);
  steps->Step(1, 4);
  EXPECT_EQ(steps->Get(), 122);
  steps->FineStep(-9);
  EXPECT_EQ(steps->Get(), 120);
  steps->FineStep(3);
  EXPECT_EQ(steps->Get(), 121);

  auto flat = DeclareAs<ZInt16Value>(R"(<value type="int16" min="5" max="5"/>)");
  EXPECT_EQ(flat->GetNormalized(), 0.0);
  EXPECT_EQ(flat->GetStepCount(), 1);
  auto huge = DeclareAs<ZInt64Value>(
      R"(<value type="int64" min="-9223372036854775807" max="9223372036854775807"/>)");
  EXPECT_EQ(huge->GetStepCount(), 2147483647);
}

TEST_F(SkinValues, PositionsMapInOnePass) {
  auto value = DeclareAs<ZInt64Value>(R"(<value type="int64" min="-10" max="30"/>)");
  double positions[] = {0.0, 0.25, 1.0};
  value->NormalizedToValueArray(positions, 3);
  EXPECT_EQ(positions[0], -10.0);
  EXPECT_EQ(positions[1], 0.0);
  EXPECT_EQ(positions[2], 30.0);
  float narrow[] = {0.5f};
  DeclareAs<ZInt16Value>(R"(<value type="int16" max="200"/>)")->NormalizedToValueArray(narrow, 1);
  EXPECT_EQ(narrow[0], 100.0f);
  EXPECT_EQ(value->NormalizedToValue(0.5125), 11) << "r x + 0.5 truncates";
}

TEST_F(SkinValues, EnumeratedValues) {
  auto color = DeclareAs<ZStdColorValue>(R"(<value type="stdcolor" value="RED"/>)");
  EXPECT_EQ(color->GetIndex(), 2);
  EXPECT_EQ(color->GetDefaultIndex(), 2);
  EXPECT_EQ(DeclareAs<ZStdColorValue>(R"(<value type="stdcolor" value="x"/>)")->GetIndex(), 1);
  EXPECT_EQ(DeclareAs<ZStdIconValue>(R"(<value type="stdicon" value="x"/>)")->GetIndex(), 0);
  EXPECT_EQ(Declare(R"(<value type="stdicon"/>)")->GetStepCount(), 138);

  auto language = DeclareAs<ZLanguageValue>(R"(<value type="language"/>)");
  EXPECT_EQ(language->GetIndex(), 0);
  EXPECT_EQ(language->GetDefaultIndex(), 31);
  EXPECT_TRUE(language->ResetToDefault());
  EXPECT_EQ(Text(language->GetText()), "English");
  EXPECT_EQ(language->GetStepCount(), 142);

  auto caption = DeclareAs<ZCaptionTypeValue>(R"(<value type="captiontype" value="normal"/>)");
  EXPECT_DOUBLE_EQ(caption->GetNormalized(), 2.0 / 3.0);
  caption->SetNormalized(0.5);
  EXPECT_EQ(caption->GetIndex(), 2);
  caption->SetNormalized(1.0);
  EXPECT_EQ(caption->GetIndex(), 3);

  auto control = DeclareAs<ZControlTypeValue>(R"(<value type="controltype" value="menubar"/>)");
  EXPECT_EQ(control->GetIndex(), 24);
  EXPECT_EQ(control->GetNormalized(), 1.0);
  control->SetNormalized(1.0);
  EXPECT_EQ(control->GetIndex(), 24);
  EXPECT_EQ(control->DisplayTextToNormalized(ZString("knob")), 14.0);
  EXPECT_EQ(control->DisplayTextToNormalized(ZString("gizmo")), 2.0);
  EXPECT_EQ(DeclareAs<ZControlTypeValue>(R"(<value type="controltype"/>)")->GetDefaultIndex(), 2);

  auto box = DeclareAs<ZCheckBoxStateValue>(R"(<value type="checkboxstate" value="on"/>)");
  box->Step(-5, 0);
  EXPECT_EQ(box->GetIndex(), 0);
  box->FineStep(8);
  EXPECT_EQ(box->GetIndex(), 2);

  // An index from outside is kept inside the list, so its caption is always a name.
  box->SetStep(7);
  EXPECT_EQ(box->GetIndex(), 2);
  box->SetStep(-3);
  EXPECT_EQ(Text(box->GetText()), "off");

  auto cursor = DeclareAs<ZStdCursorValue>(R"(<value type="stdcursor"/>)");
  EXPECT_EQ(cursor->GetStepCount(), 16);
  cursor->SetStep(15);
  EXPECT_EQ(Text(cursor->GetDisplayText()), "15");
  EXPECT_EQ(Text(cursor->StepToDisplayText(14)), "14");
  EXPECT_EQ(Text(cursor->NormalizedToDisplayText(1.0)), "15");
  cursor->SetText(ZString("Hollow"));
  EXPECT_EQ(cursor->GetIndex(), 13);

  auto priority =
      DeclareAs<ZThreadPriorityEnumValue>(R"(<value type="threadpriority" value="?"/>)");
  EXPECT_EQ(priority->GetIndex(), 3);

  auto country = DeclareAs<ZCountryValue>(R"(<value type="country"/>)");
  EXPECT_EQ(country->GetStepCount(), 241);
  country->SetStep(82);
  ZXMLItem state;
  country->Serialize({ZStoreContext::kStoring, &state});
  ASSERT_TRUE(state.HasAttribute(ZXMLKey("value")));
  EXPECT_EQ(Text(state.GetAttribute().ToString()), "Germany");
  state.SetAttribute(ZXMLKey("value"), ZVariant(ZString("germany")));
  auto restored = DeclareAs<ZCountryValue>(R"(<value type="country"/>)");
  restored->Serialize({0, &state});
  EXPECT_EQ(restored->GetIndex(), 82);
}

TEST(ZStdIcons, FindByName) {
  const struct {
    const char* name;
    int32_t icon;
  } cases[] = {
      {"Left", 0},  {"LEFT", 0}, {"left", 0},   {"stepsequencer", 137}, {"reset", 116},
      {"help", 30}, {"", -1},    {"lefty", -1}, {"stepsequencerx", -1}, {"rotate-left", 18}};
  for (const auto& c : cases)
    EXPECT_EQ(ZStdIcons::FindByName(ZString::FromCString(c.name)), c.icon) << c.name;
  for (int32_t i = 0; i < ZStdIcons::kCount; ++i) {
    const ZString name = ZString::FromCString(detail::ZStdIconNames::kNames[i]);
    EXPECT_EQ(ZStdIcons::FindByName(name), i);
    EXPECT_EQ(ZStdIconValue::FindName(name), i);
  }
}

}  // namespace
