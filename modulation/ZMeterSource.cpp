#include "modulation/ZMeterSource.h"

#include <algorithm>
#include <cmath>

#include "core/ZValueTexts.h"

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

}  // namespace

// ---- ZMeterHistoryRing ----

void ZMeterHistoryRing::Resize(int32_t length, bool sweep, float fill) {
  length = std::max(length, 0);
  const int32_t old = Length();
  if (length == old) return;
  if (length == 0) {
    Free();
    return;
  }
  if (sweep) {
    if (position_ >= length) position_ = 0;
    values_.resize(static_cast<size_t>(length), fill);
    return;
  }
  if (position_ > 0) {
    if (position_ < old) std::rotate(values_.begin(), values_.begin() + position_, values_.end());
    position_ = 0;
  }
  // Newest first, then grown or cut at the end (the oldest side), then back to oldest first.
  std::reverse(values_.begin(), values_.end());
  values_.resize(static_cast<size_t>(length), fill);
  std::reverse(values_.begin(), values_.end());
}

void ZMeterHistoryRing::SetPosition(int32_t p) {
  if (p < 0) return;
  const int32_t length = Length();
  if (length > 0) {
    if (p < length) {
      const int32_t shift = ((length - p + position_) % length + length) % length;
      std::rotate(values_.begin(), values_.begin() + shift, values_.end());
    } else {
      Free();
    }
  }
  position_ = p;
}

void ZMeterHistoryRing::Fill(float value) noexcept {
  if (values_.empty()) return;
  std::fill(values_.begin(), values_.end(), value);
  position_ = 0;
}

void ZMeterHistoryRing::Free() noexcept {
  std::vector<float>().swap(values_);
  position_ = 0;
}

void ZMeterHistoryRing::Push(float value) noexcept {
  const int32_t length = Length();
  if (length == 0) return;
  if (position_ < 0 || position_ >= length) position_ = 0;
  values_[static_cast<size_t>(position_)] = value;
  position_ = (position_ + 1) % length;
}

// ---- ZMeterDetector ----

void ZMeterDetector::SetTiming(double c, int32_t hold) noexcept {
  rise = 1.0 - c;
  decay = c;
  holdLength = hold;
}

void ZMeterDetector::Reset(double restValue) noexcept {
  meanSquare.store(0.0, kRelaxed);
  peak.store(0.0, kRelaxed);
  holdCounter.store(0, kRelaxed);
  maximum.store(restValue, kRelaxed);
}

void ZMeterDetector::HoldPeak(double value, int32_t n) noexcept {
  const int32_t held = holdCounter.load(kRelaxed) + n;
  if (value > peak.load(kRelaxed) || held >= holdLength) {
    peak.store(value, kRelaxed);
    holdCounter.store(0, kRelaxed);
  } else {
    holdCounter.store(held, kRelaxed);
  }
  maximum.store(std::max(maximum.load(kRelaxed), value), kRelaxed);
}

// ---- ZMeterSource ----

ZMeterSource::ZMeterSource(int32_t shownChannels, int32_t secondCount, float restValue)
    : shownChannels_(shownChannels), secondCount_(secondCount), restValue_(restValue) {}

ZMeterSource::~ZMeterSource() = default;

bool ZMeterSource::HasSettings(const ZStoreContext&) const { return false; }

void ZMeterSource::StoreSettings(const ZStoreContext&) {}

double ZMeterSource::DecayOfRate(double rate) noexcept {
  return std::fabs(0.1 * rate) >= 1e-10 ? std::exp(-10.0 / rate) : 0.0;
}

void ZMeterSource::Setup(int32_t channels, double rate) {
  channelCount_ = std::max(channels, 0);
  sampleRate_ = rate;
  summary_.SetTiming(DecayOfRate(rate), static_cast<int32_t>(2.0 * rate));
  {
    const ZLockGuard guard(ringLock_, true, true);
    if (summary_.history.Position() != 0) summary_.history.Free();
    NoteHistoryShape();
  }
  fill_ = 0;
  const size_t n = static_cast<size_t>(channelCount_);
  copies_.resize(n);
  for (std::vector<float>& copy : copies_) copy.resize(static_cast<size_t>(kFeedReserve));
  readPointers_.assign(n, nullptr);
  fedCounts_.assign(n, 0);
}

void ZMeterSource::Reset() { summary_.Reset(restValue_); }

