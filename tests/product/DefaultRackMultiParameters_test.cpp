// The product's 104 macro controls as the built-in rack defines them: what the host sees, how
// the telling ones move their modules, and that every link reaches and moves its target.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZMemoryStream.h"
#include "hosts/ZHostEntry.h"
#include "io/ZXMLItem.h"
#include "plugin/containers/ZItemOrder.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZProductDocuments.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

struct MacroExpected {
  const char* name;
  const char* group;
};

// By number, one-based numbers being the index plus one.
const MacroExpected kMacros[] = {
    {"Analyse input level", "Global"}, {"Input", "Global"}, {"Tube saturation", "Global"},
    {"Output", "Global"}, {"Limiter", "Global"},
    {"EQ matching", "EQ matching"}, {"Analyse target sound", "EQ matching"},
    {"Analyse your sound", "EQ matching"}, {"Depth", "EQ matching"}, {"Output", "EQ matching"},
    {"Order", ""},
    {"Gate", "Gate"}, {"Threshold", "Gate"}, {"Ratio", "Gate"}, {"Attack", "Gate"},
    {"Hold", "Gate"}, {"Release", "Gate"},
    {"Leveller", "Leveller"}, {"Depth", "Leveller"}, {"Noise level", "Leveller"},
    {"Compressor", "Compressor"}, {"Mode", "Compressor"}, {"Dry/wet", "Compressor"},
    {"Attack", "Compressor"}, {"Release", "Compressor"},
    {"Sub", "Sub"}, {"Sub level", "Sub"}, {"Bass level", "Sub"}, {"Dry level", "Sub"},
    {"Separation", "Sub"},
    {"Modulation", "Modulation"}, {"Stereo", "Modulation"}, {"Rate", "Modulation"},
    {"Feedback", "Modulation"}, {"Vintage", "Modulation"}, {"Depth", "Modulation"},
    {"Chorus", "Modulation"}, {"Flanger", "Modulation"}, {"Phaser", "Modulation"},
    {"Tremolo", "Modulation"}, {"Sweeper", "Modulation"},
    {"Autowah", "Autowah"}, {"Depth", "Autowah"}, {"Time", "Autowah"}, {"Resonance", "Autowah"},
    {"Focus", "Autowah"}, {"Frequency", "Autowah"}, {"Modulation", "Autowah"},
    {"Amp", "Amp"}, {"Gain", "Amp"}, {"Low bass", "Amp"}, {"High bass", "Amp"},
    {"Low mids", "Amp"}, {"High mids", "Amp"}, {"Treble", "Amp"}, {"Dry / Wet", "Amp"},
    {"Bass", "Bass"}, {"Compression", "Bass"}, {"Level", "Bass"}, {"Low-pass", "Bass"},
    {"Aggression", "Bass"}, {"Presence", "Bass"},
    {"Mid", "Mid"}, {"Drive", "Mid"}, {"Level", "Mid"}, {"Frequency", "Mid"}, {"Low-cut", "Mid"},
    {"Brightness", "Mid"}, {"Color", "Mid"},
    {"Treble", "Treble"}, {"Drive", "Treble"}, {"Level", "Treble"}, {"High-pass", "Treble"},
    {"Color", "Treble"}, {"Corrosion", "Treble"}, {"Brightness", "Treble"},
    {"Parallel", "Parallel"}, {"Drive", "Parallel"}, {"Level", "Parallel"},
    {"Low-cut", "Parallel"}, {"Presence", "Parallel"}, {"Corrosion", "Parallel"},
    {"Brightness", "Parallel"},
    {"Cabinet", "Cabinet"}, {"Dry / Wet", "Cabinet"}, {"Model", "Cabinet"}, {"Tilt", "Cabinet"},
    {"Smoothness", "Cabinet"}, {"Character", "Cabinet"}, {"Amount", "Cabinet"},
    {"EQ", "EQ"}, {"Depth", "EQ"}, {"Output", "EQ"}, {"HP", "EQ"}, {"LP", "EQ"}, {"Bass", "EQ"},
    {"250", "EQ"}, {"500", "EQ"}, {"1000", "EQ"}, {"2000", "EQ"}, {"Treble", "EQ"},
    {"INPUT", ""}, {"INPUT AFTER AUTOLEVEL", ""}, {"OUTPUT", ""},
};
constexpr int32_t kPublicMacros = 101;

