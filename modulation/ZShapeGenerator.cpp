#include "modulation/ZShapeGenerator.h"

#include <algorithm>

#include "core/ZStringFormatter.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"

namespace {

constexpr const char* kShapeGeneratorNames[ZShapeTransformationParameters::kGeneratorCount] = {
    "Harmonicity", "Slope", "Fullness", "Fundamental minimum", "Sample ratio",
    "Sharpen",     "Noise", "Clean",    "Compress",            "Harmonize"};
// The two bounds of each of them: the signed ones run -1..1.
constexpr bool kShapeGeneratorSigned[ZShapeTransformationParameters::kGeneratorCount] = {
    true, true, false, false, false, true, false, false, false, false};

bool ShapeGeneratorAcmOn() {
  const uint8_t acm = ZPluginOptions::Global().ACM;
  return acm != 0 && acm != ZPluginOptions::kNotLoaded;
}

ZString NumberedName(const char* pattern, int32_t number) {
  return ZStringFormatter(ZString::FromCString(pattern)).AppendInt(number).GetOutput();
}

template <class P>
void SetUpShapeParameter(P& parameter, const ZString& name, int32_t version, bool front) {
  parameter.SetName(name);
  parameter.SetVersion(version);
  const uint8_t flags = parameter.GetFlagsA() & ~ZParameterBase::kHostFirst;
  parameter.SetFlagsA(static_cast<uint8_t>(front ? flags | ZParameterBase::kHostFirst : flags));
}

}  // namespace

void ZGeneratorEnvelopeParameters::SetProcessingValue(int32_t index, double normalized) {
  ZEnvelopeParameters::SetProcessingValue(index, normalized);
  if (generator_ != nullptr) generator_->MarkChanged(false);
}

ZShapeGenerator::~ZShapeGenerator() {
  if (generator_ != nullptr && generator_->BoundShapeGenerator == this)
    generator_->BoundShapeGenerator = nullptr;
  if (!registered_) return;
  std::vector<ZParameterProvider*>& providers = plugin_->GetProviders(0);
  providers.erase(std::remove(providers.begin(), providers.end(), this), providers.end());
}

void ZShapeGenerator::CreateParameters(ZAudioPluginBase* plugin, ZSignalGenerator* generator,
                                       const ZString& name, bool registerProvider) {
  plugin_ = plugin;
  generator_ = generator;
  name_ = name;
  if (registerProvider && plugin_ != nullptr) {
    plugin_->GetProviders(0).push_back(this);
    registered_ = true;
  }
  ZSignalGenerator::ShapeSettings& stored = generator_->Settings.Shape;
  ZSignalGenerator::ShapeSettings& live = generator_->LiveShape;
  BindNumber(Shape, ZString("Shape"), stored.Shape, live.Shape, 0.0, 15.0, VersionFloor, MainFront);
  BindNumber(CustomMorph, ZString("Custom morph"), stored.EnvelopeDepth, live.EnvelopeDepth,
             0.0, 1.0, VersionFloor, MainFront);
  BindNumber(StepSequencer, ZString("Step sequencer"), stored.StepDepth, live.StepDepth, 0.0, 1.0,
             VersionFloor, MainFront);
  BindNumber(Smoothness, ZString("Smoothness"), stored.Smoothness, live.Smoothness, 0.0, 1.0,
             VersionFloor, MainFront);
  auto& events = generator_->ShapeValueEvents;
  Shape.Follow(events[ZSignalGenerator::kEventShape], -1);
  CustomMorph.Follow(events[ZSignalGenerator::kEventCustomMorph], -1);
  StepSequencer.Follow(events[ZSignalGenerator::kEventStepSequencer], -1);
  Smoothness.Follow(events[ZSignalGenerator::kEventSmoothness], -1);
  auto& groups = generator_->GroupEvents;
  for (ZGeneratorNumericParameter* p : {static_cast<ZGeneratorNumericParameter*>(&Shape),
                                        &CustomMorph, &StepSequencer, &Smoothness})
    p->ReportTo(groups[ZSignalGenerator::kGroupGenerator]);
  generator_->HarmonicArrayEvents[0].AddListener(this, &ZShapeGenerator::OnHarmonicLevels);
  generator_->HarmonicArrayEvents[1].AddListener(this, &ZShapeGenerator::OnHarmonicPhases);
  UpdateTransformationParameters();
}

