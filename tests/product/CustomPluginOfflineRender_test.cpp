// The product offline renders what its input and settings make, nothing else: how the host cuts
// the audio into blocks changes no more than -100 dB (of the output's peak) at 48 kHz and -120 dB
// at 176.4 and 192 kHz, and neither another instance, nor a pause between blocks (the deferred
// work done at once), nor a timer thread too busy to tick changes a sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/parameters/ZParameter.h"
#include "tests/modules/ZBusyTimerThread.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

constexpr int32_t kOnePass = 4096;
constexpr size_t kLength = 48000;
// Random block lengths, 1 to kOnePass samples.
constexpr int32_t kRagged = 0;

// A plucked E, then an A half a second later, over a little noise, length samples at rate.
std::vector<float> BassLine(double rate = 48000.0, size_t length = kLength) {
  std::mt19937 generator(5);
  std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
  std::vector<float> line(length);
  const auto half = static_cast<size_t>(rate / 2.0);
  for (size_t i = 0; i < length; ++i) {
    const double t = static_cast<double>(i % half) / rate;
    const double f = i >= half ? 55.0 : 41.2;
    double sum = 0.0;
    for (int h = 1; h <= 8; ++h)
      sum += std::sin(2.0 * std::numbers::pi * f * h * t) / (h * h * 0.5 + 0.5);
    line[i] = static_cast<float>(0.25 * (1.0 - std::exp(-t / 0.002)) * std::exp(-t / 0.4) * sum) +
              noise(generator);
  }
  return line;
}

// Every rack setting of the product at a knob position drawn from seed, as a user sets them.
void DrawSettings(ZAudioPluginBase& product, uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> knob(0.0, 1.0);
  for (int32_t i = 0; i < product.GetParameterEntryCount(); ++i) {
    ZParameter* parameter = product.GetParameterEntry(i).GetParameter();
    const double position = knob(generator);
    if (parameter == nullptr || !parameter->IsStored()) continue;
    parameter->SetNormalized(position);
    parameter->NotifyChanged(true, true, false);
  }
}

struct RenderOptions {
  int32_t block = kOnePass;
  double rate = 48000.0;
  // 0: the built-in rack's settings.
  uint32_t settings = 0;
  // The deferred work of the whole tree done after the first block, as a timer would in a pause.
  bool pause = false;
  // The library's timer thread ticks nothing during the render, as on a loaded machine.
  bool busyTimer = false;
};

// The left output of a fresh product over the line on both channels.
std::vector<float> Render(const std::vector<float>& line, const RenderOptions& options) {
  const auto product = producttest::StartProduct();
  if (options.settings != 0) DrawSettings(*product, options.settings);
  product->SetSampleRate(options.rate);
  product->HostMaxBlockSize = kOnePass;
  product->SetChannelCount(2);
  product->SetRunFlags(
      static_cast<uint8_t>(product->GetRunFlags() | ZAudioPluginBase::kRunOffline));
  product->Setup();
  const auto stride = static_cast<size_t>(product->GetChannelStride());
  std::vector<std::vector<float>> in(stride, std::vector<float>(kOnePass)), out = in;
  std::vector<float*> inPointers, outPointers;
  for (size_t c = 0; c < stride; ++c) {
    inPointers.push_back(in[c].data());
    outPointers.push_back(out[c].data());
  }
  std::mt19937 lengths(17);
  std::optional<moduletest::BusyTimerThread> busy;
  if (options.busyTimer) busy.emplace();
  std::vector<float> left;
  for (size_t at = 0; at < line.size();) {
    const int32_t block = options.block;
    const size_t wanted = block == kRagged ? 1 + lengths() % kOnePass : static_cast<size_t>(block);
    const size_t n = std::min(line.size() - at, wanted);
    for (size_t c = 0; c < 2; ++c)
      std::copy_n(line.begin() + static_cast<std::ptrdiff_t>(at), n, in[c].begin());
    ZTransportInfo transport;
    transport.SamplePosition = static_cast<int64_t>(at);
    transport.Tempo = 120.0;
    transport.Flags = ZTransportInfo::kPlaying;
    product->ProcessBlock(inPointers.data(), outPointers.data(), static_cast<int32_t>(n),
                          transport);
    left.insert(left.end(), out[0].begin(), out[0].begin() + static_cast<std::ptrdiff_t>(n));
    if (options.pause && at == 0) product->RunDeferredWork();
    at += n;
  }
  product->Uninitialize();
  return left;
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float sample : samples) peak = std::max(peak, std::fabs(sample));
  return peak;
}

// The largest difference of out from reference over out's length, and where it is.
std::pair<float, size_t> WorstDifference(const std::vector<float>& out,
                                         const std::vector<float>& reference) {
  size_t worst = 0;
  for (size_t i = 0; i < out.size(); ++i)
    if (std::fabs(out[i] - reference[i]) > std::fabs(out[worst] - reference[worst])) worst = i;
  return {out.empty() ? 0.0f : std::fabs(out[worst] - reference[worst]), worst};
}

TEST(CustomPluginOfflineRender, EveryCutOfTheAudioGivesTheOnePassOutput) {
  const std::vector<float> line = BassLine();
  const std::vector<float> reference = Render(line, {});
  const float peak = Peak(reference);
  ASSERT_GT(peak, 0.01f);
  // Blocks of one sample over the first quarter second only (the first onset and its decay).
  const std::vector<float> head(line.begin(), line.begin() + 12000);
  for (const int32_t block : {1, 17, 64, 511, 512, kRagged}) {
    SCOPED_TRACE(block == kRagged ? std::string("random lengths") : std::to_string(block));
    const std::vector<float> out = Render(block == 1 ? head : line, {.block = block});
    ASSERT_LE(out.size(), reference.size());
    const auto [difference, at] = WorstDifference(out, reference);
    EXPECT_LE(difference, peak * 1e-5f) << "at sample " << at;
  }
}

// The bass shelves and bells of the rack's equalisers lie close to DC at these rates, where a
// cascade's state once lost digits at every block.
TEST(CustomPluginOfflineRender, AtTheHighRatesEveryCutStaysWithin120dBOfTheOnePass) {
  for (const double rate : {176400.0, 192000.0}) {
    SCOPED_TRACE(rate);
    const std::vector<float> line = BassLine(rate, 24000);
    const std::vector<float> reference = Render(line, {.rate = rate});
    const float peak = Peak(reference);
    ASSERT_GT(peak, 0.01f);
    for (const int32_t block : {32, 100}) {
      SCOPED_TRACE(block);
      const auto [difference, at] = WorstDifference(Render(line, {.block = block, .rate = rate}),
                                                    reference);
      EXPECT_LE(difference, peak * 1e-6f) << "at sample " << at;
    }
  }
}

TEST(CustomPluginOfflineRender, AnotherInstanceAPauseOrABusyTimerChangesNoSample) {
  const std::vector<float> line = BassLine();
  for (const uint32_t settings : {1u, 2u}) {
    SCOPED_TRACE(settings);
    const std::vector<float> straight = Render(line, {.block = 512, .settings = settings});
    const std::vector<float> again = Render(line, {.block = 512, .settings = settings});
    const std::vector<float> paused =
        Render(line, {.block = 512, .settings = settings, .pause = true});
    const std::vector<float> busy =
        Render(line, {.block = 512, .settings = settings, .busyTimer = true});
    EXPECT_TRUE(again == straight);
    EXPECT_TRUE(paused == straight);
    EXPECT_TRUE(busy == straight);
  }
}

}  // namespace