void ZMeterSource::ClearHistory() {
  const ZLockGuard guard(ringLock_, true, true);
  summary_.history.Fill(restValue_);
}

void ZMeterSource::SetHistoryPosition(int32_t position) {
  const ZLockGuard guard(ringLock_, true, true);
  // The audio side owns the fill count; it starts the next value afresh at its next block.
  restartFill_.store(true, std::memory_order_release);
  summary_.history.SetPosition(position);
  NoteHistoryShape();
}

void ZMeterSource::FeedChannel(int32_t channel, const float* data, int32_t count) {
  if (channel < 0 || channel >= channelCount_) return;
  count = std::clamp(count, 0, kFeedReserve);
  const size_t c = static_cast<size_t>(channel);
  if (data != nullptr) {
    std::copy_n(data, count, copies_[c].data());
    readPointers_[c] = copies_[c].data();
    fedCounts_[c] = count;
  } else {
    readPointers_[c] = nullptr;
  }
  if (channel != channelCount_ - 1) return;
  // A channel fed fewer samples than the last one (or not at all this round) is silent for
  // the rest; it never shows an earlier block again.
  for (size_t i = 0; i + 1 < copies_.size(); ++i) {
    if (readPointers_[i] != nullptr && fedCounts_[i] < count)
      std::fill(copies_[i].begin() + fedCounts_[i], copies_[i].begin() + count, restValue_);
  }
  ProcessBlock(readPointers_.data(), count, channelCount_);
  std::fill(readPointers_.begin(), readPointers_.end(), nullptr);
  std::fill(fedCounts_.begin(), fedCounts_.end(), 0);
}

void ZMeterSource::ProcessBlock(const float* const* channels, int32_t count,
                                int32_t channelCount) {
  feeds_.fetch_add(1, kRelaxed);
  if (restartFill_.exchange(false, std::memory_order_acq_rel)) fill_ = 0;
  if (!hasHistory_.load(std::memory_order_acquire)) {
    ProcessChannels(channels, count, channelCount);
    FinishBlock(count);
    return;
  }
  const int32_t n = std::max(SamplesPerPixel(), 1);
  // The largest channel count seen once: pointers advance on the stack, never allocated.
  constexpr int32_t kPointers = 64;
  const float* pointers[kPointers];
  const int32_t used = std::clamp(channelCount, 0, kPointers);
  for (int32_t c = 0; c < used; ++c) pointers[c] = ChannelData(channels, c);
  fill_ = std::min(fill_, n - 1);
  while (count > 0) {
    const int32_t k = std::max(std::min(count, n - fill_), 1);
    ProcessChannels(pointers, k, used);
    fill_ += k;
    if (fill_ >= n) {
      FinishBlock(n);
      AfterBlock();
      fill_ = 0;
    }
    for (int32_t c = 0; c < used; ++c)
      if (pointers[c] != nullptr) pointers[c] += k;
    count -= k;
  }
}

void ZMeterSource::ProcessChannels(const float* const*, int32_t, int32_t) {}

void ZMeterSource::FinishBlock(int32_t) {}

void ZMeterSource::AfterBlock() {
  const float value = static_cast<float>(MapHistory(Level()));
  ZTryLockGuard guard(ringLock_, true);
  if (guard.Held()) summary_.history.Push(value);
}

ZString ZMeterSource::FormatValue(double value, bool decibels) const {
  return decibels ? FormatGainDb(value) : FormatGainDbValue(value);
}

void ZMeterSource::ResizeHistory(int32_t length) {
  const ZLockGuard guard(ringLock_, true, true);
  summary_.history.Resize(length, SweepMode(), restValue_);
  NoteHistoryShape();
}

void ZMeterSource::NoteHistoryShape() noexcept {
  hasHistory_.store(summary_.history.Length() > 0, std::memory_order_release);
}

double ZMeterSource::Level() const { return std::sqrt(summary_.meanSquare.load(kRelaxed)); }

double ZMeterSource::Peak() const { return summary_.peak.load(kRelaxed); }

double ZMeterSource::Maximum() const { return summary_.maximum.load(kRelaxed); }

int32_t ZMeterSource::CopyHistory(std::vector<float>& values) {
  const ZLockGuard guard(ringLock_, true, true);
  values.assign(summary_.history.Values().begin(), summary_.history.Values().end());
  const int32_t position = summary_.history.Position();
  if (!SweepMode()) return position;
  if (owner_ != nullptr) owner_->sweepPosition.store(position, kRelaxed);
  return 0;
}

