#include "modulation/ZMeterSource.h"

#include <algorithm>
#include <cmath>

ZMeterSource::ZMeterSource(int32_t channelCount, Scale scale)
    : channels_(static_cast<size_t>(std::max(channelCount, 0))), scale_(scale) {}

void ZMeterSource::SetBallistics(int32_t channel, double decayPerSample, int64_t holdSamples) {
  Channel& c = channels_[static_cast<size_t>(channel)];
  c.decay = decayPerSample;
  c.holdLength = holdSamples;
}

void ZMeterSource::FeedValue(int32_t channel, double x, int32_t n) {
  if (channel < 0 || channel >= GetChannelCount()) return;
  Channel& c = channels_[static_cast<size_t>(channel)];
  c.maximumPeak = std::max(c.maximumPeak, x);
  c.squaredLevel = std::max(x * x, c.squaredLevel * std::pow(c.decay, n));
  c.holdCounter += n;
  if (x > c.heldPeak || c.holdCounter >= c.holdLength) {
    c.heldPeak = x;
    c.holdCounter = 0;
  }
}

void ZMeterSource::FeedChannel(int32_t channel, const float* samples, int32_t n) {
  if (channel < 0 || channel >= GetChannelCount()) return;
  ++feeds_;
  float peak = 0.0f;
  for (int32_t s = 0; s < n; ++s) peak = std::max(peak, std::fabs(samples[s]));
  FeedValue(channel, peak, n);
}

void ZMeterSource::FeedAudio(const float* const* channels, int32_t n, int32_t channelCount) {
  for (int32_t i = 0; i < channelCount; ++i) FeedChannel(i, channels[i], n);
}

double ZMeterSource::Position(double level) const {
  if (scale_ == Scale::kPlain) return level;
  // ln(a) x 20 / ln(10) / 80 + 1: the level in dB over an 80 dB travel.
  return std::log(std::max(level, 1e-20)) * 0.10857362047581297 + 1.0;
}

void ZLFOMeterFeed::Create(ZMeterSource::Scale scale) {
  created_ = std::make_unique<ZMeterSource>(2, scale);
  source_ = created_.get();
}

void ZLFOMeterFeed::Attach(ZMeterHost& host) {
  if (created_ == nullptr) return;
  host_ = &host;
  host.AddSource(std::move(created_));
  attached_.store(true, std::memory_order_release);
}

void ZLFOMeterFeed::Detach() noexcept {
  attached_.store(false, std::memory_order_release);
  // The host owns and frees the source.
  source_ = nullptr;
  host_ = nullptr;
}

bool ZLFOMeterFeed::ShouldFeed() const {
  return IsAttached() && source_ != nullptr && host_->ShouldFeedMeter(*source_);
}

void ZLFOMeterFeed::FeedAudio(const float* const* channels, int32_t n, int32_t channelCount) {
  if (ShouldFeed()) source_->FeedAudio(channels, n, channelCount);
}

void ZLFOMeterFeed::FeedConstant(int32_t channel, float value, int32_t n) {
  if (n <= 0 || !ShouldFeed()) return;
  std::array<float, kConstantChunk> buffer;
  buffer.fill(value);
  for (int32_t done = 0; done < n; done += kConstantChunk) {
    const int32_t chunk = std::min(kConstantChunk, n - done);
    source_->FeedChannel(channel, buffer.data(), chunk);
  }
}