bool ZShapeGenerator::IsBlockWanted() const {
  return generator_->Settings.Assignable || ShapeGeneratorAcmOn();
}

bool ZShapeGenerator::UpdateTransformationParameters() {
  if (!IsBlockWanted()) {
    if (block_ == nullptr) return false;
    block_.reset();
    return true;
  }
  if (block_ != nullptr) return true;
  auto block = std::make_unique<ZShapeTransformationParameters>();
  BindBlock(*block);
  block_ = std::move(block);
  return true;
}

void ZShapeGenerator::BindNumber(ZGeneratorNumericParameter& parameter, const ZString& name,
                                 double& stored, double& live, double a, double b,
                                 int32_t version, bool front) {
  SetUpShapeParameter(parameter, name, std::max(version, VersionFloor),
                      front);
  parameter.SetRange(a, b);
  parameter.BindCells(*generator_, &stored, &live);
}

void ZShapeGenerator::BindBlock(ZShapeTransformationParameters& block) {
  ZSignalGeneratorSettings& settings = generator_->Settings;
  ZSignalGenerator::ShapeSettings& stored = settings.Shape;
  ZSignalGenerator::ShapeSettings& live = generator_->LiveShape;
  auto& events = generator_->ShapeValueEvents;
  auto bind = [&](ZGeneratorNumericParameter& p, const ZString& name, double& s, double& l,
                  double a, double b, int32_t version, bool front) {
    BindNumber(p, name, s, l, a, b, version, front);
    block.Bound.push_back(&p);
  };
  const bool postFront = BlockFront && (OptionBits & kPostTakesBlockFront) != 0;

  if (Parts.Steps) {
    for (int32_t i = 0; i < ZShapeTransformationParameters::kSteps; ++i) {
      ZGeneratorNumericParameter& p = block.StepValues[static_cast<size_t>(i)];
      SetUpShapeParameter(p, NumberedName("Value {0}", i + 1), std::max(VersionFloor, 78),
                          BlockFront);
      p.SetRange(-1.0, 1.0);
      p.BindCells(*generator_, &stored.Steps[static_cast<size_t>(i)],
                  &live.Steps[static_cast<size_t>(i)]);
      p.Follow(generator_->StepEvents[0], i);
      block.Bound.push_back(&p);
    }
    for (int32_t i = 0; i < ZShapeTransformationParameters::kSteps; ++i) {
      ZGeneratorChoiceParameter& p = block.StepShapes[static_cast<size_t>(i)];
      SetUpShapeParameter(p, NumberedName("Shape {0}", i + 1), std::max(VersionFloor, 78),
                          BlockFront);
      // The step types exist once.
      int32_t& types = settings.Types[static_cast<size_t>(i)];
      p.BindCells(*generator_, &types, &types);
      p.Follow(generator_->StepEvents[1], i);
      block.Bound.push_back(&p);
    }
  }
  bind(block.Phase, ZString("Phase"), stored.Phase, live.Phase, -1.0, 1.0, 78, BlockFront);
  block.Phase.Follow(events[ZSignalGenerator::kEventPhase], -1);
  bind(block.Skew, ZString("Skew"), stored.Skew, live.Skew, -1.0, 1.0, 78, BlockFront);
  block.Skew.Follow(events[ZSignalGenerator::kEventSkew], -1);
  bind(block.FullSkew, ZString("Full skew"), stored.FullSkew, live.FullSkew, -1.0, 1.0, 78,
       BlockFront);
  block.FullSkew.Follow(events[ZSignalGenerator::kEventFullSkew], -1);
  bind(block.Halve, ZString("Halve"), stored.Halve, live.Halve, -1.0, 1.0, 78, BlockFront);
  block.Halve.Follow(events[ZSignalGenerator::kEventHalve], -1);

  SetUpShapeParameter(block.Invert, ZString("Invert"), std::max(VersionFloor, 150000),
                      BlockFront);
  block.Invert.BindCells(*generator_, &settings.Invert, &settings.Invert);
  block.Invert.Follow(events[ZSignalGenerator::kEventInvert], -1);
  block.Bound.push_back(&block.Invert);
  bind(block.CustomSample, ZString("Custom sample"), stored.Depth, live.Depth, 0.0, 1.0, 130300,
       false);
  block.CustomSample.Follow(events[ZSignalGenerator::kEventCustomSample], -1);

  ZEnvelope* envelopes[3] = {&settings.CustomShape, &settings.Transform,
                             &settings.AmplitudeTransform};
  const char* titles[3] = {"Custom shape", "Shape transformation",
                           "Shape amplitude transformation"};
  for (size_t g = 0; g < 3; ++g) {
    if (g == 0 ? !Parts.CustomShapePoints : !Parts.TransformationPoints) continue;
    block.PointGroups[g].SetGenerator(generator_);
    block.PointGroups[g].Attach(plugin_, envelopes[g], ZString::FromCString(titles[g]), false);
  }

  if (Parts.ShapeHarmonics) {
    for (int32_t i = 0; i < ZShapeTransformationParameters::kShapeHarmonics; ++i) {
      const auto k = static_cast<size_t>(i);
      ZGeneratorNumericParameter& level = block.ShapeHarmonicLevels[k];
      bind(level, NumberedName("Level {0}", i + 1), stored.Harmonic[k], live.Harmonic[k], -1.0,
           1.0, 78, postFront);
      level.Follow(generator_->TransformHarmonicEvents[0], i);
      ZGeneratorNumericParameter& phase = block.ShapeHarmonicPhases[k];
      bind(phase, NumberedName("Phase {0}", i + 1), stored.HarmonicPhase[k],
           live.HarmonicPhase[k], 0.0, 1.0, 78, postFront);
      phase.Follow(generator_->TransformHarmonicEvents[1], i);
    }
  }
  bind(block.Scale, ZString("Scale"), stored.PostScale, live.PostScale, 0.0, 10.0, 110500,
       postFront);
  block.Scale.Follow(events[ZSignalGenerator::kEventScale], -1);
  bind(block.Offset, ZString("Offset"), stored.PostAdd, live.PostAdd, -1.0, 1.0, 110500, postFront);
  block.Offset.Follow(events[ZSignalGenerator::kEventOffset], -1);

  if ((OptionBits & kGeneratorGroups) != 0) BindHarmonicTables(block);

  auto& groups = generator_->GroupEvents;
  for (auto* p : {&block.Phase, &block.Skew, &block.FullSkew, &block.Halve, &block.CustomSample,
                  &block.Scale, &block.Offset})
    p->ReportTo(groups[ZSignalGenerator::kGroupTransformations]);
  block.Invert.ReportTo(groups[ZSignalGenerator::kGroupTransformations]);
  for (size_t k = 0; k < block.ShapeHarmonicLevels.size(); ++k) {
    block.ShapeHarmonicLevels[k].ReportTo(groups[ZSignalGenerator::kGroupTransformHarmonics]);
    block.ShapeHarmonicPhases[k].ReportTo(groups[ZSignalGenerator::kGroupTransformHarmonics]);
  }
  for (auto& p : block.Generator) p.ReportTo(groups[ZSignalGenerator::kGroupHarmonicParameters]);
  for (size_t k = 0; k < block.HarmonicLevels.size(); ++k) {
    block.HarmonicLevels[k].ReportTo(groups[ZSignalGenerator::kGroupHarmonicArrays]);
    block.HarmonicPhases[k].ReportTo(groups[ZSignalGenerator::kGroupHarmonicArrays]);
  }
}