// One product for the suite: building the whole rack is the slow part. Every test sets the
// controls it reads from, so the order of the tests does not matter.
class DefaultRackMacros : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    product_ = CreatePlugin(producttest::Context());
    product_->Initialize();
  }
  static void TearDownTestSuite() {
    product_->Uninitialize();
    product_.reset();
  }

  static ZAudioPlugin& Product() { return *product_; }
  static ZMultiParameter& Macro(int32_t index) {
    return dynamic_cast<ZMultiParameter&>(*product_->MultiParameterList[static_cast<size_t>(index)]);
  }
  static void Move(ZMultiParameter& macro, double value) {
    macro.Value.Assign(value);
    macro.PropagateValue(false, true);
  }
  static ZParameter& Named(const char* name) {
    ZParameter* parameter =
        product_->GetHostEntryParameter(product_->FindParameterExact(ZString::FromCString(name)));
    if (parameter == nullptr) throw std::runtime_error(std::string("no parameter ") + name);
    return *parameter;
  }
  static double Target(const ZParameterLink& link) {
    return product_->GetHostEntryParameter(link.GetTargetIndex())->GetNormalized();
  }

 private:
  static std::unique_ptr<ZAudioPlugin> product_;
};

std::unique_ptr<ZAudioPlugin> DefaultRackMacros::product_;

// The "ParameterName" of every link of every multiparameter as the built-in rack writes it.
std::vector<std::vector<std::string>> DocumentedLinkNames() {
  ZXMLItem rack;
  ZMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(kProductDefaultRackDocument.data()),
                static_cast<int64_t>(kProductDefaultRackDocument.size()));
  rack.LoadFromStream(stream);
  std::vector<std::vector<std::string>> names(std::size(kMacros));
  const ZXMLItem* section = rack.FindSubItem(ZString("MultiParameters"));
  for (size_t i = 0; section != nullptr && i < names.size(); ++i) {
    const ZXMLItem* element =
        section->FindSubItem(ZString::FromUtf8("MultiParameter" + std::to_string(i)));
    for (const ZXMLItem* link = element != nullptr ? element->FirstSubItem() : nullptr;
         link != nullptr; link = link->NextSibling())
      names[i].push_back(link->GetAttributeText(ZXMLKey("ParameterName"), ZString()).ToUtf8());
  }
  return names;
}

TEST_F(DefaultRackMacros, TheHostSeesThePublicOnesFirstInOrderAndNotTheMeters) {
  ASSERT_EQ(Product().MultiParameterList.size(), std::size(kMacros));
  // The public controls are all the host automates: the modules' entries stay reachable by name.
  EXPECT_EQ(Product().GetHostParameterCount(), kPublicMacros);
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kMacros)); ++i) {
    SCOPED_TRACE(i + 1);
    ZMultiParameter& macro = Macro(i);
    EXPECT_EQ(macro.Name.ToUtf8(), kMacros[i].name);
    EXPECT_EQ(macro.Group.ToUtf8(), kMacros[i].group);
    EXPECT_EQ(macro.IsMeterMode(), i >= kPublicMacros);
    const int32_t entry = Product().FindParameterIndexByObject(macro.GetValueParameter());
    if (i < kPublicMacros) {
      EXPECT_EQ(entry, i);
      const std::string group = kMacros[i].group;
      EXPECT_EQ(Product().GetHostParameterName(i, false).ToUtf8(),
                kMacros[i].name + (group.empty() ? "" : " (" + group + ")"));
    } else {
      EXPECT_GE(entry, kPublicMacros);
    }
  }
}

TEST_F(DefaultRackMacros, EachSectionLeadsWithItsSwitch) {
  std::string previous;
  for (int32_t i = 0; i < kPublicMacros; ++i) {
    const std::string group = kMacros[i].group;
    const bool leads = group != previous && group != "Global" && !group.empty();
    previous = group;
    if (leads) {
      EXPECT_EQ(Macro(i).GetMode(), ZMultiParameter::kModeSwitch) << kMacros[i].name;
    }
  }
  EXPECT_EQ(Macro(0).GetMode(), ZMultiParameter::kModeSwitch);
  EXPECT_EQ(Macro(4).GetMode(), ZMultiParameter::kModeSwitch);
}

