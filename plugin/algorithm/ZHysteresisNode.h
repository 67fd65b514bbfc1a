#pragma once
// "hysteresis": a saturator whose character follows the signal's envelope. A level detector
// (one channel state per audio channel) drives S-curves that fade in an asymmetric soft
// saturation, blend two waveshapers and scale four added harmonics; a 10 Hz high-pass takes out
// the offset the asymmetry makes. No children.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "dsp/blocks/ZDetectorState.h"
#include "dsp/blocks/ZHarmonicsShaper.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/dynamics/ZDynamicsDetector.h"
#include "dsp/filters/ZFilter.h"
#include "plugin/algorithm/ZAlgorithmNode.h"

class ZHysteresisNodeState : public ZAlgorithmNodeState {
 public:
  ZHysteresisNodeState();

  ZWaveshaper shaperA;
  ZWaveshaper shaperB;
  ZDynamicsDetector detector;
  ZDetectorSettings detectorSettings;
  // One per audio channel, so that no channel's envelope carries into another's.
  std::vector<std::unique_ptr<ZDetectorChannel>> detectorChannels;
  ZFilter dcFilter;
  std::vector<ZShaperAntialiasState> shaperChannels;
  std::vector<ZFilterState> filterChannels;
  // The detector's levels of one block, prepared for the longest block.
  ZAlignedArray<float> levels;
  // The RMS length and peak hold (seconds) every detector channel has room for, and the longest
  // that processing asked for beyond it; written by processing, read by GrowState while
  // processing is held off.
  double roomRMSLength = 0.0;
  double roomPeakHold = 0.0;
  double wantedRMSLength = 0.0;
  double wantedPeakHold = 0.0;
};

class ZHysteresisNode final : public ZAlgorithmNode {
 public:
  static constexpr int32_t kParameterCount = 23;
  static constexpr int32_t kRMSLengthValue = 9;
  static constexpr int32_t kPeakHoldValue = 10;
  // The longest RMS length and peak hold, in seconds.
  static constexpr double kLongestWindow = 10.0;
  // Room a moving time gets at preparation: its range's top would cost megabytes per channel.
  static constexpr double kMovingRoomSeconds = 1.0;

  // 0 asymmetry (d), 1 asymmetry curve (0), 2 shaper dry/wet (d), 3 warp (0), 4 shape A (0),
  // 5 shape B (6), 6 shape curve (0), 7 attack s (0.1), 8 release s (1), 9 RMS length s (0.1),
  // 10 hold s (0), then for harmonics 2 … 5: offset, level amount, bend (0 each).
  void SetParameters(const ZStringArray& list) override;
  std::unique_ptr<ZAlgorithmNodeState> CreateState(const ZAlgorithmContext& context) override;
  // Room for the times at sample 0 and, where a time follows a control signal, for
  // kMovingRoomSeconds; longer times asked inside a block are held at the room until GrowState.
  void PrepareState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  void GrowState(const ZAlgorithmContext& context, ZAlgorithmNodeState& state) const override;
  float ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t sampleIndex,
                      float x) const override;
  void ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                    const ZAlgorithmChannel& channel, const float* in, float* out,
                    int32_t count) const override;

  // The S-curve of a level in 0 … 1 with a hardness in -1 … 1: the identity at 0, a step at 0.5
  // towards 1, a quick rise to 0.5 and a late one to 1 towards -1.
  static float SCurve(double level, double hardness) noexcept;
  // The saturation curve of the asymmetry stage: a polynomial close to tanh up to 2.65, a line
  // beyond, with the sign of x.
  static float Saturate(float x) noexcept;

 private:
  // The settings that hold for a sub-block (every parameter but 0 and 2).
  struct Frame {
    float asymmetryCurve;
    int32_t warp;
    int32_t shapeA;
    int32_t shapeB;
    float shapeCurve;
    double offset[4];
    double amount[4];
    double bend[4];
  };

  Frame ReadFrame(const ZAlgorithmContext& context, const ZAlgorithmChannel& channel,
                  int32_t index) const;
  // Re-derives the detector from the times at index and re-attaches memory to it. Off the audio
  // thread the room grows to the times; inside a block, times beyond it are held at it and the
  // growth is asked of context.growth.
  void UpdateDetector(const ZAlgorithmContext& context, ZHysteresisNodeState& state,
                      const ZAlgorithmChannel& channel, int32_t index,
                      ZDetectorChannel& memory) const;
  // Stages B and C for one sample; k receives the level share that drives the harmonics.
  float Shape(ZHysteresisNodeState& state, ZShaperAntialiasState& memory, const Frame& frame,
              double asymmetry, double mix, float level, float x, float& k) const;
  // The harmonics stage at level share k; false when no harmonic is on.
  static bool Harmonics(const Frame& frame, float k, ZHarmonicsShaper& shaper) noexcept;
  // Room in every detector channel for at least these times.
  static void Reserve(ZHysteresisNodeState& state, double rmsLength, double peakHold,
                      double sampleRate);

  std::array<ZAlgorithmValuePtr, kParameterCount> values_;
};
