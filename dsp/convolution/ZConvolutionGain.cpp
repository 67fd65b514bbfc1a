#include "dsp/convolution/ZConvolutionGain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "core/ZException.h"
#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZIppBuffer.h"
#include "dsp/filters/ZLoudnessWeighting.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppComplex.h"
#include "platform/ipp/IppMemory.h"
#include "platform/ipp/IppVector.h"

namespace {

// -17 dB, a typical programme level.
constexpr double kMeasureNoiseLevel = 0.1412537544622754;

// Uniform white noise in [-1, 1) from a 48-bit linear congruential generator starting at 0, and
// its pink shaping (a refined Kellet filter); deterministic, so every load of a response
// measures the same gain.
void FillMeasureNoise(float* out, int32_t count, int32_t noiseType) {
  uint64_t s = 0;
  double b0 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0, b4 = 0.0, b5 = 0.0, b6 = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    s = (s * 25214903917ULL + 11ULL) & ((1ULL << 48) - 1);
    const double w = static_cast<double>(s >> 16) * 4.656612874161595e-10 - 1.0;
    if (noiseType != kConvolutionGainPinkNoise) {
      out[i] = static_cast<float>(w * kMeasureNoiseLevel);
      continue;
    }
    b0 = 0.99886 * b0 + 0.0555179 * w;
    b1 = 0.99332 * b1 + 0.0750759 * w;
    b2 = 0.969 * b2 + 0.153852 * w;
    b3 = 0.8665 * b3 + 0.3104856 * w;
    b4 = 0.55 * b4 + 0.5329522 * w;
    b5 = -0.7616 * b5 - 0.016898 * w;
    const double pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + 0.5362 * w;
    b6 = 0.115926 * w;
    out[i] = static_cast<float>(pink * kMeasureNoiseLevel);
  }
}

// K-weighted energy of the last m of d samples of x, with fresh filter states; `weighted` is
// scratch of d samples.
double WeightedEnergy(ZFilter (&weighting)[kLoudnessSectionCount], const float* x,
                      float* weighted, int32_t d, int32_t m) {
  ZFilterState states[kLoudnessSectionCount];
  VecProcessFloatAsDouble(weighting, states, kLoudnessSectionCount, x, weighted, d, true);
  double energy = 0.0;
  for (int32_t i = d - m; i < d; ++i) energy += static_cast<double>(weighted[i]) * weighted[i];
  return energy;
}

// The dry energy depends only on the measurement's rate, length and noise, not on the response:
// the last one is kept, so that loads of responses at one rate weight the noise once.
class DryEnergyMemo {
 public:
  template <class Measure>
  double Get(double sampleRate, int32_t length, int32_t m, int32_t noiseType,
             const Measure& measure) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!valid_ || rate_ != sampleRate || length_ != length || m_ != m || type_ != noiseType) {
      energy_ = measure();
      rate_ = sampleRate;
      length_ = length;
      m_ = m;
      type_ = noiseType;
      valid_ = true;
    }
    return energy_;
  }

 private:
  std::mutex mutex_;
  bool valid_ = false;
  double rate_ = 0.0;
  int32_t length_ = 0;
  int32_t m_ = 0;
  int32_t type_ = 0;
  double energy_ = 0.0;
};

DryEnergyMemo& TheDryEnergyMemo() {
  static DryEnergyMemo memo;
  return memo;
}

// The gain is a pure function of the rate, the noise and the response's samples: the results
// used last are kept with a copy of their response, since a set-up often rebuilds a response it
// built before (a load and its after-load set-up, a preset recalled again). Responses longer
// than kLongest are measured every time rather than copied.
class GainMemo {
 public:
  static constexpr int32_t kLongest = 1 << 18;

