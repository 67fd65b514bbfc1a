// A multiparameter's element of the settings document, its links' bank values, and its presets.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"
#include "tests/values/ZStoreContexts.h"

namespace {

std::vector<std::string> AttributeNames(ZXMLItem& item) {
  std::vector<std::string> names;
  for (const ZXMLAttributeNode* node = item.Attributes().First(); node != nullptr;
       node = node->next)
    names.push_back(ZString(node->key.GetName().Ref()).ToUtf8());
  return names;
}

std::string Text(ZXMLItem& item, const char* key) {
  return Has(item, key) ? item.GetAttribute().ToString().ToUtf8() : std::string("<none>");
}

class MultiParameterDocument : public ::testing::Test {
 protected:
  void SetUp() override { rig.Start(); }
  ZMultiParameter& mp() { return rig.MP(0); }
  void Load(ZXMLItem& element) { mp().StoreSettings(Loading(element)); }
  ZMultiParameterRig rig;
};

TEST_F(MultiParameterDocument, AResetMultiparameterWritesOnlyTheModeKeysAndItsSpeed) {
  // The range parameters are off until links are loaded; the document's default is on.
  mp().SetRangeParametersEnabled(true);
  ZXMLItem element(ZString("MultiParameter0"));
  mp().StoreSettings(Storing(element));
  EXPECT_EQ(AttributeNames(element),
            (std::vector<std::string>{"Mode", "ValueMode", "Speed", "GUIEditorMode2",
                                      "GUISameRow"}));
  EXPECT_EQ(Text(element, "Mode"), "Normal");
  EXPECT_EQ(Text(element, "ValueMode"), "Percents");
  EXPECT_EQ(Text(element, "GUIEditorMode2"), "Normal");
  // Without "Speed" the document's default applies, not the reset one.
  ZXMLItem bare(ZString("MultiParameter0"));
  Load(bare);
  EXPECT_DOUBLE_EQ(mp().Speed.GetValue().Get(), 0.2);
}

// Every key of a fully set multiparameter, in document order.
std::string Listing(ZXMLItem& item) {
  std::string listing;
  for (const std::string& name : AttributeNames(item))
    listing += name + "=" + Text(item, name.c_str()) + ";";
  return listing;
}

TEST_F(MultiParameterDocument, AGoldenElementRoundTrips) {
  ZMultiParameter& m = mp();
  m.Name = ZString("Drive");
  m.Group = ZString("Main#Tab");
  m.Mode = ZMultiParameter::kModeBanks;
  m.XYPad4Banks = true;
  m.BankValuePower = 2.0;
  m.ValueMode = 9;
  m.VMExpression = ZString("x*100");
  m.StepCount.GetValue().Set(3);
  m.Speed.GetValue().Set(0.2);
  m.Value.GetValue().SetDefault(0.4);
  m.Value.Assign(0.7);
  m.GUIEditorMode2 = 18;
  m.GUISameRow = true;
  m.Visible.SetOn(false);
  m.GUIFineControl = true;
  m.GUIColor = 0xFF112233u;
  m.GUISelectedTab = 2;
  m.GUIPanelType = 16;
  m.SetBankCount(2);
  m.ResizeBankNames();
  m.BankName[0] = ZString("Low");
  m.BankNameCheck[1] = ZString("x");
  ZXMLItem element(ZString("MultiParameter0"));
  m.StoreSettings(Storing(element));
  const std::string golden =
      "Name=Drive;Group=Main#Tab;Mode=Banks;XYPad4Banks=1;BankValuePower=2;"
      "ValueMode=Expression;VMExpression=x*100;StepCount=3;DefaultValue=0.4;Value=0.7;"
      "GUIEditorMode2=XY-pad 1;GUISameRow=1;GUIVisible=0;GUIFineControl=1;GUIColor=112233FF;"
      "GUISelectedTab=2;GUIPanelType=Color;BankCount=2;BankName0=Low;BankNameCheck1=x;"
      "ParameterRangesEnabled=0;";
  EXPECT_EQ(Listing(element), golden);

  ZMultiParameter& other = rig.MP(1);
  other.StoreSettings(Loading(element));
  ZXMLItem again(ZString("MultiParameter1"));
  other.StoreSettings(Storing(again));
  EXPECT_EQ(Listing(again), golden);
  EXPECT_DOUBLE_EQ(other.Value.Current(), 0.7);
  EXPECT_EQ(other.Value.GetStepCount(), 3);
  EXPECT_EQ(other.StepCount.GetValueText(), ZString("3"));
  other.Reset();
  EXPECT_EQ(other.StepCount.GetValueText(), ZString("Off")) << "one step is continuous";
}

TEST_F(MultiParameterDocument, ChoicesLoadByNameIgnoringCase) {
  const struct {
    const char* mode;
    int32_t expected;
  } cases[] = {{"banks", 3}, {"METER", 4}, {"Bouncy", 0}, {"", 0}};
  for (const auto& c : cases) {
    ZXMLItem element(ZString("MultiParameter0"));
    element.SetAttribute(ZXMLKey("Mode"), ZVariant(ZString::FromCString(c.mode)));
    Load(element);
    EXPECT_EQ(mp().Mode, c.expected) << c.mode;
  }
}

TEST_F(MultiParameterDocument, ModeGroupsAreNormalisedInBothDirections) {
  mp().Mode = ZMultiParameter::kModeSwitch;
  mp().Randomizer = true;
  mp().XYPad4Banks = true;
  ZXMLItem element(ZString("MultiParameter0"));
  mp().StoreSettings(Storing(element));
  EXPECT_FALSE(mp().Randomizer);
  EXPECT_FALSE(mp().XYPad4Banks);
  EXPECT_FALSE(Has(element, "Randomizer"));
}

TEST_F(MultiParameterDocument, ValueDefaultAndTextsFollowTheSparseRule) {
  mp().Value.GetValue().SetDefault(0.3);
  mp().Name = ZString("  Drive  ");
  ZXMLItem element(ZString("MultiParameter0"));
  mp().StoreSettings(Storing(element));
  EXPECT_EQ(Text(element, "Name"), "  Drive  ");
  EXPECT_EQ(mp().Name, ZString("Drive"));
  EXPECT_EQ(Text(element, "DefaultValue"), "0.3");
  EXPECT_TRUE(Has(element, "Value"));
  // DefaultValue 0.3 and no "Value": the value is the default.
  ZXMLItem loaded(ZString("MultiParameter0"));
  loaded.SetAttribute(ZXMLKey("DefaultValue"), ZVariant(0.3));
  Load(loaded);
  EXPECT_DOUBLE_EQ(mp().Value.Current(), 0.3);
}

TEST_F(MultiParameterDocument, OlderEditorModeKeysLoad) {
  const struct {
    const char* older;
    const char* size;
    const char* checkBoxes;
    int32_t expected;
  } cases[] = {{"XY-pad big", nullptr, nullptr, 20}, {"XY-pad", nullptr, nullptr, 20},
               {"XY-pad small", nullptr, nullptr, 18}, {"Slider", nullptr, nullptr, 5},
               {"", nullptr, nullptr, 0},           {nullptr, "1", "1", 9},
               {nullptr, "1", nullptr, 1},          {nullptr, "0", nullptr, 0}};
  for (const auto& c : cases) {
    ZXMLItem element(ZString("MultiParameter0"));
    if (c.older != nullptr)
      element.SetAttribute(ZXMLKey("GUIEditorMode"), ZVariant(ZString::FromCString(c.older)));
    if (c.size != nullptr)
      element.SetAttribute(ZXMLKey("GUISize"), ZVariant(static_cast<int8_t>(c.size[0] - '0')));
    if (c.checkBoxes != nullptr)
      element.SetAttribute(ZXMLKey("GUICheckBoxes"), ZVariant(static_cast<int8_t>(1)));
    Load(element);
    EXPECT_EQ(mp().GUIEditorMode2, c.expected) << (c.older != nullptr ? c.older : "oldest");
  }
}

TEST_F(MultiParameterDocument, ColoursAreHexTextsAndAlphaZeroIsNoColour) {
  mp().GUIColor = 0xFF102030u;
  mp().GUIGroupColor = 0x00FF0000u;
  ZXMLItem element(ZString("MultiParameter0"));
  mp().StoreSettings(Storing(element));
  EXPECT_EQ(Text(element, "GUIColor"), "102030FF");
  EXPECT_FALSE(Has(element, "GUIGroupColor"));
  EXPECT_EQ(mp().GUIGroupColor, ZMultiParameter::kNoColor);
  element.SetAttribute(ZXMLKey("GUIColor"), ZVariant(ZString("FF0000")));
  Load(element);
  EXPECT_EQ(mp().GUIColor, 0xFFFF0000u) << "six digits: opaque";
}

TEST_F(MultiParameterDocument, TheSelectedTabNeedsATabbedGroup) {
  for (const char* group : {"Main#Tabs", "#Tabs"}) {
    mp().GUISelectedTab = 0;
    ZXMLItem element(ZString("MultiParameter0"));
    element.SetAttribute(ZXMLKey("Group"), ZVariant(ZString::FromCString(group)));
    element.SetAttribute(ZXMLKey("GUISelectedTab"), ZVariant(int32_t{2}));
    Load(element);
    EXPECT_EQ(mp().GUISelectedTab, group[0] == '#' ? 0 : 2) << group;
  }
  EXPECT_EQ(mp().GetGroupTag(), ZString("Tabs"));
}

TEST_F(MultiParameterDocument, BankCountsOutsideTheTableAreClamped) {
  const struct {
    int32_t stored;
    int32_t loaded;
  } cases[] = {{3, 3}, {0, 1}, {-5, 1}, {129, 128}, {100000, 128}};
  for (const auto& c : cases) {
    ZXMLItem element(ZString("MultiParameter0"));
    element.SetAttribute(ZXMLKey("Mode"), ZVariant(ZString("Banks")));
    element.SetAttribute(ZXMLKey("BankCount"), ZVariant(c.stored));
    element.SetAttribute(ZXMLKey("BankName1"), ZVariant(ZString("Second")));
    Load(element);
    EXPECT_EQ(mp().BankCount, c.loaded) << c.stored;
    ASSERT_EQ(mp().BankName.size(), static_cast<size_t>(c.loaded));
    if (c.loaded == 3) {
      EXPECT_EQ(mp().BankName[0], ZString());
      EXPECT_EQ(mp().BankName[1], ZString("Second"));
      EXPECT_EQ(mp().BankName[2], ZString());
    }
  }
}

TEST_F(MultiParameterDocument, RangeParametersNeedStoredLinks) {
  ZXMLItem element(ZString("MultiParameter0"));
  Load(element);
  EXPECT_FALSE(mp().IsRangeParametersEnabled());
  element.AddSubItem(ZString("Parameter"));
  Load(element);
  EXPECT_TRUE(mp().IsRangeParametersEnabled());
}

TEST_F(MultiParameterDocument, BankValuesRoundTripAndOlderFloatsWiden) {
  mp().Mode = ZMultiParameter::kModeBanks;
  mp().SetBankCount(6);
  ZMultiParameterLink& link = rig.AddLink(0, "Gain");
  for (int32_t k = 0; k < 6; ++k) link.SetBankValue(k, 0.1 * k + 0.05);
  link.SetInterpolated(false);
  ZXMLItem element(ZString("MultiParameter0"));
  mp().StoreParameters(Storing(element));
  ZXMLItem* stored = element.FindSubItem(ZString("Parameter"));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Text(*stored, "ExtRes"), "1");
  EXPECT_EQ(Text(*stored, "Interpolate"), "0");

