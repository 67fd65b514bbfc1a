#pragma once
// ZShapeGenerator: the parameter front end of one signal generator. Four main parameters always
// (Shape, Custom morph, Step sequencer, Smoothness) and, while the generator is assignable or the
// process-wide option "ACM" is on, a block of up to 224 more (step sequence, transformations,
// shape harmonics, post-processing, generator and post-processor, harmonic tables) plus the
// point parameters of up to three envelopes. Every parameter's value is a generator setting:
// host and editor writes go to the stored copy, processing writes to the live copy, which makes
// the generator render anew; generator events notify the parameters back.
//
// The block is large and exists only while it can be used: CheckModulated gives it back once
// nothing in it is modulated. The owner builds its host table again whenever
// UpdateTransformationParameters reports true.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "modulation/ZEnvelopeParameters.h"
#include "modulation/ZGeneratorParameters.h"

class ZSignalGenerator;

// Envelope points as parameters that also make the generator render the moved points.
class ZGeneratorEnvelopeParameters : public ZEnvelopeParameters {
 public:
  void SetGenerator(ZSignalGenerator* generator) noexcept { generator_ = generator; }
  void SetProcessingValue(int32_t index, double normalized) override;

 private:
  ZSignalGenerator* generator_ = nullptr;
};

// The block's parameter objects; which of them are bound depends on the shape generator's
// options.
struct ZShapeTransformationParameters {
  static constexpr int32_t kSteps = ZSignalGenerator::kStepCount;
  static constexpr int32_t kShapeHarmonics = ZSignalGeneratorValues::kAddedHarmonics;
  static constexpr int32_t kHarmonics = 64;
  static constexpr int32_t kGeneratorCount = 10;

  std::array<ZGeneratorNumericParameter, kSteps> StepValues;
  std::array<ZGeneratorChoiceParameter, kSteps> StepShapes;
  ZGeneratorNumericParameter Phase;
  ZGeneratorNumericParameter Skew;
  ZGeneratorNumericParameter FullSkew;
  ZGeneratorNumericParameter Halve;
  ZGeneratorNumericParameter CustomSample;
  ZGeneratorSwitchParameter Invert;
  // The custom shape, the shape transformation and the amplitude transformation.
  std::array<ZGeneratorEnvelopeParameters, 3> PointGroups;
  std::array<ZGeneratorNumericParameter, kShapeHarmonics> ShapeHarmonicLevels;
  std::array<ZGeneratorNumericParameter, kShapeHarmonics> ShapeHarmonicPhases;
  ZGeneratorNumericParameter Scale;
  ZGeneratorNumericParameter Offset;
  // Harmonicity, Slope, Fullness, Fundamental minimum, Sample ratio, then the post-processor's
  // Sharpen, Noise, Clean, Compress, Harmonize.
  std::array<ZGeneratorNumericParameter, kGeneratorCount> Generator;
  std::array<ZGeneratorFloatParameter, kHarmonics> HarmonicLevels;
  std::array<ZGeneratorFloatParameter, kHarmonics> HarmonicPhases;

  // The bound parameters (point groups apart), in binding order.
  std::vector<ZParameter*> Bound;
};

class ZShapeGenerator : public ZParameterProvider, public ZEventLinks {
 public:
  // Option bits.
  static constexpr uint8_t kGeneratorGroups = 0x01;
  static constexpr uint8_t kRegisterPointGroups = 0x02;
  static constexpr uint8_t kPostTakesBlockFront = 0x08;

  // Which parts of the block exist.
  struct Options {
    bool Steps = true;
    bool CustomShapePoints = true;
    bool TransformationPoints = true;
    bool ShapeHarmonics = true;
    bool Harmonics = true;
  };

  ZShapeGenerator() = default;
  ZShapeGenerator(const ZShapeGenerator&) = delete;
  ZShapeGenerator& operator=(const ZShapeGenerator&) = delete;
  virtual ~ZShapeGenerator();

  // Binds the main parameters to generator and makes the block as UpdateTransformationParameters
  // does; with registerProvider the plug-in's host table asks this shape generator for its
  // parameters. Called once.
  void CreateParameters(ZAudioPluginBase* plugin, ZSignalGenerator* generator,
                        const ZString& name, bool registerProvider);
  // Creates or deletes the block as "Assignable" and "ACM" ask; true while it exists or when it
  // was just deleted.
  bool UpdateTransformationParameters();
  // Adds the parameters to the plug-in's host table, grouped under the name.
  virtual void RegisterParameters(ZAudioPluginBase& plugin);
  void AddHostParameters(ZAudioPluginBase& plugin, const ZString&) override {
    RegisterParameters(plugin);
  }
  // Whether plugin modulates any parameter of the block that modulation can drive; when none
  // is, the generator stops being assignable (the next update gives the block back).
  bool CheckModulated(const ZAudioPluginBase& plugin);

  ZShapeTransformationParameters* GetBlock() const noexcept { return block_.get(); }
  // The group text of the host names; an owner may rename it before registering.
  void SetName(const ZString& name) { name_ = name; }

  // Every parameter's plug-in version is at least this.
  int32_t VersionFloor = 0;
  bool MainFront = false;
  bool BlockFront = false;
  uint8_t OptionBits = 0x0F;
  Options Parts;
  // The generator's second-table option: the generator and harmonic parameters then date from
  // version 78 instead of 90000.
  bool SecondTable = false;

  ZGeneratorShapeParameter Shape;
  ZGeneratorNumericParameter CustomMorph;
  ZGeneratorNumericParameter StepSequencer;
  ZGeneratorNumericParameter Smoothness;

 private:
  // Names, ranges and binds one parameter of a double setting.
  void BindNumber(ZGeneratorNumericParameter& parameter, const ZString& name, double& stored,
                  double& live, double a, double b, int32_t version, bool front);
  void BindBlock(ZShapeTransformationParameters& block);
  void BindHarmonicTables(ZShapeTransformationParameters& block);
  void OnHarmonicArray(ZSignalGeneratorEvent* event, int32_t table);
  void OnHarmonicLevels(ZSignalGeneratorEvent* event) { OnHarmonicArray(event, 0); }
  void OnHarmonicPhases(ZSignalGeneratorEvent* event) { OnHarmonicArray(event, 1); }
  bool IsBlockWanted() const;

  ZAudioPluginBase* plugin_ = nullptr;
  ZSignalGenerator* generator_ = nullptr;
  ZString name_;
  bool registered_ = false;
  std::unique_ptr<ZShapeTransformationParameters> block_;
};