void ZShapeGenerator::BindHarmonicTables(ZShapeTransformationParameters& block) {
  ZSignalGenerator::HarmonicSettings& stored = generator_->Settings.Harmonics;
  ZSignalGenerator::HarmonicSettings& live = generator_->LiveHarmonics;
  const int32_t g = SecondTable ? 78 : 90000;
  double* storedCells[ZShapeTransformationParameters::kGeneratorCount] = {
      &stored.Harmonicity, &stored.Slope, &stored.Fullness, &stored.FundamentalMinimum,
      &stored.SampleRatio, &stored.PostProcess.Sharpen, &stored.PostProcess.Noise,
      &stored.PostProcess.Clean, &stored.PostProcess.Compress, &stored.PostProcess.Harmonize};
  double* liveCells[ZShapeTransformationParameters::kGeneratorCount] = {
      &live.Harmonicity, &live.Slope, &live.Fullness, &live.FundamentalMinimum,
      &live.SampleRatio, &live.PostProcess.Sharpen, &live.PostProcess.Noise,
      &live.PostProcess.Clean, &live.PostProcess.Compress, &live.PostProcess.Harmonize};
  for (int32_t i = 0; i < ZShapeTransformationParameters::kGeneratorCount; ++i) {
    ZGeneratorNumericParameter& p = block.Generator[static_cast<size_t>(i)];
    BindNumber(p, ZString::FromCString(kShapeGeneratorNames[i]), *storedCells[i], *liveCells[i],
               kShapeGeneratorSigned[i] ? -1.0 : 0.0, 1.0, g, BlockFront);
    p.SetRebuildsSpectrum(true);
    p.Follow(generator_->HarmonicValueEvents[static_cast<size_t>(i)], -1);
    block.Bound.push_back(&p);
  }
  if (!Parts.Harmonics) return;
  for (int32_t i = 0; i < ZShapeTransformationParameters::kHarmonics; ++i) {
    const auto k = static_cast<size_t>(i);
    ZGeneratorFloatParameter* pair[2] = {&block.HarmonicLevels[k], &block.HarmonicPhases[k]};
    float* storedTables[2] = {&stored.Magnitudes[k], &stored.Phases[k]};
    float* liveTables[2] = {&live.Magnitudes[k], &live.Phases[k]};
    for (int32_t t = 0; t < 2; ++t) {
      ZGeneratorFloatParameter& p = *pair[t];
      SetUpShapeParameter(p, NumberedName(t == 0 ? "Level {0}" : "Phase {0}", i + 1),
                          std::max(VersionFloor, g), BlockFront);
      p.BindCells(*generator_, storedTables[t], liveTables[t]);
      block.Bound.push_back(&p);
    }
  }
}

