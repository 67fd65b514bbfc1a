// The product behind its VST3 and its VST2 adapter: a setting that changes the rack's delay
// changes the product's figure, and the figure the host reads, in the block that takes it; the
// host is notified once, from the latency check (after a block read the figures) and never from
// inside a block, and the figure it holds is the delay an impulse takes through the product, in
// real time and offline.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "modulation/ZLFO.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/containers/ZAudioPluginModular.h"
#include "plugin/parameters/ZParameter.h"
#include "tests/product/ZAdaptedProduct.h"

namespace {

using producttest::AdaptedProduct;
using producttest::Format;

// A rack setting by its full name, as the editor's rack panels reach it.
ZParameter* FindSetting(ZAudioPluginBase& plugin, const char* name) {
  for (int32_t i = 0; i < plugin.GetParameterEntryCount(); ++i) {
    if (plugin.GetHostParameterName(i, true).ToUtf8() == name)
      return plugin.GetParameterEntry(i).GetParameter();
  }
  return nullptr;
}

// Blocks that must leave the host untold: a report from inside one would come from the audio
// thread (the adapter's timer is stopped, nothing else reports).
void ProcessQuietly(AdaptedProduct& product, int32_t blocks) {
  for (int32_t b = 0; b < blocks; ++b) {
    const int32_t before = product.LatencyNotifications();
    product.Process();
    ASSERT_EQ(product.LatencyNotifications(), before) << "a report from inside block " << b;
  }
}

// While blocks run, a check leaves reading the figures to the next block, which holds the
// processing lock anyway, and reports them at the check after it.
void CheckAcrossABlock(AdaptedProduct& product) {
  const int32_t before = product.LatencyNotifications();
  product.Interface().RunLatencyCheck();
  ASSERT_EQ(product.LatencyNotifications(), before) << "a report before a block read the figures";
  ProcessQuietly(product, 1);
  product.Interface().RunLatencyCheck();
}

// Where an impulse first leaves the product, after silence has emptied its delays.
int32_t MeasuredDelay(AdaptedProduct& product) {
  for (auto& channel : product.in) std::fill(channel.begin(), channel.end(), 0.0f);
  ProcessQuietly(product, 16);
  std::vector<float> left;
  for (int32_t b = 0; b < 8; ++b) {
    product.in[0][0] = product.in[1][0] = b == 0 ? 0.5f : 0.0f;
    product.Process();
    left.insert(left.end(), product.out[0].begin(), product.out[0].end());
  }
  float peak = 0.0f;
  for (float sample : left) peak = std::max(peak, std::fabs(sample));
  if (peak == 0.0f) return -1;
  size_t first = 0;
  while (first < left.size() && std::fabs(left[first]) <= peak * 1e-6f) ++first;
  return static_cast<int32_t>(first);
}

class CustomPluginLatency : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override { ZAudioPlugin::ZLFO::Install(); }
};

TEST_P(CustomPluginLatency, EachChangeReachesTheHostOnceFromTheCheckAndMatchesTheImpulse) {
  const auto product = producttest::CreateAdapted(GetParam());
  ZAudioPluginInterface& adapter = product->Interface();
  ZParameter* lookAhead =
      FindSetting(product->Plugin(), "Order 1 - Leveller - General - Look-ahead");
  ASSERT_NE(lookAhead, nullptr);
  ProcessQuietly(*product, 2);
  CheckAcrossABlock(*product);
  int32_t reported = product->HostLatency();
  EXPECT_EQ(reported, MeasuredDelay(*product));
  // The rack kept room for its modules' ceilings from its first routing: no move needs another.
  auto& rack = dynamic_cast<ZAudioPluginModular&>(product->Plugin());
  const int32_t serial = rack.RoutingSerial.load();

  for (const double value : {0.5, 1.0, 0.0}) {
    SCOPED_TRACE(value);
    const int32_t before = product->LatencyNotifications();
    // From the editor's thread, as a user moves it.
    lookAhead->SetNormalized(value);
    lookAhead->NotifyChanged(true, true, false);
    // The product's own figure moves in the block that takes the change, before any check.
    ProcessQuietly(*product, 1);
    const int32_t inForce = product->Plugin().ComputeLatency();
    EXPECT_NE(inForce, reported);
    EXPECT_EQ(product->HostLatency(), inForce);
    EXPECT_EQ(adapter.GetReportedLatency(), inForce);
    ProcessQuietly(*product, 3);
    // The figures reach the host once: a further tick finds nothing new to tell.
    CheckAcrossABlock(*product);
    adapter.RunLatencyCheck();
    EXPECT_EQ(product->LatencyNotifications(), before + 1);
    reported = product->HostLatency();
    EXPECT_EQ(reported, inForce);
    EXPECT_EQ(adapter.GetReportedLatency(), reported);
    EXPECT_EQ(reported, MeasuredDelay(*product));
    EXPECT_EQ(rack.RoutingSerial.load(), serial);
  }
}

// Whatever mode the host plays in (real time, set up offline, or set up for real time with its
// blocks marked offline, as a freewheeling export does) the figure it reads is the delay.
TEST_P(CustomPluginLatency, TheHostReadsTheImpulsesDelayInEveryMode) {
  enum Mode { kRealTime, kOffline, kMarkedOffline };
  for (const Mode mode : {kRealTime, kOffline, kMarkedOffline}) {
    SCOPED_TRACE(mode);
    const auto product = producttest::CreateAdapted(GetParam(), true, {.offline = mode == kOffline});
    if (mode == kMarkedOffline) product->MarkBlocks(true);
    ZParameter* lookAhead =
        FindSetting(product->Plugin(), "Order 1 - Leveller - General - Look-ahead");
    ASSERT_NE(lookAhead, nullptr);
    lookAhead->SetNormalized(0.5);
    lookAhead->NotifyChanged(true, true, false);
    // Offline a block reports what changed before it: the count of reports is not the point.
    for (int32_t b = 0; b < 3; ++b) {
      product->Process();
      product->Interface().RunLatencyCheck();
    }
    EXPECT_GT(product->HostLatency(), 0);
    EXPECT_EQ(product->HostLatency(), MeasuredDelay(*product));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CustomPluginLatency,
                         ::testing::Values(Format::kVST3, Format::kVST2), producttest::FormatName);

}  // namespace
