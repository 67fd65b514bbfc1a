#pragma once
// What the follower and envelope sections of a modulator set show in the editor: the meter
// source that keeps, per channel, a decaying level, a held peak and the largest value seen; the
// feed that hands a section's input level or output to a meter host; and the marker that puts a
// level in dB on a graph axis from -80 dB to 0 dB.
//
// Threads: feeding runs on the audio thread, attaching and detaching on the GUI thread while the
// editor builds or tears down its contents; a detached feed feeds nothing.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZFeedGate.h"
#include "core/ZString.h"
#include "modulation/ZMeterSource.h"

// A channel source whose channels decay and hold like a level meter's, on a dB or plain scale.
class ZModulatorMeterSource : public ZChannelMeterSource {
 public:
  // Where a level sits on the meter: 80 dB of travel (dB / 80 + 1), or the value itself.
  enum class Scale { kDecibel80, kPlain };

  ZModulatorMeterSource(int32_t channelCount, Scale scale);

  // Decay per sample of the squared level and the hold in samples of one channel.
  void SetBallistics(int32_t channel, double decayPerSample, int32_t holdSamples);
  // The channel's value over n samples: the maximum, the decaying level and the held peak
  // (renewed when the value exceeds it or the hold ran out).
  double UpdateChannel(int32_t channel, double value, int32_t n) override;
  double MapDisplay(double level) const override { return Position(level); }
  double MapHistory(double level) const override { return Position(level); }
  // The meter position of a level.
  double Position(double level) const;

 private:
  Scale scale_;
};

// What a meter host tells its feeds (the editor's meter host implements it).
class ZMeterHost {
 public:
  virtual ~ZMeterHost() = default;
  // Whether a meter of this source is shown or otherwise needs its values.
  virtual bool ShouldFeedMeter(const ZMeterSource& source) const = 0;
  // Takes the source over while the editor shows it.
  virtual void AddSource(std::unique_ptr<ZMeterSource> source) = 0;
};

// The feed of a section's output meter: a source without a control of its own.
class ZLFOMeterFeed {
 public:
  static constexpr int32_t kConstantChunk = 64;

  // Makes the source; the host takes it over at Attach.
  void Create(ZModulatorMeterSource::Scale scale);
  // [GUI thread] A detached feed makes a new source of its scale first: a host that freed the
  // last one (a closed editor) may attach it again.
  void Attach(ZMeterHost& host);
  // Returns once no feed uses the source, so the host may free it.
  void Detach() noexcept;
  bool IsAttached() const noexcept { return gate_.IsOpen(); }

  // [audio thread] Pass audio to the source while the host wants it.
  void FeedAudio(const float* const* channels, int32_t n, int32_t channelCount);
  // [audio thread] n samples of a constant on one channel, in chunks of at most 64 samples.
  void FeedConstant(int32_t channel, float value, int32_t n);

 private:
  // Inside a use of the gate.
  bool ShouldFeed() const;

  ZFeedGate gate_;
  std::unique_ptr<ZMeterSource> created_;
  ZMeterSource* source_ = nullptr;
  ZMeterHost* host_ = nullptr;
  ZModulatorMeterSource::Scale scale_ = ZModulatorMeterSource::Scale::kPlain;
  bool createdOnce_ = false;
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
