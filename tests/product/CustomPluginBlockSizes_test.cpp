// The product's output does not depend on how the host cuts the audio into blocks: a bass line
// in blocks of 17, 64, 511, 512 and of random lengths stays within -100 dB (of the output's
// peak) of one pass in blocks of 4096. Offline, so that nothing waits for the clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tests/product/ZProductTestDocuments.h"

namespace {

constexpr int32_t kOnePass = 4096;
constexpr size_t kLength = 48000;
// Random block lengths, 1 to kOnePass samples.
constexpr int32_t kRagged = 0;

// A plucked E, then an A half a second later, over a little noise.
std::vector<float> BassLine() {
  std::mt19937 generator(5);
  std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
  std::vector<float> line(kLength);
  for (size_t i = 0; i < kLength; ++i) {
    const double t = static_cast<double>(i % 24000) / 48000.0;
    const double f = i >= 24000 ? 55.0 : 41.2;
    double sum = 0.0;
    for (int h = 1; h <= 8; ++h)
      sum += std::sin(2.0 * std::numbers::pi * f * h * t) / (h * h * 0.5 + 0.5);
    line[i] = static_cast<float>(0.25 * (1.0 - std::exp(-t / 0.002)) * std::exp(-t / 0.4) * sum) +
              noise(generator);
  }
  return line;
}

// The left output of a fresh product over the line on both channels.
std::vector<float> Render(const std::vector<float>& line, int32_t block) {
  const auto product = producttest::StartProduct();
  product->SetSampleRate(48000.0);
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
  std::vector<float> left;
  for (size_t at = 0; at < line.size();) {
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
    at += n;
  }
  product->Uninitialize();
  return left;
}

TEST(CustomPluginBlockSizes, EveryCutOfTheAudioGivesTheOnePassOutput) {
  const std::vector<float> line = BassLine();
  const std::vector<float> reference = Render(line, kOnePass);
  float peak = 0.0f;
  for (float sample : reference) peak = std::max(peak, std::fabs(sample));
  ASSERT_GT(peak, 0.01f);
  for (const int32_t block : {17, 64, 511, 512, kRagged}) {
    SCOPED_TRACE(block == kRagged ? std::string("random lengths") : std::to_string(block));
    const std::vector<float> out = Render(line, block);
    ASSERT_EQ(out.size(), reference.size());
    size_t worst = 0;
    for (size_t i = 0; i < out.size(); ++i)
      if (std::fabs(out[i] - reference[i]) > std::fabs(out[worst] - reference[worst])) worst = i;
    EXPECT_LE(std::fabs(out[worst] - reference[worst]), peak * 1e-5f) << "at sample " << worst;
  }
}

}  // namespace