double ZMeterSource::ChannelLevel(int32_t) const { return -1.0; }

double ZMeterSource::ChannelPeak(int32_t) const { return -1.0; }

double ZMeterSource::ChannelMaximum(int32_t) const { return -1.0; }

double ZMeterSource::SetLevel(double x) {
  summary_.meanSquare.store(x * x, kRelaxed);
  summary_.maximum.store(std::max(summary_.maximum.load(kRelaxed), x), kRelaxed);
  return x;
}

int32_t ZMeterSource::SamplesPerPixel() const noexcept {
  return owner_ != nullptr ? owner_->samplesPerPixel.load(kRelaxed) : 1;
}

bool ZMeterSource::SweepMode() const noexcept {
  return owner_ != nullptr && owner_->sweepMode.load(kRelaxed);
}

const float* ZMeterSource::ChannelData(const float* const* channels, int32_t channel) noexcept {
  return channels != nullptr ? channels[channel] : nullptr;
}

// ---- ZChannelMeterSource ----

ZChannelMeterSource::ZChannelMeterSource(int32_t shownChannels, int32_t secondCount,
                                         float restValue)
    : ZMeterSource(shownChannels, secondCount, restValue) {}

void ZChannelMeterSource::ResizeDetectors(int32_t count) {
  const size_t n = static_cast<size_t>(std::max(count, 0));
  while (detectors_.size() > n) detectors_.pop_back();
  while (detectors_.size() < n) detectors_.push_back(std::make_unique<ZMeterDetector>());
  pending_.assign(n, 0.0f);
  pendingSet_.assign(n, 0);
}

void ZChannelMeterSource::Setup(int32_t channels, double rate) {
  ZMeterSource::Setup(channels, rate);
  ResizeDetectors(GetChannelCount());
  const double c = DecayOfRate(rate);
  const ZLockGuard guard(ringLock_, true, true);
  for (const std::unique_ptr<ZMeterDetector>& d : detectors_) {
    d->SetTiming(c, static_cast<int32_t>(2.0 * rate));
    if (d->history.Position() != 0) d->history.Free();
  }
}

void ZChannelMeterSource::Reset() {
  ZMeterSource::Reset();
  for (const std::unique_ptr<ZMeterDetector>& d : detectors_) d->Reset(GetRestValue());
}

void ZChannelMeterSource::ClearHistory() {
  ZMeterSource::ClearHistory();
  const ZLockGuard guard(ringLock_, true, true);
  for (const std::unique_ptr<ZMeterDetector>& d : detectors_) d->history.Fill(GetRestValue());
}

void ZChannelMeterSource::SetHistoryPosition(int32_t position) {
  ZMeterSource::SetHistoryPosition(position);
  const ZLockGuard guard(ringLock_, true, true);
  for (const std::unique_ptr<ZMeterDetector>& d : detectors_) d->history.SetPosition(position);
}

float ZChannelMeterSource::ChannelBlockValue(const float* data, int32_t count) const {
  if (count <= 0) return 0.0f;
  if (data == nullptr) return GetRestValue();
  float m = 0.0f;
  for (int32_t i = 0; i < count; ++i) m = std::max(m, std::fabs(data[i]));
  return m;
}

float ZChannelMeterSource::Combine(float a, float b) const { return std::max(a, b); }

void ZChannelMeterSource::ProcessChannels(const float* const* channels, int32_t count,
                                          int32_t channelCount) {
  pendingChannels_ = std::min(channelCount, DetectorCount());
  for (int32_t c = 0; c < pendingChannels_; ++c) {
    const float v = ChannelBlockValue(ChannelData(channels, c), count);
    const size_t i = Index(c);
    pending_[i] = pendingSet_[i] != 0 ? Combine(pending_[i], v) : v;
    pendingSet_[i] = 1;
  }
}

void ZChannelMeterSource::FinishBlock(int32_t n) {
  if (pendingChannels_ <= 0) return;
  float combined = 0.0f;
  for (int32_t c = 0; c < pendingChannels_; ++c) {
    const size_t i = Index(c);
    const float v = pendingSet_[i] != 0 ? pending_[i] : GetRestValue();
    UpdateChannel(c, v, n);
    combined = c == 0 ? v : Combine(combined, v);
    pendingSet_[i] = 0;
  }
  SetLevel(combined);
}

