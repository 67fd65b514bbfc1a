#pragma once
// What the meters measure: a meter source cuts its input into blocks of the host's samples per
// pixel, keeps a level, a held peak and a maximum for the whole and for each channel, and
// appends one value per block to the history ring that the time graph shows.
// ZChannelMeterSource keeps one detector per channel; ZGainReductionSource is fed with gain
// factors (1 = no reduction) and keeps reduction factors r = 1 / gain.
//
// Threads: Setup runs while processing is stopped (the host prepares under the owner's lock).
// Feeding runs on the audio thread and writes the detector values as relaxed atomics, which the
// GUI thread reads without a lock; a display may read a level and a peak from different blocks.
// The history rings change shape only on the GUI thread under the source's ring lock; the audio
// thread only tries that lock and skips a history value while the GUI holds it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLockable.h"
#include "core/ZString.h"

struct ZStoreContext;

// What a host tells its sources and what they tell it back; the meter host implements it.
class ZMeterSourceOwner {
 public:
  std::atomic<int32_t> samplesPerPixel{0};
  // "TimeGraphStatic": the curve stays where it was drawn and a write position sweeps across.
  std::atomic<bool> sweepMode{true};
  // The history map's range in dB (negative).
  std::atomic<int32_t> decibelRange{-40};
  // Written by the sources' CopyHistory in sweep mode.
  std::atomic<int32_t> sweepPosition{0};

 protected:
  ZMeterSourceOwner() = default;
  ~ZMeterSourceOwner() = default;
};

// One ring of history values, oldest first from the write position on.
class ZMeterHistoryRing {
 public:
  int32_t Length() const noexcept { return static_cast<int32_t>(values_.size()); }
  int32_t Position() const noexcept { return position_; }
  const std::vector<float>& Values() const noexcept { return values_; }

  // Sweep keeps the layout and moves the write position inside; scrolling keeps the newest
  // values. New places take fill. Length 0 frees the storage.
  void Resize(int32_t length, bool sweep, float fill);
  // Rotates so that the value at the write position lands at p (time order kept); p at or
  // beyond the length frees the ring. Negative p changes nothing.
  void SetPosition(int32_t p);
  void Fill(float value) noexcept;
  void Free() noexcept;
  // [audio thread] Writes at the position and advances.
  void Push(float value) noexcept;

 private:
  std::vector<float> values_;
  int32_t position_ = 0;
};

struct ZMeterDetector {
  static constexpr double kDefaultDecay = 0.99610136947011749;  // e^(-1/256)

  void SetTiming(double c, int32_t hold) noexcept;
  void Reset(double restValue) noexcept;
  // A value over n samples: the peak renewed when the value exceeds it or the hold ran out,
  // and the maximum raised to it.
  void HoldPeak(double value, int32_t n) noexcept;

  std::atomic<double> meanSquare{0.0};
  double rise = 1.0 - kDefaultDecay;
  double decay = kDefaultDecay;
  std::atomic<double> peak{0.0};
  std::atomic<int32_t> holdCounter{0};
  int32_t holdLength = 256;
  std::atomic<double> maximum{0.0};
  ZMeterHistoryRing history;
};

class ZMeterSource {
 public:
  // Longest block one FeedChannel call keeps per channel; longer blocks are metered up to it.
  static constexpr int32_t kFeedReserve = 8192;

  ZMeterSource(int32_t shownChannels, int32_t secondCount, float restValue);
  ZMeterSource(const ZMeterSource&) = delete;
  ZMeterSource& operator=(const ZMeterSource&) = delete;
  virtual ~ZMeterSource();

