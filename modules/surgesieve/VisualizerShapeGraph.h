#pragma once
// VisualizerShapeGraph: the data of the programmable filter's response graph for one channel.
// It feeds a unit impulse through a fresh state of the module's program, with the control values
// of the last processed block (or the plain parameter values while the plug-in sleeps), and
// turns the output into a magnitude response at 1024 logarithmically spaced frequencies from
// 20 Hz to 20 kHz. Drawing the curve is the editor's.
//
// Threads: Compute runs on the GUI thread. It only tries the module's second lock (shared), long
// enough to take a share of the program and the values it reads, and runs the program after
// letting go: a rebuild or a state load never waits for it, and while one holds the lock the last
// curve stays. The audio thread writes the control snapshot without a lock; a computation may
// see values of two blocks.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/blocks/ZLogSpectrumMap.h"
#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZSignalWindow.h"
#include "plugin/algorithm/ZAlgorithmContext.h"
#include "plugin/algorithm/ZAlgorithmNode.h"

class ZSurgeSieve;

class VisualizerShapeGraph {
 public:
  static constexpr int32_t kPoints = 1024;
  static constexpr double kLowest = 20.0;
  static constexpr double kHighest = 20000.0;
  static constexpr double kFloorDb = -60.0;
  static constexpr double kCeilingDb = 20.0;

  VisualizerShapeGraph();
  VisualizerShapeGraph(const VisualizerShapeGraph&) = delete;
  VisualizerShapeGraph& operator=(const VisualizerShapeGraph&) = delete;

  void SetOwner(ZSurgeSieve* owner, int32_t channel) noexcept {
    owner_ = owner;
    channel_ = channel;
  }
  // [GUI thread] Recomputes the curve; without a rate or a program the last curve stays. A
  // failure inside (ZException or other) ends it quietly with the last curve kept.
  void Compute();
  // [audio thread] The first values of the block's frequency (Hz), Q, character and drive.
  void SetControls(float f, float q, float c, float d) noexcept;

  // The transform length for a rate: the power of two nearest 0.34133 x rate (a tie takes the
  // smaller); below 3 the rounded product itself.
  static int32_t TransformLength(double rate);

  bool IsValid() const noexcept { return valid_; }
  int32_t GetTransformLength() const noexcept { return fftLength_; }
  const std::array<float, kPoints>& GetCurve() const noexcept { return curve_; }
  // The level in dB at a frequency, between the curve's points, clamped to -60 .. +20 dB; 0 dB
  // for a channel without a response. Frequencies outside 20 Hz .. 20 kHz take the end points.
  double LevelAt(double hertz) const;

 private:
  void Resize(int32_t length, double rate);
  // Runs the program over the impulse under the second lock; false when nothing ran.
  bool RunProgram(double rate);
  void Analyse();

  ZSurgeSieve* owner_ = nullptr;
  int32_t channel_ = 0;
  bool valid_ = true;
  ZFFT fft_;
  int32_t fftLength_ = 0;
  ZSignalWindow window_;
  std::array<float, kPoints> curve_;
  ZLogSpectrumMap logMap_;
  std::vector<float> impulse_;
  std::vector<float> response_;
  std::vector<float> magnitudes_;
  ZAlgorithmContext context_;
  std::unique_ptr<ZAlgorithmNodeState> state_;
  int32_t revision_ = -1;
  std::array<std::atomic<float>, 4> controls_;
  std::array<float, 4> values_{};
};