TEST_F(DefaultRackMacros, EqMatchingOnSwitchesTheMatchingBypassOff) {
  ZParameter& bypass = Named("Matching - Bypass");
  Move(Macro(5), 1.0);
  EXPECT_EQ(bypass.GetNormalized(), 0.0);
  Move(Macro(5), 0.0);
  EXPECT_EQ(bypass.GetNormalized(), 1.0);
}

TEST_F(DefaultRackMacros, TheCompressorModeLeavesOneCompressorPerBank) {
  ZMultiParameter& mode = Macro(21);
  ASSERT_EQ(mode.GetMode(), ZMultiParameter::kModeBanks);
  ASSERT_EQ(mode.GetBankCount(), 3);
  for (int32_t bank = 0; bank < 3; ++bank) {
    Move(mode, bank / 2.0);
    for (int32_t k = 1; k <= 3; ++k) {
      const std::string name =
          "Order 1 - Compressor - SurgePress " + std::to_string(k) + " - Bypass";
      EXPECT_EQ(Named(name.c_str()).GetNormalized(), k == bank + 1 ? 0.0 : 1.0)
          << "bank " << bank << ", " << name;
    }
  }
}

TEST_F(DefaultRackMacros, TheCabinetModelPicksAProfilePerBank) {
  ZMultiParameter& model = Macro(85);
  ASSERT_EQ(model.GetMode(), ZMultiParameter::kModeBanks);
  ZParameter& profile = Named("Order 1 - Cabinet - Cabinet - Profile");
  const int32_t banks = model.GetBankCount();
  ASSERT_GE(banks, 2);
  for (int32_t bank = 0; bank < banks; ++bank) {
    Move(model, static_cast<double>(bank) / (banks - 1));
    EXPECT_EQ(profile.GetValueText().ToUtf8(), std::to_string(bank + 1)) << "bank " << bank;
  }
}

// The EQ section's and the amp's tone controls move the bands of their section's equaliser that
// their names promise: the band's type and frequency, read from the band's own parameters. The
// filters are off at their defaults and come on as soon as they move; the tone bands are on.
TEST_F(DefaultRackMacros, TheToneControlsShapeTheBandsTheirNamesPromise) {
  struct Band {
    int32_t macro;
    const char* module;
    int32_t band;
    const char* type;
    double hertz;
  };
  const Band kBands[] = {
      {93, "Order 1 - EQ", 1, "HighPass", 20.0},       {94, "Order 1 - EQ", 8, "LowPass", 20000.0},
      {95, "Order 1 - EQ", 2, "LowShelf", 80.0},       {96, "Order 1 - EQ", 3, "Peak", 250.0},
      {97, "Order 1 - EQ", 4, "Peak", 500.0},          {98, "Order 1 - EQ", 5, "Peak", 1000.0},
      {99, "Order 1 - EQ", 6, "Peak", 2000.0},         {100, "Order 1 - EQ", 7, "HighShelf", 5000.0},
      {50, "Order 1 - Amp - Equalizer 1", 1, "LowShelf", 50.0},
      {51, "Order 1 - Amp - Equalizer 1", 2, "Peak", 150.0},
      {52, "Order 1 - Amp - Equalizer 1", 3, "Peak", 400.0},
      {53, "Order 1 - Amp - Equalizer 1", 4, "Peak", 1000.0},
      {54, "Order 1 - Amp - Equalizer 1", 5, "HighShelf", 3000.0},
  };
  for (const Band& b : kBands) {
    ZMultiParameter& macro = Macro(b.macro);
    SCOPED_TRACE(kMacros[b.macro].name);
    const std::string band = std::string(b.module) + " - EQ " + std::to_string(b.band) + " - ";
    const auto member = [&](const char* word) -> ZParameter& {
      return Named((band + word + " " + std::to_string(b.band)).c_str());
    };
    const double initial = macro.Value.GetValue().GetDefault();
    Move(macro, initial);
    double type = -1.0;
    ASSERT_TRUE(member("Type").ReadNormalizedText(ZString::FromCString(b.type), type));
    EXPECT_EQ(member("Type").GetNormalized(), type);
    // The band frequencies span 20 Hz to 20 kHz evenly in log10.
    EXPECT_NEAR(member("Frequency").GetNormalized(), std::log10(b.hertz / 20.0) / 3.0, 1e-5);
    const bool filter = std::string(b.type).find("Pass") != std::string::npos;
    EXPECT_EQ(member("Enable").GetNormalized(), filter ? 0.0 : 1.0);
    if (!filter) {
      EXPECT_NEAR(member("Gain").GetNormalized(), 0.5, 1e-9) << "0 dB";
    }
    Move(macro, initial == 0.0 ? 0.05 : 0.95);
    EXPECT_EQ(member("Enable").GetNormalized(), 1.0);
    Move(macro, initial);
  }
}

