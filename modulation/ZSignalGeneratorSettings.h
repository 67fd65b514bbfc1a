#pragma once
// ZSignalGeneratorSettings: everything a signal generator keeps in its settings document, as one
// record: the mode and flags, the custom-shape group (custom shape, custom sample cycle, step
// sequence, transformations), the stored copies of the shape and harmonic settings, and the
// sample-analysis settings. A generator loads a document into a fresh record and takes it over
// only when the whole load succeeded, so a failed load leaves the generator as it was.

#include <array>
#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "dsp/curves/ZEnvelope.h"

struct ZStoreContext;

// The settings that copy as plain values: all but the three envelopes.
struct ZSignalGeneratorValues {
  static constexpr int32_t kTableSize = 8192;
  static constexpr int32_t kStepCount = 32;
  static constexpr int32_t kHarmonicCount = 256;
  static constexpr int32_t kAddedHarmonics = 7;

  // Values of Mode.
  enum : int32_t { kModeNormal = 0, kModeHarmonics = 1 };
  // Values of DetectionMode.
  enum : int32_t { kDetectQuick = 0, kDetectByDetection = 1, kDetectByPitch = 2 };

  // The settings of mode "Normal" that exist twice (live and stored).
  struct ShapeSettings {
    ShapeSettings();
    // Morph position between the built-in shapes, 0..15.
    double Shape;
    // Weights of the custom shape, the step sequence and the custom sample cycle.
    double EnvelopeDepth = 0.0;
    double StepDepth = 0.0;
    double Smoothness = 0.0;
    double Depth = 0.0;
    // Phase shift in cycles, skews, and the shift of the half-cycle point (-1..1).
    double Phase = 0.0;
    double Skew = 0.0;
    double FullSkew = 0.0;
    double Halve = 0.0;
    // Levels and phases (cycles) of the added harmonics 2 to 8.
    std::array<double, kAddedHarmonics> Harmonic{};
    std::array<double, kAddedHarmonics> HarmonicPhase{};
    // Level of each step; reset to 1, -1, 1, -1, ...
    std::array<double, kStepCount> Steps;
    bool PostEnable = false;
    bool PostWrap = false;
    double PostScale = 1.0;
    double PostAdd = 0.0;
  };

  // The settings of mode "Harmonics" that exist twice.
  struct HarmonicSettings {
    HarmonicSettings();
    // Square roots of the amplitudes of harmonics 1..256, and their phases in cycles.
    std::array<float, kHarmonicCount> Magnitudes;
    std::array<float, kHarmonicCount> Phases{};
    double Harmonicity = 0.5;
    double Slope = -0.5;
    double Fullness = 0.5;
    double FundamentalMinimum = 0.75;
    // Share of the analysed sample's spectrum, 0..1.
    double SampleRatio = 1.0;
    struct {
      double Sharpen = 0.0;
      double Noise = 0.0;
      double Clean = 0.0;
      double Compress = 0.0;
      double Harmonize = 0.0;
    } PostProcess;
  };

  int32_t Mode = kModeNormal;
  bool Normalize = true;
  bool Invert = false;
  bool InterpolateShapeChanges = true;
  bool Interpolate10 = true;
  bool Assignable = true;
  // The process-wide editor setting that every generator's document carries; a generator takes
  // it into its record when storing and sets it for the process after loading.
  bool ShowHighlightPosition = true;

  // Custom-shape group.
  bool CustomSample = false;
  // One cycle of 8192 points, or empty for a silent cycle: most generators never hold one.
  std::vector<float> CustomSampleCycle;
  int32_t StepItemCount = 8;
  std::array<int32_t, kStepCount> Types{};
  bool StepBaseLowest = true;
  int32_t StepQuantization = 1;
  double Fundamental = 1.0;
  bool TransformEnable = false;
  bool AmplitudeTransformEnable = false;

  ShapeSettings Shape;
  HarmonicSettings Harmonics;

  // Harmonic analysis and sample settings.
  int32_t Count = 32;
  uint64_t Seed = 0;
  double SamplePosition = 0.2;
  double SampleAveraging = 1.0;
  int32_t DetectionMode = kDetectByPitch;
  ZString SampleFilePath;
  bool SampleAvailable = false;
  std::array<float, kHarmonicCount> SampleMagnitudes{};
  std::array<float, kHarmonicCount> SamplePhases{};

  // The kTableSize points of the custom sample cycle, silent ones while none is held.
  const float* CustomSamplePoints() const noexcept;
};

class ZSignalGeneratorSettings : public ZSignalGeneratorValues {
 public:
  ZSignalGeneratorSettings();
  ZSignalGeneratorSettings(const ZSignalGeneratorSettings&) = delete;
  ZSignalGeneratorSettings& operator=(const ZSignalGeneratorSettings&) = delete;

  // Every field to its reset value, with seed the new Seed. SampleFilePath stays.
  void Reset(uint32_t seed);
  // Takes over every field of other; the envelopes copy their points and ranges.
  void CopyFrom(const ZSignalGeneratorSettings& other);
  // Sets the custom shape to its default: (0, 0), (0.25, 1), (0.75, -1), (1, 0), y from -1.
  void ResetShapeEnvelope();
  bool IsDefaultShapeEnvelope() const;

  // The document (see ZSignalGeneratorStore.cpp). Loading reads into this record as it stands
  // (callers reset it first) and clamps every count to what it indexes.
  void Store(const ZStoreContext& context);
  void StoreOperations(const ZStoreContext& context);
  void StoreHarmonicTables(const ZStoreContext& context);
  void StoreHarmonicsSettings(const ZStoreContext& context);

  // The custom shape, and the transfer curves of phase and amplitude.
  ZEnvelope CustomShape;
  ZEnvelope Transform;
  ZEnvelope AmplitudeTransform;

 private:
  void StoreStepGroup(const ZStoreContext& context);
  void StoreCustomSample(const ZStoreContext& context);
};
