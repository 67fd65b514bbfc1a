#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/containers/ZAudioPluginMB.h"
#include "tests/plugin/containers/ZMultibandFixture.h"
#include "tests/plugin/containers/ZStoredDocuments.h"

namespace {

using namespace containertest;

std::string MBText(ZXMLItem& item, const char* key) {
  return item.GetAttributeText(ZXMLKey(ZString::FromCString(key)), ZString("<none>")).ToUtf8();
}

void MBSet(ZXMLItem& item, const char* key, const ZVariant& value) {
  item.SetAttribute(ZXMLKey(ZString::FromCString(key)), value);
}

TEST(ZAudioPluginMBStore, ADefaultContainerWritesItsNonDefaultKeysAndThreeBandElements) {
  MultibandRig rig;
  auto document = StoredState(rig.mb, "MB");
  EXPECT_EQ(MBText(*document, "CrossoverMode"), "24 dB/oct");
  EXPECT_EQ(MBText(*document, "CrossoverType"), "Analog");
  EXPECT_EQ(MBText(*document, "DryWetAffectsInputGain"), "1");
  EXPECT_EQ(MBText(*document, "MBDryWetAffectsOutputGain"), "1");
  EXPECT_EQ(MBText(*document, "Link"), "0");
  EXPECT_EQ(MBText(*document, "BandCount"), "3");
  EXPECT_TRUE(Has(*document, "Limit0"));
  EXPECT_TRUE(Has(*document, "Limit1"));
  EXPECT_FALSE(Has(*document, "Limit2"));
  EXPECT_FALSE(Has(*document, "InputGain"));
  EXPECT_FALSE(Has(*document, "DryWetAffectsInputPan"));
  for (const char* band : {"band0", "band1", "band2"})
    EXPECT_NE(document->FindSubItem(ZString::FromCString(band)), nullptr) << band;
  EXPECT_EQ(document->FindSubItem(ZString("band3")), nullptr);
  EXPECT_NE(document->FindSubItem(ZString("CrossoverAnalyzer2")), nullptr);
  rig.mb.BandCount = 1;
  EXPECT_FALSE(Has(*StoredState(rig.mb, "MB"), "BandCount"));
}

TEST(ZAudioPluginMBStore, ARoundTripRestoresEverySettingAndIsByteIdentical) {
  MultibandRig rig;
  ZAudioPluginMB& mb = rig.mb;
  mb.CrossoverTypeParameter.GetValue().SetIndex(ZAudioPluginMB::kHybrid);
  mb.CrossoverModeParameter.GetValue().SetIndex(6);
  mb.BandCount = 4;
  mb.BandGainParameters[3]->GetValue().Set(-4.5);
  mb.BandPanParameters[1]->GetValue().Set(0.25);
  mb.BandBypassParameters[2]->SetOn(true);
  mb.BandLimitParameters[2]->GetValue().Set(3.5);
  mb.InputGainParameter.GetValue().Set(3.0);
  mb.ToneParameter.GetValue().Set(-2.0);
  mb.Link = true;
  mb.FilterSideChain = false;
  rig.mb.Band(3).Drive.GetValue().Set(-7.0);
  mb.Analyzer.FFTSizePow = 14;
  mb.Analyzer.EnableWhenHidden = true;
  auto document = StoredState(mb, "MB");
  const std::vector<uint8_t> first = DocumentBytes(*document);

  MultibandRig other;
  LoadState(other.mb, *document);
  EXPECT_EQ(DocumentBytes(*document), first);
  EXPECT_EQ(other.mb.CrossoverTypeParameter.GetValue().GetIndex(), ZAudioPluginMB::kHybrid);
  EXPECT_EQ(other.mb.CrossoverModeParameter.GetValue().GetIndex(), 6);
  EXPECT_EQ(other.mb.BandCount, 4);
  EXPECT_DOUBLE_EQ(other.mb.BandGainParameters[3]->GetValue().Get(), -4.5);
  EXPECT_DOUBLE_EQ(other.mb.BandPanParameters[1]->GetValue().Get(), 0.25);
  EXPECT_TRUE(other.mb.BandBypassParameters[2]->IsOn());
  EXPECT_DOUBLE_EQ(other.mb.BandLimitParameters[2]->GetValue().Get(), 3.5);
  EXPECT_DOUBLE_EQ(other.mb.InputGainParameter.GetValue().Get(), 3.0);
  EXPECT_DOUBLE_EQ(other.mb.ToneParameter.GetValue().Get(), -2.0);
  EXPECT_TRUE(other.mb.Link);
  EXPECT_FALSE(other.mb.FilterSideChain);
  EXPECT_DOUBLE_EQ(other.mb.Band(3).Drive.GetValue().Get(), -7.0);
  EXPECT_EQ(other.mb.Analyzer.FFTSizePow, 14);
  EXPECT_TRUE(other.mb.Analyzer.EnableWhenHidden.load());
  EXPECT_EQ(DocumentBytes(*StoredState(other.mb, "MB")), first);
  // A document without the analyser's element leaves the analyser as it is.
  document->RemoveSubItems(ZString("CrossoverAnalyzer2"));
  LoadState(rig.mb, *document);
  EXPECT_EQ(rig.mb.Analyzer.FFTSizePow, 14);
}

TEST(ZAudioPluginMBStore, OlderCrossoverKeysChooseTheType) {
  const struct {
    const char* type;  // null: no "CrossoverType"
    bool linear, fixedQ, disabled, level;
    int32_t expected;
  } cases[] = {
      {"Disabled", false, false, false, false, ZAudioPluginMB::kParallel},
      {"Bogus", false, false, false, false, ZAudioPluginMB::kAnalog},
      {"", false, false, false, false, ZAudioPluginMB::kAnalog},
      {"Mid/Side", true, true, true, true, ZAudioPluginMB::kMidSide},
      {nullptr, true, true, false, false, ZAudioPluginMB::kHybrid},
      {nullptr, true, false, false, false, ZAudioPluginMB::kLinearPhase},
      {nullptr, true, true, true, false, ZAudioPluginMB::kParallel},
      {nullptr, true, false, false, true, ZAudioPluginMB::kLevel},
      {nullptr, false, false, false, false, ZAudioPluginMB::kAnalog},
  };
  for (const auto& c : cases) {
    MultibandRig rig;
    rig.mb.CrossoverTypeParameter.GetValue().SetIndex(ZAudioPluginMB::kSpectrum);
    ZXMLItem document(ZString("MB"));
    if (c.type != nullptr) MBSet(document, "CrossoverType", ZVariant(ZString::FromCString(c.type)));
    MBSet(document, "LinearPhaseCrossover", ZVariant(static_cast<int8_t>(c.linear)));
    MBSet(document, "LinearPhaseCrossoverFixedQ", ZVariant(static_cast<int8_t>(c.fixedQ)));
    MBSet(document, "CrossoverDisabled", ZVariant(static_cast<int8_t>(c.disabled)));
    MBSet(document, "CrossoverLevel", ZVariant(static_cast<int8_t>(c.level)));
    const std::vector<uint8_t> before = DocumentBytes(document);
    LoadState(rig.mb, document);
    EXPECT_EQ(rig.mb.CrossoverTypeParameter.GetValue().GetIndex(), c.expected)
        << (c.type != nullptr ? c.type : "(none)");
    // The document read is never changed.
    EXPECT_EQ(DocumentBytes(document), before);
  }
}

TEST(ZAudioPluginMBStore, LoadingBoundsTheBandCountAndDefaultsMissingFlags) {
  for (const auto& [stored, expected] : {std::pair{9, 6}, {0, 1}, {-2, 1}, {4, 4}}) {
    MultibandRig rig;
    ZXMLItem document(ZString("MB"));
    MBSet(document, "BandCount", ZVariant(stored));
    document.AddSubItem(ZString("band0"));
    LoadState(rig.mb, document);
    EXPECT_EQ(rig.mb.BandCount, expected) << stored;
    EXPECT_FALSE(rig.mb.DryWetAffectsInputGain);
    EXPECT_TRUE(rig.mb.DryWetAffectsInputPan);
    EXPECT_EQ(rig.mb.CrossoverModeParameter.GetValue().GetIndex(), 3);
  }
}

TEST(ZAudioPluginMBStore, ADocumentWithoutBandElementsLoadsOneBandFromTheContainerElement) {
  MultibandRig source;
  source.mb.Band(0).Drive.GetValue().Set(-3.0);
  ZXMLItem single(ZString("Single"));
  ZStoreContext storing = Storing(single);
  source.mb.Band(0).Store(storing);
  MultibandRig rig;
  LoadState(rig.mb, single);
  EXPECT_EQ(rig.mb.BandCount, 1);
  EXPECT_DOUBLE_EQ(rig.mb.Band(0).Drive.GetValue().Get(), -3.0);
}

TEST(ZAudioPluginMBStore, FixedBandsNeitherWriteNorReadBandKeys) {
  MultibandRig rig(6, 2, 1, 0x68 | ZAudioPluginMB::kFixedBands);
  rig.mb.BandGainParameters[0]->GetValue().Set(5.0);
  auto document = StoredState(rig.mb, "MB");
  for (const char* key : {"Link", "BandCount", "Limit0", "Gain0", "Pan0", "Mute0", "Bypass0"})
    EXPECT_FALSE(Has(*document, key)) << key;
  EXPECT_NE(document->FindSubItem(ZString("band5")), nullptr);
}

}  // namespace