  bool Find(double sampleRate, const float* ir, int32_t irLength, int32_t noiseType,
            double& gain) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (Entry& entry : entries_) {
      if (entry.rate == sampleRate && entry.type == noiseType &&
          entry.ir.size() == static_cast<size_t>(irLength) &&
          std::memcmp(entry.ir.data(), ir, sizeof(float) * entry.ir.size()) == 0) {
        entry.used = ++uses_;
        gain = entry.gain;
        return true;
      }
    }
    return false;
  }

  void Keep(double sampleRate, const float* ir, int32_t irLength, int32_t noiseType,
            double gain) {
    if (irLength > kLongest) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    Entry& entry = *std::min_element(entries_.begin(), entries_.end(),
                                     [](const Entry& a, const Entry& b) { return a.used < b.used; });
    entry.used = ++uses_;
    entry.rate = sampleRate;
    entry.type = noiseType;
    entry.ir.assign(ir, ir + irLength);
    entry.gain = gain;
  }

 private:
  struct Entry {
    double rate = 0.0;
    int32_t type = -1;
    std::vector<float> ir;
    double gain = 1.0;
    uint64_t used = 0;
  };
  std::mutex mutex_;
  std::array<Entry, 4> entries_;
  uint64_t uses_ = 0;
};

GainMemo& TheGainMemo() {
  static GainMemo memo;
  return memo;
}

double MeasureGain(double sampleRate, const float* ir, int32_t irLength, int32_t noiseType) {
  const auto second = static_cast<int32_t>(std::min(sampleRate, 1073741824.0));
  int64_t d = irLength + static_cast<int64_t>(3.0 * second);
  if (d >= 3) {
    int64_t p = 1;
    while (p < d) p <<= 1;
    d = p;
  }
  if (d > (int64_t{1} << ipp::kMaxFFTOrder))
    throw ZException("", "Impulse response is too long to process.", ZException::kGeneral);
  const auto length = static_cast<int32_t>(d);
  // After the response has rung in: the circular convolution wraps into the front only.
  const int32_t m = std::max(second, irLength);

  // Two transform-length buffers: the response's, while it holds no response yet and again once
  // its spectrum has been multiplied in, is the weighting's scratch.
  ipp::AlignedArray<float> noise, response;
  try {
    noise.Resize(length);
    response.Resize(length);
  } catch (const std::bad_alloc&) {
    ZIppBuffer::ThrowOutOfMemory();
  }
  FillMeasureNoise(noise.Data(), length, noiseType);
  ZFilter weighting[kLoudnessSectionCount];
  SetupLoudnessWeighting(weighting, sampleRate);
  const double dry = TheDryEnergyMemo().Get(sampleRate, length, m, noiseType, [&] {
    return WeightedEnergy(weighting, noise.Data(), response.Data(), length, m);
  });

  ipp::Copy(ir, response.Data(), irLength);
  std::fill(response.Data() + irLength, response.Data() + length, 0.0f);
  ZFFT fft;
  fft.SetSize(length);
  fft.Forward(noise.Data());
  fft.Forward(response.Data());
  float* a = noise.Data();
  const float* b = response.Data();
  // Perm form: the real bins 0 and N/2 first, then complex pairs.
  a[0] *= b[0];
  if (length > 1) a[1] *= b[1];
  ipp::MulComplex(a + 2, b + 2, a + 2, (length - 2) / 2);
  fft.Inverse(a);
  const double wet = WeightedEnergy(weighting, a, response.Data(), length, m);
  return std::sqrt(wet) > 1e-10 ? std::sqrt(dry) / std::sqrt(wet) : 1.0;
}

}  // namespace

double MeasureConvolutionGain(double sampleRate, const float* ir, int32_t irLength,
                              int32_t noiseType) {
  if (!(sampleRate > 0.0) || ir == nullptr || irLength <= 0) return 1.0;
  double gain = 1.0;
  if (TheGainMemo().Find(sampleRate, ir, irLength, noiseType, gain)) return gain;
  gain = MeasureGain(sampleRate, ir, irLength, noiseType);
  TheGainMemo().Keep(sampleRate, ir, irLength, noiseType, gain);
  return gain;
}