void ZShapeGenerator::OnHarmonicArray(ZSignalGeneratorEvent* event, int32_t table) {
  const int32_t index = event != nullptr ? event->index : -1;
  if (index < 0 || index >= ZSignalGenerator::kHarmonicCount) return;
  if (block_ != nullptr && index < ZShapeTransformationParameters::kHarmonics) {
    auto& parameters = table == 0 ? block_->HarmonicLevels : block_->HarmonicPhases;
    parameters[static_cast<size_t>(index)].NotifyChanged(true, false, true);
    return;
  }
  // No parameter stands for the entry: the live table takes it here.
  const auto k = static_cast<size_t>(index);
  ZSignalGenerator::HarmonicSettings& stored = generator_->Settings.Harmonics;
  ZSignalGenerator::HarmonicSettings& live = generator_->LiveHarmonics;
  if (table == 0) {
    live.Magnitudes[k] = stored.Magnitudes[k];
  } else {
    live.Phases[k] = stored.Phases[k];
  }
  generator_->MarkChanged(false);
}

void ZShapeGenerator::RegisterParameters(ZAudioPluginBase& plugin) {
  generator_->BoundShapeGenerator = this;
  for (ZParameter* p : {static_cast<ZParameter*>(&Shape), static_cast<ZParameter*>(&CustomMorph),
                        static_cast<ZParameter*>(&StepSequencer),
                        static_cast<ZParameter*>(&Smoothness)})
    plugin.AddParameter(p, name_);
  if (block_ == nullptr) return;
  ZShapeTransformationParameters& b = *block_;
  plugin.AddParameter(&b.CustomSample, name_);
  auto add = [&](std::initializer_list<ZParameter*> parameters, const char* group) {
    const ZString text = JoinWithDash(name_, ZString::FromCString(group));
    for (ZParameter* p : parameters) plugin.AddParameter(p, text);
  };
  auto addPairs = [&](auto& first, auto& second, const char* group) {
    const ZString text = JoinWithDash(name_, ZString::FromCString(group));
    for (size_t i = 0; i < first.size(); ++i) {
      plugin.AddParameter(&first[i], text);
      plugin.AddParameter(&second[i], text);
    }
  };
  if (Parts.Steps) {
    const ZString text = JoinWithDash(name_, ZString("Step sequencer"));
    for (auto& p : b.StepValues) plugin.AddParameter(&p, text);
    for (auto& p : b.StepShapes) plugin.AddParameter(&p, text);
  }
  add({&b.Phase, &b.Skew, &b.FullSkew, &b.Halve, &b.Invert}, "Transformations");
  if ((OptionBits & kRegisterPointGroups) != 0) {
    if (Parts.CustomShapePoints) b.PointGroups[0].AddHostParameters(plugin, name_);
    if (Parts.TransformationPoints) {
      b.PointGroups[1].AddHostParameters(plugin, name_);
      b.PointGroups[2].AddHostParameters(plugin, name_);
    }
  }
  if (Parts.ShapeHarmonics)
    addPairs(b.ShapeHarmonicLevels, b.ShapeHarmonicPhases, "Shape harmonics");
  add({&b.Scale, &b.Offset}, "Shape post-processing");
  if ((OptionBits & kGeneratorGroups) == 0) return;
  add({&b.Generator[0], &b.Generator[1], &b.Generator[2],
       &b.Generator[3], &b.Generator[4]},
      "Generator");
  add({&b.Generator[5], &b.Generator[6], &b.Generator[7], &b.Generator[8], &b.Generator[9]},
      "Post-processor");
  if (Parts.Harmonics) addPairs(b.HarmonicLevels, b.HarmonicPhases, "Harmonics");
}

