// The cabinet's profile slots and smoothing settings in their stored form.

#include "dsp/cabinet/ZCabinetProfileSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "io/audio/ZSampleBuffer.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/core/ZCaught.h"
#include "tests/values/ZStoreContexts.h"

namespace {

constexpr int32_t kProfilePoints = ZCabinetProfile::kTableSize;

// An item whose value is the compressed FLAC stream of the given curves (linear values).
void PutProfileStream(ZXMLItem& item, const std::vector<std::vector<float>>& channels) {
  ZSampleBuffer buffer;
  buffer.Prepare(static_cast<int32_t>(channels.size()), 48000.0,
                 static_cast<int32_t>(channels[0].size()), false);
  buffer.SetBitDepth(24);
  for (size_t c = 0; c < channels.size(); ++c)
    std::copy(channels[c].begin(), channels[c].end(), buffer.GetChannel(static_cast<int32_t>(c)));
  ZMemoryStream stream;
  buffer.SaveFLAC(stream);
  item.SetValueBytes(stream.GetData(), stream.GetSize(), true);
}

ZCabinetProfile LoadedProfile(ZXMLItem& item) {
  ZCabinetProfile profile;
  profile.Serialize(ZCabinetProfileSettings(), LoadingPlain(item));
  return profile;
}

TEST(ZCabinetProfile, EncodedCurvesComeBackWithTheirPeakAtZeroDecibels) {
  ZCabinetProfile profile;
  for (int32_t i = 0; i < kProfilePoints; ++i) {
    profile.Tables[0][i] = static_cast<float>(-20.0 + 10.0 * std::sin(i / 500.0));
    profile.Tables[1][i] = static_cast<float>(5.0 + 2.0 * std::cos(i / 300.0));
  }
  profile.Encode();
  ZXMLItem item(ZString("P1"));
  profile.Serialize(ZCabinetProfileSettings(), Storing(item));
  ASSERT_TRUE(Has(item, "log"));
  const ZCabinetProfile loaded = LoadedProfile(item);
  const float top = *std::max_element(profile.Tables[0].begin(), profile.Tables[0].end());
  for (int32_t i = 0; i < kProfilePoints; i += 13) {
    ASSERT_NEAR(loaded.Tables[0][i], profile.Tables[0][i] - top, 1e-3) << i;
    ASSERT_NEAR(loaded.Tables[1][i], profile.Tables[1][i], 1e-3) << i;
  }
  EXPECT_EQ(loaded.RawData, profile.RawData);
}

TEST(ZCabinetProfile, OlderFormIsMappedFromLinearBinsAndReencoded) {
  // A magnitude that rises by 1/1000 dB per bin of a 16384-point FFT at 48 kHz (as 10^(dB/20)).
  std::vector<std::vector<float>> curves(2, std::vector<float>(kProfilePoints));
  for (int32_t b = 0; b < kProfilePoints; ++b) {
    curves[0][b] = static_cast<float>(std::pow(10.0, (b * 0.001 - 10.0) / 20.0));
    curves[1][b] = 0.5f;
  }
  ZXMLItem item(ZString("P2"));
  PutProfileStream(item, curves);
  const ZCabinetProfile loaded = LoadedProfile(item);
  for (int32_t i = 0; i < kProfilePoints; i += 97) {
    const double f = 20.0 * std::pow(1000.0, i / 8191.0);
    const double bin = std::min(f, 23999.0) * 16384.0 / 48000.0;
    ASSERT_NEAR(loaded.Tables[0][i], bin * 0.001 - 10.0, 2e-3) << i;
    ASSERT_NEAR(loaded.Tables[1][i], -20.0 * std::log10(0.5), 1e-3) << i;
  }
  // Stored again, it is in the current form and reads back as mapped.
  ZXMLItem stored(ZString("P2"));
  ZCabinetProfile copy = loaded;
  copy.Serialize(ZCabinetProfileSettings(), Storing(stored));
  ASSERT_TRUE(Has(stored, "log"));
  const ZCabinetProfile again = LoadedProfile(stored);
  const float top = *std::max_element(loaded.Tables[0].begin(), loaded.Tables[0].end());
  for (int32_t i = 0; i < kProfilePoints; i += 97)
    ASSERT_NEAR(again.Tables[0][i], loaded.Tables[0][i] - top, 1e-3) << i;
}

TEST(ZCabinetProfile, EmptyAndShortStreamsLoad) {
  const ZCabinetProfile defaults;
  ZXMLItem empty(ZString("P1"));
  EXPECT_EQ(LoadedProfile(empty).Tables, defaults.Tables);

  // A short stream is read as far as it goes; the curves continue at their last point.
  ZXMLItem shortStream(ZString("P1"));
  std::vector<std::vector<float>> curves(2, std::vector<float>(100, 0.1f));
  curves[0][99] = 0.01f;
  PutProfileStream(shortStream, curves);
  shortStream.SetAttribute(ZXMLKey("log"), ZVariant(static_cast<int8_t>(1)));
  const ZCabinetProfile padded = LoadedProfile(shortStream);
  EXPECT_NEAR(padded.Tables[0][0], -20.0f, 1e-3f);
  EXPECT_NEAR(padded.Tables[0][99], -40.0f, 1e-3f);
  EXPECT_NEAR(padded.Tables[0][8191], -40.0f, 1e-3f);
  EXPECT_NEAR(padded.Tables[1][8191], 20.0f, 1e-3f);
}

TEST(ZCabinetProfile, UnusableStreamsAreRefusedAndChangeNothing) {
  ZXMLItem mono(ZString("P1"));
  PutProfileStream(mono, {std::vector<float>(kProfilePoints, 0.5f)});
  ZXMLItem garbage(ZString("P1"));
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  garbage.SetValueBytes(bytes, sizeof bytes, true);
  ZXMLItem tooLong(ZString("P1"));
  PutProfileStream(tooLong, std::vector<std::vector<float>>(2, std::vector<float>(kProfilePoints + 1)));
  ZXMLItem bomb(ZString("P1"));
  const std::vector<uint8_t> zeros(int64_t{8} << 20, 0);
  bomb.SetValueBytes(zeros.data(), static_cast<int64_t>(zeros.size()), true);
  const struct {
    ZXMLItem* item;
    const char* message;
  } cases[] = {{&mono, "Not enough channels in the profile."},
               {&garbage, "Could not load FLAC file."},
               {&tooLong, "Could not load FLAC file."},
               {&bomb, "The stored value is larger than 71168 bytes."}};
  for (const auto& c : cases) {
    ZCabinetProfile profile;
    std::fill(profile.Tables[0].begin(), profile.Tables[0].end(), -7.0f);
    profile.RawData = {9, 9};
    const ZCabinetProfile before = profile;
    c.item->SetAttribute(ZXMLKey("log"), ZVariant(static_cast<int8_t>(1)));
    EXPECT_EQ(Caught([&] { profile.Serialize(ZCabinetProfileSettings(), LoadingPlain(*c.item)); })
                  .GetMessage(),
              ZString::FromCString(c.message));
    EXPECT_EQ(profile.Tables, before.Tables) << c.message;
    EXPECT_EQ(profile.RawData, before.RawData) << c.message;
  }
}

TEST(ZCabinetProfile, AProfileBombCostsNoMoreThanAGenuineProfile) {
  if (!ZPeakAllocation::Available()) GTEST_SKIP() << "measuring needs a sanitizer runtime";
  // The largest genuine stream: noise, which FLAC cannot shrink.
  std::vector<std::vector<float>> noise(2, std::vector<float>(kProfilePoints));
  uint32_t state = 1;
  for (auto& channel : noise)
    for (float& x : channel) {
      state = state * 1664525u + 1013904223u;
      x = 0.5f + static_cast<float>(state >> 8) / 33554432.0f;
    }
  ZXMLItem genuine(ZString("P1"));
  PutProfileStream(genuine, noise);
  genuine.SetAttribute(ZXMLKey("log"), ZVariant(static_cast<int8_t>(1)));
  ZXMLItem bomb(ZString("P1"));
  const std::vector<uint8_t> zeros(int64_t{8} << 20, 0);
  bomb.SetValueBytes(zeros.data(), static_cast<int64_t>(zeros.size()), true);
  const auto peakOf = [](ZXMLItem& item) {
    ZCabinetProfile profile;
    const ZPeakAllocation peak;
    try {
      profile.Serialize(ZCabinetProfileSettings(), LoadingPlain(item));
    } catch (const ZException&) {
    }
    return peak.Peak();
  };
  const int64_t genuinePeak = peakOf(genuine);
  EXPECT_LT(peakOf(bomb), 2 * genuinePeak) << genuinePeak;
}

TEST(ZCabinetProfileSet, StoresFilledSlotsOnlyAndLoadsThemBack) {
  ZCabinetProfileSet set;
  set.Profiles[0] = std::make_unique<ZCabinetProfile>();
  std::fill(set.Profiles[0]->Tables[0].begin(), set.Profiles[0]->Tables[0].end(), -3.0f);
  set.Profiles[0]->Encode();
  set.Profiles[2] = std::make_unique<ZCabinetProfile>();
  set.Profiles[2]->Encode();
  set.MinSmoothness = 0.25;
  set.SmoothnessEnvelope.SetLine(0.5, 0.75);
  ZXMLItem item(ZString("Profile"));
  set.Store(Storing(item));
  EXPECT_NE(item.FindSubItem(ZString("P1")), nullptr);
  EXPECT_NE(item.FindSubItem(ZString("P3")), nullptr);
  EXPECT_EQ(item.FindSubItem(ZString("P2")), nullptr);
  EXPECT_EQ(item.FindSubItem(ZString("P01")), nullptr);
  ASSERT_TRUE(Has(item, "MinSmoothness"));
  ASSERT_NE(item.FindSubItem(ZString("SmoothnessEnv")), nullptr);

  ZCabinetProfileSet loaded;
  loaded.Profiles[5] = std::make_unique<ZCabinetProfile>();  // emptied by the load
  loaded.Store(LoadingPlain(item));
  for (int32_t k = 0; k < ZCabinetProfileSet::kSlots; ++k)
    EXPECT_EQ(loaded.Profiles[k] != nullptr, k == 0 || k == 2) << k;
  EXPECT_EQ(loaded.Profiles[0]->RawData, set.Profiles[0]->RawData);
  EXPECT_EQ(loaded.Profiles[2]->RawData, set.Profiles[2]->RawData);
  EXPECT_EQ(loaded.Profiles[0]->Tables[1].size(), 8192u);
  EXPECT_EQ(loaded.Profiles[0]->Tables[2][100], -20.0f);
  EXPECT_EQ(loaded.Profiles[0]->Tables[3][8191], 10.0f);
  EXPECT_DOUBLE_EQ(loaded.MinSmoothness, 0.25);
  EXPECT_NEAR(loaded.SmoothnessEnvelope.ValueAt(loaded.SmoothnessEnvelope.MinX), 0.5, 1e-9);
}

TEST(ZCabinetProfileSet, ARefusedSlotKeepsItsProfileAndIsReported) {
  ZCabinetProfileSet source;
  for (int32_t k : {0, 1}) {
    source.Profiles[k] = std::make_unique<ZCabinetProfile>();
    source.Profiles[k]->Encode();
  }
  ZXMLItem item(ZString("Profile"));
  source.Store(Storing(item));
  const uint8_t bytes[] = {1, 2, 3};
  item.FindSubItem(ZString("P2"))->SetValueBytes(bytes, sizeof bytes, true);
  item.AddSubItem(ZString("P3"))->SetValueBytes(bytes, sizeof bytes, true);

  ZCabinetProfileSet loaded;
  loaded.Profiles[1] = std::make_unique<ZCabinetProfile>();
  std::fill(loaded.Profiles[1]->Tables[0].begin(), loaded.Profiles[1]->Tables[0].end(), -5.0f);
  const ZCabinetProfile* kept = loaded.Profiles[1].get();
  ZCabinetProfileSet::SlotRead read = loaded.ReadProfiles(item);
  ASSERT_EQ(read.problems.size(), 2u);
  EXPECT_EQ(read.problems[0], ZString("Cabinet profile P2 was not loaded: Could not load FLAC file."));
  loaded.Store(LoadingPlain(item), &read);
  EXPECT_NE(loaded.Profiles[0], nullptr);
  EXPECT_EQ(loaded.Profiles[1].get(), kept);
  EXPECT_EQ(loaded.Profiles[1]->Tables[0][10], -5.0f);
  EXPECT_EQ(loaded.Profiles[2], nullptr);  // refused, and it held nothing before
}

TEST(ZCabinetProfileSet, MissingItemsLoadTheirDefaults) {
  ZCabinetProfileSet set;
  set.MinSmoothness = 3.0;
  set.SmoothnessEnvelope.SetLine(0.2, 0.2);
  ZXMLItem empty(ZString("Profile"));
  set.Store(LoadingPlain(empty));
  EXPECT_DOUBLE_EQ(set.MinSmoothness, 1.0);
  const ZEnvelope& envelope = set.SmoothnessEnvelope;
  EXPECT_NEAR(envelope.ValueAt(envelope.MinX), 1.0, 1e-9);
  EXPECT_NEAR(envelope.ValueAt(envelope.MaxX), 0.0, 1e-9);
  EXPECT_EQ(empty.FirstSubItem(), nullptr);  // the document read stays as it was

  ZCabinetProfileSet stored;
  ZXMLItem item(ZString("Profile"));
  stored.Store(Storing(item));
  EXPECT_FALSE(Has(item, "MinSmoothness"));
  EXPECT_EQ(item.FindSubItem(ZString("P1")), nullptr);
}

}  // namespace
