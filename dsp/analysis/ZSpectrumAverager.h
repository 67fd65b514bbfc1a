#pragma once
// ZSpectrumAverager: what an analysis channel makes of its stream of spectra, one object per
// curve kind and resolution level. The spectra are magnitudes, or natural logarithms of them when
// the channel averages logarithmically; the averagers do not know which. Every buffer is sized by
// Setup, so Process and Output allocate nothing. Used under the channel's lock only.

#include <cstdint>
#include <memory>

#include "platform/ipp/IppMemory.h"

class ZSpectrumAverager {
 public:
  enum Kind : int32_t { MovingAverage = 0, LongTermAverage = 1, DecayingPeak = 2, Maximum = 3 };
  static constexpr int32_t kKindCount = 4;
  // What the kinds report before their first frame. Both are logarithms in either averaging
  // mode: ln(1e-10) in single precision for the averages, and a hold of nothing.
  static constexpr float kLogFloor = -23.025850296020508f;
  static constexpr float kEmptyHold = -400.0f;

  static std::unique_ptr<ZSpectrumAverager> Create(int32_t kind);

  virtual ~ZSpectrumAverager() = default;
  // count: frames of the moving average; fftSize: N (the spectra have N / 2 bins); frameRate in
  // frames per second. An unchanged size keeps what was averaged.
  virtual void Setup(int32_t count, int32_t fftSize, double frameRate) = 0;
  virtual void Reset() = 0;
  virtual void Process(const float* spectrum) = 0;
  virtual void Output(float* out) const = 0;
  // True until the first frame after a reset or a set-up that sized the bins: Output then
  // reports the empty value.
  virtual bool IsEmpty() const = 0;

  int32_t GetBinCount() const noexcept { return bins_.Size(); }

 protected:
  ZSpectrumAverager() = default;
  // Sizes the bins to h and fills them with value; false (and nothing done) when h is the size.
  bool Resize(int32_t h, float value);

  // The running sum or the held values.
  ipp::AlignedArray<float> bins_;
};

// The mean of the last n spectra (of those seen, until n were seen).
class ZSpectrumMovingAverage final : public ZSpectrumAverager {
 public:
  void Setup(int32_t count, int32_t fftSize, double frameRate) override;
  void Reset() override;
  void Process(const float* spectrum) override;
  void Output(float* out) const override;
  bool IsEmpty() const override { return filled_ < 1; }

  int32_t GetCount() const noexcept { return count_; }

 private:
  ipp::AlignedArray<float> history_;  // count rows of h bins
  int32_t count_ = 0;
  int32_t filled_ = 0;
  int32_t ring_ = 0;
};

// The mean of every spectrum since the last reset whose loudest bin reaches ln(1e-4).
class ZSpectrumLongTermAverage final : public ZSpectrumAverager {
 public:
  void Setup(int32_t count, int32_t fftSize, double frameRate) override;
  void Reset() override;
  void Process(const float* spectrum) override;
  void Output(float* out) const override;
  bool IsEmpty() const override { return frames_ < 1; }

 private:
  int32_t frames_ = 0;
};

// What the two peak holds share: the held values, kEmptyHold until the first frame.
class ZSpectrumHold : public ZSpectrumAverager {
 public:
  void Reset() override;
  void Output(float* out) const override;
  bool IsEmpty() const override { return empty_; }

 protected:
  // Sizes the held values for N and empties them when the size changes.
  void SetupHold(int32_t fftSize);
  // held = max(held, spectrum) per bin.
  void Hold(const float* spectrum);

 private:
  bool empty_ = true;
};

// The largest value per bin, falling by one unit per second.
class ZSpectrumDecayingPeak final : public ZSpectrumHold {
 public:
  void Setup(int32_t count, int32_t fftSize, double frameRate) override;
  void Process(const float* spectrum) override;

 private:
  float decay_ = 0.0f;
};

// The largest value per bin since the last reset.
class ZSpectrumMaximum final : public ZSpectrumHold {
 public:
  void Setup(int32_t count, int32_t fftSize, double frameRate) override;
  void Process(const float* spectrum) override;
};