  virtual bool HasSettings(const ZStoreContext& context) const;
  virtual void StoreSettings(const ZStoreContext& context);
  virtual void Setup(int32_t channels, double rate);
  virtual void Reset();
  virtual void ClearHistory();
  virtual void SetHistoryPosition(int32_t position);
  // [audio thread] One channel of a block; the last channel's call meters the block.
  virtual void FeedChannel(int32_t channel, const float* data, int32_t count);
  // [audio thread] The block cutter: one history value per samples-per-pixel samples. Null
  // channels (or no channel array) stand for the rest value.
  virtual void ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount);
  virtual ZString FormatValue(double value, bool decibels) const;
  virtual void ResizeHistory(int32_t length);
  // The display map of bar meters and the history map of the time graph.
  virtual double MapDisplay(double x) const { return x; }
  virtual double MapHistory(double x) const { return x; }
  virtual double Level() const;
  virtual double Peak() const;
  virtual double TextValue() const { return Peak(); }
  virtual bool AllowsMenuItems() const { return true; }
  virtual double Maximum() const;
  // [GUI thread] The ring into values; returns the position to unroll the curve from.
  virtual int32_t CopyHistory(std::vector<float>& values);
  virtual double ChannelLevel(int32_t channel) const;
  virtual double ChannelPeak(int32_t channel) const;
  virtual double ChannelTextValue(int32_t channel) const { return ChannelPeak(channel); }
  virtual double ChannelMaximum(int32_t channel) const;
  // The summary's value of a block; returns what it stored.
  virtual double SetLevel(double x);

  void SetOwner(ZMeterSourceOwner* owner) noexcept { owner_ = owner; }
  ZMeterSourceOwner* GetOwner() const noexcept { return owner_; }
  int32_t GetShownChannels() const noexcept { return shownChannels_; }
  int32_t GetSecondCount() const noexcept { return secondCount_; }
  float GetRestValue() const noexcept { return restValue_; }
  int32_t GetChannelCount() const noexcept { return channelCount_; }
  double GetSampleRate() const noexcept { return sampleRate_; }
  // Samples collected towards the next history value.
  int32_t GetFill() const noexcept { return fill_; }
  // Blocks handed to ProcessBlock so far.
  int64_t GetFeedCount() const noexcept { return feeds_.load(std::memory_order_relaxed); }
  const ZMeterDetector& Summary() const noexcept { return summary_; }

 protected:
  // [audio thread] A piece of count samples of the current block (channels as in
  // ProcessBlock), then the block's end after n samples in all.
  virtual void ProcessChannels(const float* const* channels, int32_t count,
                               int32_t channelCount);
  virtual void FinishBlock(int32_t n);
  // [audio thread] The history value of the finished block.
  virtual void AfterBlock();

  int32_t SamplesPerPixel() const noexcept;
  bool SweepMode() const noexcept;
  // e^(-10 / rate), or 0 for a rate whose tenth is (almost) 0.
  static double DecayOfRate(double rate) noexcept;
  // The channel's data, or null.
  static const float* ChannelData(const float* const* channels, int32_t channel) noexcept;

  // [GUI thread, under the ring lock] Tells the audio side whether the summary ring has room.
  void NoteHistoryShape() noexcept;

  ZMeterDetector summary_;
  // Guards the rings' shape against the GUI thread; the audio thread only tries it.
  ZCriticalSection ringLock_;

 private:
  ZMeterSourceOwner* owner_ = nullptr;
  int32_t shownChannels_;
  int32_t secondCount_;
  float restValue_;
  int32_t channelCount_ = 0;
  double sampleRate_ = 0.0;
  // FeedChannel's copies, reserved at Setup, with the count each channel got this round.
  std::vector<std::vector<float>> copies_;
  std::vector<const float*> readPointers_;
  std::vector<int32_t> fedCounts_;
  int32_t fill_ = 0;
  std::atomic<bool> restartFill_{false};
  std::atomic<bool> hasHistory_{false};
  std::atomic<int64_t> feeds_{0};
};

// One detector per channel; a block's channel value is its largest magnitude.
class ZChannelMeterSource : public ZMeterSource {
 public:
  ZChannelMeterSource(int32_t shownChannels, int32_t secondCount, float restValue);

  void Setup(int32_t channels, double rate) override;
  void Reset() override;
  void ClearHistory() override;
  void SetHistoryPosition(int32_t position) override;
  double Peak() const override;
  double ChannelLevel(int32_t channel) const override;
  double ChannelPeak(int32_t channel) const override;
  double ChannelMaximum(int32_t channel) const override;

  virtual float ChannelBlockValue(const float* data, int32_t count) const;
  // The channel's block value v over n samples; returns the value kept.
  virtual double UpdateChannel(int32_t channel, double value, int32_t n);

  const ZMeterDetector& Channel(int32_t channel) const { return *detectors_[Index(channel)]; }
  int32_t DetectorCount() const noexcept { return static_cast<int32_t>(detectors_.size()); }

 protected:
  void ProcessChannels(const float* const* channels, int32_t count,
                       int32_t channelCount) override;
  void FinishBlock(int32_t n) override;
  // How two block values of a channel combine (the largest; the smallest for gains).
  virtual float Combine(float a, float b) const;
  ZMeterDetector& Detector(int32_t channel) { return *detectors_[Index(channel)]; }
  bool HasDetector(int32_t channel) const noexcept {
    return channel >= 0 && channel < DetectorCount();
  }
  void ResizeDetectors(int32_t count);

 private:
  size_t Index(int32_t channel) const noexcept { return static_cast<size_t>(channel); }

  std::vector<std::unique_ptr<ZMeterDetector>> detectors_;
  // The current block's value so far per channel, and whether it has one.
  std::vector<float> pending_;
  std::vector<uint8_t> pendingSet_;
  int32_t pendingChannels_ = 0;
};

// Fed with gain factors; the detectors hold reduction factors, the getters give gains back.
class ZGainReductionSource : public ZChannelMeterSource {
 public:
  ZGainReductionSource(int32_t shownChannels, int32_t secondCount, float restValue);

  // 1 at no reduction, 0 at -20 dB.
  double MapDisplay(double x) const override;
  // 0 dB at 1, the host's dB range at 0.
  double MapHistory(double x) const override;
  double Level() const override;
  double Peak() const override;
  double Maximum() const override;
  double ChannelLevel(int32_t channel) const override;
  double ChannelPeak(int32_t channel) const override;
  double ChannelMaximum(int32_t channel) const override;
  double SetLevel(double x) override;
  float ChannelBlockValue(const float* data, int32_t count) const override;
  double UpdateChannel(int32_t channel, double gain, int32_t n) override;

  // A reduction factor as a gain: 1 / clamp(r, 1, 1e10).
  static double GainOfFactor(double factor) noexcept;

 protected:
  float Combine(float a, float b) const override;
};
