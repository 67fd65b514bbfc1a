#pragma once
// ZSpectrumAnalyzer: the analysis side of an equaliser module's spectrum analyser: its settings,
// the accumulators registered with it, and the capture feed that turns a block of channels into
// the one signal an accumulator averages. The display (curves, layers, sonogram, the controls
// that show it) belongs to the editor and is not part of this class; DisplayCount stands for the
// number of display controls it has attached.
//
// StoreSpectrumCurve is the stored form of a 1024-point analysis curve.

#include <atomic>
#include <cstdint>
#include <vector>

#include "modules/equalizer/ZSpectrumAccumulator.h"

class ZLockable;
struct ZStoreContext;

// Storing makes the item's value a zlib-compressed buffer of the 1024 curve values as
// little-endian 32-bit floats. Loading: 4096 bytes give the values; a shorter length of at least
// 4 bytes gives length/4 values re-interpolated linearly to 1024 points; a shorter (or missing)
// buffer leaves the curve as it was. A longer one is refused with ZException before it is
// inflated further, as is one holding a value that is not a finite number; the curve then stays
// as it was.
void StoreSpectrumCurve(float* curve, const ZStoreContext& context);

class ZSpectrumAnalyzer {
 public:
  enum ChannelMode : int32_t { kLeft = 0, kRight = 1, kMix = 2, kLeftAndRight = 3 };
  // Source option bits.
  static constexpr uint8_t kSideChainSourceOffered = 0x02;
  static constexpr uint8_t kInputSourceOffered = 0x04;
  static constexpr int32_t kDefaultFFTSize = 8192;

  ZSpectrumAnalyzer();
  ZSpectrumAnalyzer(const ZSpectrumAnalyzer&) = delete;
  ZSpectrumAnalyzer& operator=(const ZSpectrumAnalyzer&) = delete;

  // Registers an accumulator that Setup keeps at the analyser's rate; curve is the display curve
  // it belongs to (negative: all).
  void AddAccumulator(ZSpectrumAccumulator* accumulator, int32_t curve);
  // [set-up] The rate for every registered accumulator; reset forgets what they hold. Callers
  // hold the analyser's lock.
  void Setup(double sampleRate, bool reset);
  // [audio thread] One block into accumulator, by ChannelMode: "Right" takes the second channel
  // (the first of a mono block), "Mix" the mean of all channels, the others the first channel.
  // Unless forced, nothing while no display is attached or "Freeze" is on.
  void CaptureBlock(const float* const* channels, int32_t count, int32_t channelCount,
                    ZSpectrumAccumulator& accumulator, bool force) noexcept;
  // The settings into or from the context's item; missing keys load the defaults the equaliser
  // modules set up ("Source" 3, "Alpha" its default, "ChannelMode" "Mix").
  void Store(const ZStoreContext& context);

  ZLockable* Lock = nullptr;
  double SampleRate = 0.0;
  int32_t FFTSize = kDefaultFFTSize;
  // Read by the audio thread's capture feed.
  std::atomic<int32_t> Mode{kMix};
  std::atomic<bool> Freeze{false};
  // 0 input, 1 output, 2 side-chain, 3 input and output, 4 input and side-chain, 5 output and
  // side-chain.
  int32_t Source = 0;
  uint8_t SourceOptions = 0;
  float Alpha = 0.0f;
  float AlphaDefault = 0.0f;
  std::atomic<bool> EnableWhenHidden{false};
  // Seconds over which the display averages.
  double AveragingTime = 0.0;
  // Decades over which read-outs smooth.
  double Smoothness = 0.0;
  // Set by the equaliser modules' smoothness creators; read by the display.
  uint8_t SmoothnessOption = 0;
  int32_t DisplayCount = 0;
  std::vector<ZSpectrumAccumulator*> Accumulators;
  std::vector<int32_t> AccumulatorCurves;
};
