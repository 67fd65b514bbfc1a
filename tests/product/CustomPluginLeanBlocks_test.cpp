// The short path of a module's block gives the general path's bits: two products, one with
// every module on the general path, play the same bass line with the same macro moves in
// host blocks of several sizes and must agree in every sample, meter and block record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "plugin/containers/ZAudioPluginModuleHost.h"
#include "plugin/containers/ZModuleRecord.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

constexpr double kLeanRate = 48000.0;
constexpr int32_t kLeanMaxBlock = 512;

// Every module of the product's tree, the product first.
std::vector<ZAudioPlugin*> EveryPlugin(CustomPlugin& product) {
  std::vector<ZAudioPlugin*> plugins{&product};
  for (size_t next = 0; next < plugins.size(); ++next) {
    auto* rack = dynamic_cast<ZAudioPluginModuleHost*>(plugins[next]);
    if (rack == nullptr) continue;
    for (int32_t i = 0; i < rack->GetModuleCount(); ++i)
      plugins.push_back(rack->RecordAt(i).Plugin.get());
  }
  return plugins;
}

// Every module record's meters and every plug-in's block record, in tree order.
std::vector<double> BlockState(CustomPlugin& product) {
  std::vector<double> state;
  for (ZAudioPlugin* plugin : EveryPlugin(product)) {
    const ZTransportInfo& transport = plugin->GetTransport();
    state.insert(state.end(),
                 {static_cast<double>(transport.SamplePosition), transport.Position,
                  static_cast<double>(transport.Flags), plugin->PreviousBeatPosition,
                  static_cast<double>(plugin->PreviousBlockLength),
                  static_cast<double>(plugin->SubBlockPosition),
                  static_cast<double>(plugin->ModulatorBlockSize),
                  plugin->BypassFade.GetPosition()});
    auto* rack = dynamic_cast<ZAudioPluginModuleHost*>(plugin);
    if (rack == nullptr) continue;
    for (int32_t i = 0; i < rack->GetModuleCount(); ++i) {
      ZModuleRecord& record = rack->RecordAt(i);
      for (ZNumberParameter* meter :
           {&record.MeterIn, &record.MeterInDb, &record.MeterOut, &record.MeterOutDb})
        state.push_back(meter->GetValue().Get());
    }
  }
  return state;
}

// A product set up as a host sets it up, and what it played.
struct LeanRun {
  std::unique_ptr<CustomPlugin> product;
  std::vector<float> left;
  std::vector<float> right;
};

LeanRun StartLeanRun(bool lean) {
  LeanRun run{producttest::StartProduct(), {}, {}};
  CustomPlugin& product = *run.product;
  product.SetSampleRate(kLeanRate);
  product.HostMaxBlockSize = kLeanMaxBlock;
  product.SetChannelCount(2);
  product.Setup();
  for (ZAudioPlugin* plugin : EveryPlugin(product)) plugin->LeanBlocks = lean;
  return run;
}

// A decaying bass tone, different on the two channels.
float BassSample(int64_t at, int32_t channel) {
  const double t = static_cast<double>(at) / kLeanRate;
  return static_cast<float>(0.4 * std::exp(-3.0 * t) *
                            std::sin(2.0 * 3.141592653589793 * (55.0 + 20.0 * channel) * t));
}

// Plays samples frames in host blocks of the sizes given (repeated), moving the first macros
// between blocks as a host's automation does.
void Play(LeanRun& run, int64_t samples, const std::vector<int32_t>& sizes) {
  CustomPlugin& product = *run.product;
  const int32_t stride = product.GetChannelStride();
  std::vector<std::vector<float>> in(static_cast<size_t>(stride),
                                     std::vector<float>(kLeanMaxBlock, 0.0f));
  std::vector<std::vector<float>> out = in;
  std::vector<float*> inPointers, outPointers;
  for (int32_t c = 0; c < stride; ++c) {
    inPointers.push_back(in[static_cast<size_t>(c)].data());
    outPointers.push_back(out[static_cast<size_t>(c)].data());
  }
  const auto macros = std::min<size_t>(product.MultiParameterList.size(), 3);
  size_t block = 0;
  for (int64_t at = 0; at < samples; ++block) {
    const auto n =
        static_cast<int32_t>(std::min<int64_t>(samples - at, sizes[block % sizes.size()]));
    for (size_t m = 0; m < macros; ++m) {
      auto& macro = dynamic_cast<ZMultiParameter&>(*product.MultiParameterList[m]);
      macro.Value.Assign(0.5 + 0.45 * std::sin(0.07 * static_cast<double>(block) + m));
      macro.PropagateValue(false, true);
    }
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < n; ++i) in[static_cast<size_t>(c)][static_cast<size_t>(i)] =
          BassSample(at + i, c);
    ZTransportInfo info;
    info.SamplePosition = at;
    product.ProcessBlock(inPointers.data(), outPointers.data(), n, info);
    run.left.insert(run.left.end(), out[0].begin(), out[0].begin() + n);
    run.right.insert(run.right.end(), out[1].begin(), out[1].begin() + n);
    at += n;
  }
}

struct LeanCase {
  const char* name;
  std::vector<int32_t> sizes;
  int64_t samples;
};

class CustomPluginLeanBlocks : public ::testing::TestWithParam<LeanCase> {};

TEST_P(CustomPluginLeanBlocks, TheShortPathPlaysTheGeneralPathsBitsMetersAndState) {
  LeanRun lean = StartLeanRun(true);
  LeanRun general = StartLeanRun(false);
  ASSERT_NE(lean.product, nullptr);
  ASSERT_NE(general.product, nullptr);
  ASSERT_GT(lean.product->MultiParameterList.size(), 0u);
  const std::vector<ZAudioPlugin*> plugins = EveryPlugin(*lean.product);
  ASSERT_TRUE(std::any_of(plugins.begin(), plugins.end(),
                          [](const ZAudioPlugin* plugin) { return plugin->RunsLean(1); }))
      << "no plug-in takes the short path";
  Play(lean, GetParam().samples, GetParam().sizes);
  Play(general, GetParam().samples, GetParam().sizes);
  ASSERT_EQ(lean.left.size(), general.left.size());
  for (size_t i = 0; i < lean.left.size(); ++i) {
    ASSERT_EQ(lean.left[i], general.left[i]) << "sample " << i;
    ASSERT_EQ(lean.right[i], general.right[i]) << "sample " << i;
  }
  float peak = 0.0f;
  for (float sample : lean.left) peak = std::max(peak, std::fabs(sample));
  EXPECT_GT(peak, 0.01f);
  const std::vector<double> leanState = BlockState(*lean.product);
  const std::vector<double> generalState = BlockState(*general.product);
  ASSERT_EQ(leanState.size(), generalState.size());
  for (size_t i = 0; i < leanState.size(); ++i) EXPECT_EQ(leanState[i], generalState[i]) << i;
  lean.product->Uninitialize();
  general.product->Uninitialize();
}

INSTANTIATE_TEST_SUITE_P(
    HostBlocks, CustomPluginLeanBlocks,
    ::testing::Values(LeanCase{"One", {1}, 96}, LeanCase{"ThirtyTwo", {32}, 4096},
                      LeanCase{"FiveTwelve", {512}, 8192},
                      LeanCase{"Varying", {7, 512, 1, 0, 96, 33, 250}, 8192}),
    [](const ::testing::TestParamInfo<LeanCase>& info) { return std::string(info.param.name); });

}  // namespace