double ZChannelMeterSource::UpdateChannel(int32_t channel, double value, int32_t) {
  if (!HasDetector(channel)) return value;
  ZMeterDetector& d = Detector(channel);
  d.meanSquare.store(value * value, kRelaxed);
  summary_.maximum.store(std::max(summary_.maximum.load(kRelaxed), value), kRelaxed);
  return value;
}

double ZChannelMeterSource::Peak() const {
  double m = 0.0;
  for (int32_t c = 0; c < DetectorCount(); ++c) m = std::max(m, ChannelPeak(c));
  return m;
}

double ZChannelMeterSource::ChannelLevel(int32_t channel) const {
  return HasDetector(channel) ? std::sqrt(Channel(channel).meanSquare.load(kRelaxed)) : -1.0;
}

double ZChannelMeterSource::ChannelPeak(int32_t channel) const {
  return HasDetector(channel) ? Channel(channel).peak.load(kRelaxed) : -1.0;
}

double ZChannelMeterSource::ChannelMaximum(int32_t channel) const {
  return HasDetector(channel) ? Channel(channel).maximum.load(kRelaxed) : -1.0;
}

// ---- ZGainReductionSource ----

ZGainReductionSource::ZGainReductionSource(int32_t shownChannels, int32_t secondCount,
                                           float restValue)
    : ZChannelMeterSource(shownChannels, secondCount, restValue) {}

double ZGainReductionSource::GainOfFactor(double factor) noexcept {
  return 1.0 / std::min(std::max(factor, 1.0), 1e10);
}

double ZGainReductionSource::MapDisplay(double x) const {
  return std::log10(std::max(x, 1e-20)) + 1.0;
}

double ZGainReductionSource::MapHistory(double x) const {
  const double range = GetOwner() != nullptr
                           ? GetOwner()->decibelRange.load(std::memory_order_relaxed)
                           : -40.0;
  return (-20.0 * std::log10(std::max(x, 1e-20)) + range) / range;
}

double ZGainReductionSource::Level() const { return GainOfFactor(ZMeterSource::Level()); }

double ZGainReductionSource::Peak() const {
  double m = 0.0;
  for (int32_t c = 0; c < DetectorCount(); ++c)
    m = std::max(m, Channel(c).peak.load(kRelaxed));
  return GainOfFactor(m);
}

double ZGainReductionSource::Maximum() const { return GainOfFactor(ZMeterSource::Maximum()); }

double ZGainReductionSource::ChannelLevel(int32_t channel) const {
  return HasDetector(channel) ? GainOfFactor(ZChannelMeterSource::ChannelLevel(channel)) : -1.0;
}

double ZGainReductionSource::ChannelPeak(int32_t channel) const {
  return HasDetector(channel) ? GainOfFactor(ZChannelMeterSource::ChannelPeak(channel)) : -1.0;
}

double ZGainReductionSource::ChannelMaximum(int32_t channel) const {
  return HasDetector(channel) ? GainOfFactor(ZChannelMeterSource::ChannelMaximum(channel))
                              : -1.0;
}

namespace {

// The reduction factor of a gain: gains within 1e-5 of 1 are no reduction, at most 100 dB.
double ReductionOfGain(double gain) noexcept {
  const double x = gain > 0.99999 ? 1.0 : gain;
  return 1.0 / std::max(std::min(x, 1.0), 1e-5);
}

}  // namespace

double ZGainReductionSource::SetLevel(double x) {
  const double r = ReductionOfGain(x);
  summary_.meanSquare.store(r * r, kRelaxed);
  summary_.maximum.store(std::max(summary_.maximum.load(kRelaxed), r), kRelaxed);
  return r;
}

float ZGainReductionSource::ChannelBlockValue(const float* data, int32_t count) const {
  if (count <= 0) return 0.0f;
  if (data == nullptr) return GetRestValue();
  return *std::min_element(data, data + count);
}

float ZGainReductionSource::Combine(float a, float b) const { return std::min(a, b); }

double ZGainReductionSource::UpdateChannel(int32_t channel, double gain, int32_t n) {
  if (!HasDetector(channel)) return gain;
  ZMeterDetector& d = Detector(channel);
  const double r = ReductionOfGain(gain);
  const double q = std::min(r, 100.0);
  // Instant attack, release by the decay per sample; the level stops at 40 dB of reduction.
  d.meanSquare.store(std::max(q * q, std::pow(d.decay, n) * d.meanSquare.load(kRelaxed)),
                     kRelaxed);
  d.HoldPeak(r, n);
  return r;
}
