#include "tools/lowdrift-render/ZDemoSignal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "io/audio/ZSampleBuffer.h"

namespace {

constexpr double kTempo = 120.0;  // beats per minute; one note per eighth
constexpr int kPattern[] = {33, 33, 45, 33, 36, 36, 48, 31,  // MIDI notes, two bars: 4 seconds
                            38, 38, 50, 38, 40, 28, 43, 45};
constexpr float kPeak = 0.5f;  // -6 dBFS

double NoteFrequency(int note) { return 440.0 * std::exp2((note - 69) / 12.0); }

// The step correction that takes the aliasing out of a naive sawtooth's jump (polyBLEP).
double Blep(double phase, double increment) {
  if (phase < increment) {
    const double t = phase / increment;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - increment) {
    const double t = (phase - 1.0) / increment;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// A two-pole state-variable low-pass (trapezoidal): g = tan(pi fc / fs), k = 1 / Q.
struct LowPass {
  double ic1 = 0.0;
  double ic2 = 0.0;

  double Process(double x, double g, double k) {
    const double v1 = (ic1 + g * (x - ic2)) / (1.0 + g * (g + k));
    const double v2 = ic2 + g * v1;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    return v2;
  }
};

}  // namespace

void ZMakeDemoSignal(ZSampleBuffer& buffer, double rate) {
  const int32_t noteLength = static_cast<int32_t>(std::lround(rate * 30.0 / kTempo));
  const auto notes = static_cast<int32_t>(std::size(kPattern));
  buffer.Allocate(2, noteLength * notes);
  buffer.SetSampleRate(rate);
  buffer.SetBitDepth(24);
  buffer.SetFloatSource(false);

  float* left = buffer.GetChannel(0);
  LowPass filter;
  double phase = 0.0;
  for (int32_t n = 0; n < notes; ++n) {
    const int note = kPattern[n];
    const double increment = NoteFrequency(note) / rate;
    // Every fourth note is accented: brighter and louder.
    const bool accent = n % 4 == 2;
    for (int32_t i = 0; i < noteLength; ++i) {
      const double t = i / rate;
      const double cutoff = 120.0 + (accent ? 2400.0 : 1200.0) * std::exp(-t / 0.08);
      const double g = std::tan(std::numbers::pi * std::min(cutoff, 0.45 * rate) / rate);
      const double saw = 2.0 * phase - 1.0 - Blep(phase, increment);
      phase += increment;
      phase -= std::floor(phase);
      // A short attack and release around each note, so the steps do not click.
      const double attack = std::min(1.0, t / 0.003);
      const double release = std::min(1.0, (noteLength - i) / (0.01 * rate));
      const double level = (accent ? 1.0 : 0.7) * attack * release * std::exp(-t / 0.35);
      left[n * noteLength + i] = static_cast<float>(level * filter.Process(saw, g, 1.0 / 4.0));
    }
  }
  std::copy_n(left, buffer.GetLength(), buffer.GetChannel(1));
  buffer.ComputePeak();
  buffer.Normalize(kPeak);
  // Normalize keeps the peak it scaled by.
  buffer.ComputePeak();
}