TEST_F(DefaultRackMacros, TheOrderAtItsDefaultKeepsTheStoredOrder) {
  ZMultiParameter& order = Macro(10);
  ZParameter& list = Named("Order 1 - Order");
  Move(order, 0.0);
  EXPECT_EQ(list.GetNormalized(), 0.0);
  EXPECT_EQ(list.GetValueText().ToUtf8(),
            "Leveller > Amp > EQ > Cabinet > Compressor > Subwarden 1 > Gate > Autowah > Modulations");
  Move(order, order.Value.GetValue().GetDefault());
  EXPECT_EQ(ZItemOrder::ValueToIndex(list.GetNormalized()), 264066);
  EXPECT_EQ(list.GetValueText().ToUtf8(),
            "Gate > Compressor > Modulations > Amp > Cabinet > EQ > Subwarden 1 > Autowah > Leveller");
}

TEST_F(DefaultRackMacros, TheMetersReadTheirMeterParameters) {
  const struct {
    int32_t index;
    const char* meter;
  } cases[] = {{101, "AutoLevel - Meters - In dB"},
               {102, "Volume & Panorama 3 - Meters - Out dB"},
               {103, "Volume & Panorama 2 - Meters - Out dB"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meter);
    ZMultiParameter& meter = Macro(c.index);
    ZParameter& source = Named(c.meter);
    for (double level : {0.25, 0.75}) {
      source.SetNormalized(level);
      source.ApplyNow();
      meter.UpdateMeter();
      EXPECT_NEAR(meter.Value.Current(), level, 1e-9);
    }
  }
}

// Each control, swept over its range, moves every target it names; a link whose range is one
// point holds its target there instead (a band switched on, a band's frequency).
TEST_F(DefaultRackMacros, EveryLinkNamesItsTargetExactlyAndMovesIt) {
  const std::vector<std::vector<std::string>> documented = DocumentedLinkNames();
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kMacros)); ++i) {
    SCOPED_TRACE(std::to_string(i + 1) + " " + kMacros[i].name);
    ZMultiParameter& macro = Macro(i);
    const ZParameterLinkList& links = macro.GetLinks();
    ASSERT_GE(links.Count(), 1);
    ASSERT_EQ(static_cast<size_t>(links.Count()), documented[static_cast<size_t>(i)].size());
    for (int32_t j = 0; j < links.Count(); ++j)
      EXPECT_EQ(Product().GetParameterName(links[j]->GetTargetIndex()).ToUtf8(),
                documented[static_cast<size_t>(i)][static_cast<size_t>(j)]);
    if (macro.IsMeterMode()) continue;

    const bool banks = macro.GetMode() == ZMultiParameter::kModeBanks;
    const int32_t steps = banks ? macro.GetBankCount() - 1 : 2;
    std::vector<std::set<double>> seen(static_cast<size_t>(links.Count()));
    for (int32_t s = 0; s <= steps; ++s) {
      Move(macro, static_cast<double>(s) / steps);
      for (int32_t j = 0; j < links.Count(); ++j) seen[static_cast<size_t>(j)].insert(Target(*links[j]));
    }
    for (int32_t j = 0; j < links.Count(); ++j) {
      ZParameterLink& link = *links[j];
      SCOPED_TRACE(documented[static_cast<size_t>(i)][static_cast<size_t>(j)]);
      const double low = link.Value().GetValue().Get();
      const double high = link.MaxValue().GetValue().Get();
      if (!banks && low == high) {
        EXPECT_EQ(seen[static_cast<size_t>(j)].size(), 1u);
        EXPECT_NEAR(*seen[static_cast<size_t>(j)].begin(), low, 1e-6);
      } else {
        EXPECT_GE(seen[static_cast<size_t>(j)].size(), 2u) << "the target never moved";
      }
    }
  }
}