  mp().StoreParameters(Loading(element));
  ASSERT_EQ(mp().GetLinks().Count(), 1);
  EXPECT_FALSE(mp().LinkAt(0).IsInterpolated());
  for (int32_t k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(mp().LinkAt(0).GetBankValue(k), 0.1 * k + 0.05);

  // A document from before "ExtRes": six floats, one out of range.
  const float floats[6] = {0.25f, 0.5f, 0.75f, 1.5f, 0.0f, 0.125f};
  stored->RemoveAttribute(ZXMLKey("ExtRes"));
  stored->SetValueBytes(floats, sizeof(floats), false);
  mp().StoreParameters(Loading(element));
  EXPECT_DOUBLE_EQ(mp().LinkAt(0).GetBankValue(2), 0.75);
  EXPECT_DOUBLE_EQ(mp().LinkAt(0).GetBankValue(3), 1.0) << "clamped";
  ZXMLItem again(ZString("MultiParameter0"));
  mp().StoreParameters(Storing(again));
  EXPECT_EQ(Text(*again.FindSubItem(ZString("Parameter")), "ExtRes"), "1");
}

TEST_F(MultiParameterDocument, ABankBlockOfTheWrongLengthFails) {
  mp().Mode = ZMultiParameter::kModeBanks;
  mp().SetBankCount(6);
  ZXMLItem element(ZString("MultiParameter0"));
  ZXMLItem* stored = element.AddSubItem(ZString("Parameter"));
  stored->SetAttribute(ZXMLKey("ParameterName"), ZVariant(ZString("Gain")));
  stored->SetAttribute(ZXMLKey("ExtRes"), ZVariant(static_cast<int8_t>(1)));
  const double eight[8] = {};
  stored->SetValueBytes(eight, sizeof(eight), false);
  try {
    mp().StoreParameters(Loading(element));
    FAIL() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Value doesn't have correct format."));
  }
}

TEST_F(MultiParameterDocument, APresetThatFailsLeavesTheLinksAsTheyWere) {
  mp().Mode = ZMultiParameter::kModeBanks;
  rig.AddLink(0, "Gain");
  ZXMLItem broken(ZString("Preset"));
  ZXMLItem* bad = broken.AddSubItem(ZString("Parameter"));
  bad->SetAttribute(ZXMLKey("ParameterName"), ZVariant(ZString("Mix")));
  bad->SetAttribute(ZXMLKey("ExtRes"), ZVariant(static_cast<int8_t>(1)));
  bad->SetValueBytes("short", 5, false);
  EXPECT_FALSE(mp().LoadPreset(broken));
  ASSERT_EQ(mp().GetLinks().Count(), 1);
  EXPECT_EQ(mp().GetLinks()[0]->GetParameterName(), ZString("Gain"));

  ZXMLItem good(ZString("Preset"));
  good.AddSubItem(ZString("Parameter"))
      ->SetAttribute(ZXMLKey("ParameterName"), ZVariant(ZString("Mix")));
  good.AddSubItem(ZString("Parameter"))
      ->SetAttribute(ZXMLKey("ParameterName"), ZVariant(ZString("Drive")));
  mp().Mode = ZMultiParameter::kModeNormal;
  EXPECT_TRUE(mp().LoadPreset(good));
  ASSERT_EQ(mp().GetLinks().Count(), 2);
  EXPECT_EQ(mp().GetLinks()[1]->GetParameterName(), ZString("Drive"));
}

TEST_F(MultiParameterDocument, PresetValuesAreNormalisedAndStepped) {
  ZXMLItem preset(ZString("Preset"));
  mp().StoreToPreset(preset);
  EXPECT_DOUBLE_EQ(std::stod(Text(preset, "1")), 0.5);
  mp().StepCount.GetValue().Set(5);
  mp().SnapToValue();
  mp().Value.Assign(0.6);
  mp().StoreToPreset(preset);
  EXPECT_DOUBLE_EQ(std::stod(Text(preset, "1")), 0.5) << "0.6 on a grid of four steps";
  // Missing: the default value; not storable in presets: untouched.
  ZXMLItem empty(ZString("Preset"));
  mp().Value.GetValue().SetDefault(0.3);
  mp().LoadFromPreset(empty, nullptr);
  EXPECT_DOUBLE_EQ(mp().Value.Current(), 0.3);
  mp().StorableInPresets = false;
  mp().LoadFromPreset(preset, nullptr);
  EXPECT_DOUBLE_EQ(mp().Value.Current(), 0.3);
}

TEST(MultiParameterSection, APluginStateKeepsItsMultiparameters) {
  ZMultiParameterRig rig;
  rig.Start();
  rig.MP(1).Name = ZString("Tone");
  rig.MP(1).Mode = ZMultiParameter::kModeBanks;
  rig.MP(1).SetBankCount(3);
  rig.AddLink(1, "Mix").SetBankValue(2, 0.75);
  ZXMLItem state(ZString("Rigsettings"));
  ZStoreContext storing{ZStoreContext::kStoring, &state};
  rig.Store(storing);
  ZXMLItem* section = state.FindSubItem(ZString("MultiParameters"));
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->FindSubItem(ZString("MultiParameter0")), nullptr) << "not in use";
  ASSERT_NE(section->FindSubItem(ZString("MultiParameter1")), nullptr);

  ZMultiParameterRig other;
  other.Start();
  other.MP(0).Name = ZString("Stale");
  ZStoreContext loading{0, &state};
  other.Store(loading);
  EXPECT_EQ(other.MP(0).Name, ZString());
  EXPECT_EQ(other.MP(1).Name, ZString("Tone"));
  EXPECT_EQ(other.MP(1).BankCount, 3);
  ASSERT_EQ(other.MP(1).GetLinks().Count(), 1);
  EXPECT_DOUBLE_EQ(other.MP(1).LinkAt(0).GetBankValue(2), 0.75);
  EXPECT_EQ(other.GetHostEntryParameter(other.MP(1).LinkAt(0).GetTargetIndex()), &other.mix);

  // Nothing in use: no section at all.
  ZMultiParameterRig idle;
  idle.Start();
  ZXMLItem empty(ZString("Rigsettings"));
  ZStoreContext storeIdle{ZStoreContext::kStoring, &empty};
  idle.Store(storeIdle);
  EXPECT_EQ(empty.FindSubItem(ZString("MultiParameters")), nullptr);
}

}  // namespace