bool ZShapeGenerator::CheckModulated(const ZAudioPluginBase& plugin) {
  if (!generator_->Settings.Assignable || block_ == nullptr) return false;
  const ZShapeTransformationParameters& b = *block_;
  auto modulated = [&](const ZParameter& p) { return plugin.IsParameterModulated(&p); };
  auto any = [&](const auto& parameters) {
    return std::any_of(parameters.begin(), parameters.end(), modulated);
  };
  bool found = (Parts.Steps && (any(b.StepValues) || any(b.StepShapes))) ||
               modulated(b.Phase) || modulated(b.Skew) || modulated(b.FullSkew) ||
               modulated(b.Halve) || modulated(b.Invert) || modulated(b.CustomSample) ||
               (Parts.CustomShapePoints && b.PointGroups[0].IsModulated(plugin)) ||
               (Parts.TransformationPoints &&
                (b.PointGroups[1].IsModulated(plugin) || b.PointGroups[2].IsModulated(plugin))) ||
               (Parts.ShapeHarmonics && any(b.ShapeHarmonicLevels)) || modulated(b.Scale) ||
               modulated(b.Offset) ||
               ((OptionBits & kGeneratorGroups) != 0 &&
                (any(b.Generator) || (Parts.Harmonics && any(b.HarmonicLevels))));
  if (!found) {
    const ZWaitOrTryLockGuard guard = generator_->LockSettings();
    if (guard.Held()) generator_->Settings.Assignable = false;
  }
  return found;
}