// A host recalls the public controls with a state, so each control's default must stand for the
// rack as tuned: sent at its default, a control leaves every target where the rack put it (a
// link that holds its target at one point sets what the rack leaves open). Runs first in its
// own product: the other tests move the controls.
TEST(DefaultRackMacroDefaults, EachDefaultLeavesTheTunedRackAsItIs) {
  std::unique_ptr<ZAudioPlugin> created = CreatePlugin(producttest::Context());
  created->Initialize();
  for (size_t i = 0; i < created->MultiParameterList.size(); ++i) {
    auto& macro = dynamic_cast<ZMultiParameter&>(*created->MultiParameterList[i]);
    if (macro.IsMeterMode()) continue;
    SCOPED_TRACE(std::to_string(i + 1) + " " + macro.Name.ToUtf8());
    const ZParameterLinkList& links = macro.GetLinks();
    std::vector<double> before;
    for (int32_t j = 0; j < links.Count(); ++j)
      before.push_back(created->GetHostEntryParameter(links[j]->GetTargetIndex())->GetNormalized());
    macro.Value.Assign(macro.Value.GetValue().GetDefault());
    macro.PropagateValue(false, true);
    for (int32_t j = 0; j < links.Count(); ++j) {
      const bool holds = macro.GetMode() != ZMultiParameter::kModeBanks &&
                         links[j]->Value().GetValue().Get() == links[j]->MaxValue().GetValue().Get();
      if (holds) continue;
      EXPECT_NEAR(created->GetHostEntryParameter(links[j]->GetTargetIndex())->GetNormalized(),
                  before[static_cast<size_t>(j)], 1e-4)
          << created->GetParameterName(links[j]->GetTargetIndex()).ToUtf8();
    }
  }
  created->Uninitialize();
}

// A control shows its default as a text that reads back as the same value, and it starts there.
TEST_F(DefaultRackMacros, EveryDefaultValueTextReadsBack) {
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kMacros)); ++i) {
    SCOPED_TRACE(std::to_string(i + 1) + " " + kMacros[i].name);
    ZMultiParameter& macro = Macro(i);
    if (macro.IsMeterMode()) continue;
    const double value = macro.Value.GetValue().GetDefault();
    const ZString text = macro.ValueToText(value);
    EXPECT_GT(text.Length(), 0);
    // Texts carry a few digits: the value read back lands within a hundredth of the range.
    EXPECT_NEAR(macro.TextToValue(text), value, 0.01) << text.ToUtf8();
  }
}

// The configuration's preset categories list the controls of their sections.
TEST_F(DefaultRackMacros, ThePresetCategoriesListTheirSections) {
  const std::map<std::string, std::vector<std::string>> sections = {
      {"gate", {"Gate"}},
      {"compressor", {"Compressor"}},
      {"sub", {"Sub"}},
      {"leveller", {"Leveller"}},
      {"modulation", {"Modulation"}},
      {"autowah", {"Autowah"}},
      {"amp", {"Amp", "Bass", "Mid", "Treble", "Parallel"}},
      {"EQ", {"EQ"}},
      {"cab", {"Cabinet"}},
  };
  // The EQ category keeps its switch; the others leave their section's switch out.
  const ZSettingsObject& settings = dynamic_cast<CustomPlugin&>(Product()).GetSettings();
  ASSERT_EQ(settings.CategoryNames.size(), sections.size() + 1);
  for (size_t c = 1; c < settings.CategoryNames.size(); ++c) {
    const std::string category = settings.CategoryNames[c].ToUtf8();
    SCOPED_TRACE(category);
    const std::vector<std::string>& groups = sections.at(category);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < kPublicMacros; ++i) {
      const bool member = std::find(groups.begin(), groups.end(), kMacros[i].group) != groups.end();
      const bool sectionSwitch = kMacros[i].group == groups.front() &&
                                 (i == 0 || kMacros[i - 1].group != groups.front());
      if (member && (!sectionSwitch || category == "EQ")) expected.push_back(i);
    }
    EXPECT_EQ(settings.CategoryMultiParameters[c - 1], expected);
  }
}

}  // namespace
