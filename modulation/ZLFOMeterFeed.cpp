#include "modulation/ZLFOMeterFeed.h"

#include <algorithm>
#include <array>
#include <cmath>

ZModulatorMeterSource::ZModulatorMeterSource(int32_t channelCount, Scale scale)
    : ZChannelMeterSource(channelCount, 1, 0.0f), scale_(scale) {
  ResizeDetectors(channelCount);
}

void ZModulatorMeterSource::SetBallistics(int32_t channel, double decayPerSample,
                                          int32_t holdSamples) {
  if (!HasDetector(channel)) return;
  Detector(channel).SetTiming(decayPerSample, holdSamples);
}

double ZModulatorMeterSource::UpdateChannel(int32_t channel, double x, int32_t n) {
  if (!HasDetector(channel)) return x;
  constexpr std::memory_order relaxed = std::memory_order_relaxed;
  ZMeterDetector& c = Detector(channel);
  c.meanSquare.store(std::max(x * x, c.meanSquare.load(relaxed) * std::pow(c.decay, n)), relaxed);
  c.HoldPeak(x, n);
  return x;
}

double ZModulatorMeterSource::Position(double level) const {
  if (scale_ == Scale::kPlain) return level;
  // ln(a) x 20 / ln(10) / 80 + 1: the level in dB over an 80 dB travel.
  return std::log(std::max(level, 1e-20)) * 0.10857362047581297 + 1.0;
}

void ZLFOMeterFeed::Create(ZModulatorMeterSource::Scale scale) {
  scale_ = scale;
  createdOnce_ = true;
  created_ = std::make_unique<ZModulatorMeterSource>(2, scale);
  source_ = created_.get();
}

void ZLFOMeterFeed::Attach(ZMeterHost& host) {
  if (gate_.IsOpen() || !createdOnce_) return;
  if (created_ == nullptr) Create(scale_);
  host_ = &host;
  host.AddSource(std::move(created_));
  gate_.Open();
}

void ZLFOMeterFeed::Detach() noexcept {
  gate_.Close();
  // The host owns and frees the source.
  source_ = nullptr;
  host_ = nullptr;
}

bool ZLFOMeterFeed::ShouldFeed() const {
  return source_ != nullptr && host_->ShouldFeedMeter(*source_);
}

void ZLFOMeterFeed::FeedAudio(const float* const* channels, int32_t n, int32_t channelCount) {
  const ZFeedGate::Use use(gate_);
  if (use && ShouldFeed()) source_->ProcessBlock(channels, n, channelCount);
}

void ZLFOMeterFeed::FeedConstant(int32_t channel, float value, int32_t n) {
  if (n <= 0 || channel < 0 || channel >= kConstantChunk) return;
  const ZFeedGate::Use use(gate_);
  if (!use || !ShouldFeed()) return;
  std::array<float, kConstantChunk> buffer;
  buffer.fill(value);
  // The earlier channels stand for the rest value; the constant goes to the channel asked for.
  std::array<const float*, kConstantChunk> channels{};
  channels[static_cast<size_t>(channel)] = buffer.data();
  for (int32_t done = 0; done < n; done += kConstantChunk) {
    const int32_t chunk = std::min(kConstantChunk, n - done);
    source_->ProcessBlock(channels.data(), chunk, channel + 1);
  }
}
