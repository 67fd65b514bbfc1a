#pragma once
// What the follower and envelope sections of a modulator set show in the editor: the meter
// source that keeps, per channel, a decaying level, a held peak and the largest value seen; the
// feed that hands a section's input level or output to a meter host; and the marker that puts a
// level in dB on a graph axis from -80 dB to 0 dB.
//
// Threads: feeding runs on the audio thread, attaching and detaching on the GUI thread while the
// editor builds or tears down its contents; a detached feed feeds nothing.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"

class ZMeterSource {
 public:
  // Where a level sits on the meter: 80 dB of travel (dB / 80 + 1), or the value itself.
  enum class Scale { kDecibel80, kPlain };

  struct Channel {
    double squaredLevel = 0.0;
    // Applied once per sample to the squared level.
    double decay = 1.0;
    double heldPeak = 0.0;
    int64_t holdCounter = 0;
    int64_t holdLength = 0;
    double maximumPeak = 0.0;
  };

  ZMeterSource(int32_t channelCount, Scale scale);

  int32_t GetChannelCount() const noexcept { return static_cast<int32_t>(channels_.size()); }
  const Channel& GetChannel(int32_t index) const { return channels_[static_cast<size_t>(index)]; }
  void SetBallistics(int32_t channel, double decayPerSample, int64_t holdSamples);

  // [audio thread] n samples of the value x on a channel: the maximum, the decaying level and
  // the held peak (renewed when x exceeds it or the hold ran out).
  void FeedValue(int32_t channel, double x, int32_t n);
  // [audio thread] Feeds the block peak of n samples as the channel's value; channels beyond
  // the source's are ignored.
  void FeedChannel(int32_t channel, const float* samples, int32_t n);
  void FeedAudio(const float* const* channels, int32_t n, int32_t channelCount);
  // Channel blocks fed so far.
  int64_t GetFeedCount() const noexcept { return feeds_; }

  // The meter position of a level.
  double Position(double level) const;

 private:
  std::vector<Channel> channels_;
  Scale scale_;
  int64_t feeds_ = 0;
};

// What a meter host tells its feeds (the editor's meters implement it).
class ZMeterHost {
 public:
  virtual ~ZMeterHost() = default;
  // Whether the meter of this source is shown or otherwise needs its values.
  virtual bool ShouldFeedMeter(const ZMeterSource& source) const = 0;
  // Takes the source over while the editor shows it.
  virtual void AddSource(std::unique_ptr<ZMeterSource> source) = 0;
};

// The feed of a section's output meter: a source without a control of its own.
class ZLFOMeterFeed {
 public:
  static constexpr int32_t kConstantChunk = 64;

  // Makes the source; the host takes it over at Attach.
  void Create(ZMeterSource::Scale scale);
  // [GUI thread]
  void Attach(ZMeterHost& host);
  void Detach() noexcept;
  bool IsAttached() const noexcept { return attached_.load(std::memory_order_acquire); }

  // [audio thread] Pass audio to the source while the host wants it.
  void FeedAudio(const float* const* channels, int32_t n, int32_t channelCount);
  // [audio thread] n samples of a constant, in chunks of at most 64 samples.
  void FeedConstant(int32_t channel, float value, int32_t n);

 private:
  bool ShouldFeed() const;

  std::atomic<bool> attached_{false};
  std::unique_ptr<ZMeterSource> created_;
  ZMeterSource* source_ = nullptr;
  ZMeterHost* host_ = nullptr;
};

// A level in dB marked on a graph axis from -80 dB (0) to 0 dB (1); no clamping, the graph
// clips. The marker reads the bound parameter's current value whenever it is drawn.
class ZLevelMarkerLayer {
 public:
  ZLevelMarkerLayer(const char* name, const std::atomic<double>* level)
      : name_(ZString::FromCString(name)), level_(level) {}

  static double PositionOfLevel(double decibels) { return decibels * 0.0125 + 1.0; }
  static double LevelOfPosition(double position) { return 80.0 * position - 80.0; }

  const ZString& GetName() const noexcept { return name_; }
  double GetLevel() const { return level_->load(std::memory_order_relaxed); }
  double GetPosition() const { return PositionOfLevel(GetLevel()); }

 private:
  ZString name_;
  const std::atomic<double>* level_;
};
