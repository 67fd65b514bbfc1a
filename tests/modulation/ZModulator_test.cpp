#include "modulation/ZModulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZMemoryStream.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modulation/ZModulationSourceList.h"
#include "modulation/ZModulationVoice.h"
#include "plugin/parameters/ZModulationContext.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/plugin/parameters/ZParameterTestOwner.h"
#include "tests/values/ZStoreContexts.h"

namespace {

// Sources with fixed values: a constant source returns value, a moving one the ramp
// value + slope * i over the block.
struct TestSource {
  ZString name;
  double value = 0.0;
  double slope = 0.0;
  bool on = true;
  bool constant = false;
};

class ZTestSources final : public ZModulationSourceList {
 public:
  explicit ZTestSources(std::vector<TestSource> sources) : sources_(std::move(sources)) {}

  int32_t FindSource(const ZString& name) const override {
    for (size_t i = 0; i < sources_.size(); ++i)
      if (sources_[i].name == name) return static_cast<int32_t>(i);
    return -1;
  }
  ZString GetSourceName(int32_t index) const override { return sources_[index].name; }
  bool IsSourceOn(int32_t index) const override { return sources_[index].on; }
  bool IsConstantFor(ZModulationContext*, int32_t index, int32_t) override {
    return sources_[index].slope == 0.0;
  }
  double GetValue(ZModulationContext*, const ZParameter*, int32_t index, int32_t) override {
    return sources_[index].value;
  }
  const float* GetSourceBlock(ZModulationContext*, const ZParameter*, int32_t index,
                              int32_t count) override {
    for (int32_t i = 0; i < count; ++i)
      block_[i] = static_cast<float>(sources_[index].value + sources_[index].slope * i);
    return block_.data();
  }
  bool IsSourceConstant(int32_t index) const override { return sources_[index].constant; }
  ZAnalogDriftSettings GetDriftSettings() const override { return drift; }

  std::vector<TestSource> sources_;
  ZAnalogDriftSettings drift;

 private:
  // Longer than any block the modulator hands over.
  std::vector<float> block_ = std::vector<float>(ZModulator::kMaxBlockLength);
};

// One row, one slot on source 0, depth 1: the modulation is the source's value.
void UseOneSource(ZModulator& modulator) {
  modulator.Count = 1;
  modulator.SlotCounts[0] = 1;
  modulator.GetSlot(0, 0).SourceIndex = 0;
  modulator.GetDepth().GetValue().Set(1.0);
}

// UseOneSource with the head's transformation enabled: the line from startY to endY.
ZModulator::Slot& TransformHead(ZModulator& modulator, double startY, double endY) {
  UseOneSource(modulator);
  ZModulator::Slot& slot = modulator.GetSlot(0, 0);
  slot.CreateTransformation();
  slot.TransformationEnabled = true;
  slot.Transformation->SetLine(startY, endY);
  return slot;
}

struct ApplyCase {
  const char* name;
  int32_t domain;
  bool circular;
  double value;
  double modulation;
  double expected;
};

class ZModulatorApply : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ZModulatorApply, BlockAndValueFormsAgree) {
  const ApplyCase& c = GetParam();
  ZTestSources sources({{ZString("Env 1"), c.modulation}});
  ZModulator modulator(&sources, nullptr);
  UseOneSource(modulator);
  modulator.Domain = c.domain;
  modulator.Circular = c.circular;
  double doubles[3] = {c.value, c.value, c.value};
  float floats[3] = {static_cast<float>(c.value), static_cast<float>(c.value),
                     static_cast<float>(c.value)};
  modulator.ModulateBlock(nullptr, doubles, 3);
  modulator.ModulateBlock(nullptr, floats, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(doubles[i], c.expected, 1e-6) << c.name;
    EXPECT_NEAR(floats[i], c.expected, 1e-5) << c.name;
  }
  EXPECT_NEAR(modulator.ModulateValue(c.value, nullptr, 0), c.expected, 1e-6) << c.name;
}

// 0.5 is 632.46 Hz on the scale; +0.01 moves it by 100 Hz.
const double kShifted = std::log(20.0 * std::pow(1000.0, 0.5) + 100.0) / std::log(1000.0) -
                        std::log(20.0) / std::log(1000.0);

INSTANTIATE_TEST_SUITE_P(
    Cases, ZModulatorApply,
    ::testing::Values(ApplyCase{"wrap up", 0, true, 0.9, 0.3, 0.2},
                      ApplyCase{"wrap down", 0, true, 0.1, -0.3, 0.8},
                      ApplyCase{"wrap 1.25", 0, true, 0.75, 0.5, 0.25},
                      ApplyCase{"tiny negative wraps to 0", 0, true, 0.0, -1e-20, 0.0},
                      ApplyCase{"clamp high", 0, false, 0.9, 0.3, 1.0},
                      ApplyCase{"clamp low", 0, false, 0.1, -0.3, 0.0},
                      ApplyCase{"linear", 0, false, 0.25, 0.5, 0.75},
                      ApplyCase{"frequency", 1, false, 0.5, 0.01, kShifted},
                      ApplyCase{"beyond 20 kHz", 1, false, 0.5, 3.0, 1.0},
                      ApplyCase{"below 20 Hz", 1, false, 0.0, -1.0, 0.0},
                      ApplyCase{"20 Hz plus 1", 1, false, 0.0, 1.0,
                                std::log(10020.0 / 20.0) / std::log(1000.0)}));

TEST(ZModulator, FrequencyModeMatchesTheNamedExample) {
  EXPECT_NEAR(kShifted, 0.5212, 1e-4);
}

TEST(ZModulator, PerSampleBlockEqualsTheSteadyPathUnderConstantModulation) {
  // A constant source and a moving source that stands still give the same block, and every
  // element equals the single-value form.
  ZTestSources constant({{ZString("Env 1"), 0.125}});
  ZTestSources moving({{ZString("Env 1"), 0.125, 1e-30}});
  ZModulator a(&constant, nullptr);
  ZModulator b(&moving, nullptr);
  UseOneSource(a);
  UseOneSource(b);
  std::vector<double> steady(300, 0.4);
  std::vector<double> perSample(300, 0.4);
  a.ModulateBlock(nullptr, steady.data(), 300);
  b.ModulateBlock(nullptr, perSample.data(), 300);
  for (size_t i = 0; i < steady.size(); ++i) {
    ASSERT_EQ(steady[i], perSample[i]) << i;
    ASSERT_DOUBLE_EQ(steady[i], a.ModulateValue(0.4, nullptr, 0)) << i;
  }
}

// Parameters of the test get modulators reading one constant source.
ZTestSources gParameterSources({{ZString("Env 1"), 0.125}});

std::unique_ptr<ZParameterModulation> MakeModulator(ZModulationContext*,
                                                    ZSimpleParameter& parameter,
                                                    ZParameterOwner*) {
  auto modulator = std::make_unique<ZModulator>(&gParameterSources, &parameter);
  UseOneSource(*modulator);
  return modulator;
}

TEST(ZModulator, AModulatedParametersBlockEqualsItsSteadyValueUnderConstantModulation) {
  SetParameterModulationFactory(&MakeModulator);
  ZNumberParameter cutoff(ZValueRef<double>::Own(2.0), 0.0, 10.0);
  cutoff.GetModulation(nullptr);
  SetParameterModulationFactory(nullptr);
  ASSERT_NE(cutoff.GetModulationObject(), nullptr);
  auto& modulator = static_cast<ZModulator&>(*cutoff.GetModulationObject());
  cutoff.SetRamp(2.0, 2.0);
  cutoff.SetModulated(true);
  for (const bool circular : {false, true}) {
    modulator.Circular = circular;
    std::vector<float> block(100);
    cutoff.ComputeBlockRamp(nullptr, 100, block.data());
    // 0.2 + 0.125 on the normalised scale: 3.25 in the parameter's units.
    const double steady = 10.0 * modulator.ModulateValue(0.2, nullptr, 0);
    for (float v : block) ASSERT_NEAR(v, steady, 1e-5);
    EXPECT_NEAR(steady, 3.25, 1e-12);
    // The block-rate value and the double ramp read the same modulation.
    EXPECT_NEAR(cutoff.GetModulatedValue(nullptr, 100), steady, 1e-12);
    std::vector<double> ramp(100);
    cutoff.ComputeValueRamp(nullptr, 100, 0, 100, ramp.data());
    for (double v : ramp) ASSERT_NEAR(v, steady, 1e-5);
  }
  modulator.Domain = ZModulator::kDomainLinearFrequency;
  EXPECT_NEAR(cutoff.GetModulatedValue(nullptr, 100), 10.0 * modulator.ModulateValue(0.2, nullptr, 0),
              1e-12);
  modulator.Enabled = false;
  EXPECT_NEAR(cutoff.GetModulatedValue(nullptr, 100), 2.0, 1e-12);
}

TEST(ZModulator, NothingModulatesWithoutRowsSourcesOrWhenDisabled) {
  ZTestSources sources({{ZString("Env 1"), 0.3}});
  ZModulator fresh(&sources, nullptr);
  float block[4] = {1, 1, 1, 1};
  fresh.ComputeBlock(nullptr, block, 4);
  for (float v : block) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(fresh.Evaluate(nullptr, 0), 0.0);

  ZModulator disabled(&sources, nullptr);
  UseOneSource(disabled);
  disabled.Enabled = false;
  double values[2] = {0.5, 1.5};
  disabled.ModulateBlock(nullptr, values, 2);
  EXPECT_EQ(values[0], 0.5);
  EXPECT_EQ(values[1], 1.5);  // not even clamped

  ZModulator unattached(nullptr, nullptr);
  UseOneSource(unattached);
  unattached.ModulateBlock(nullptr, values, 2);
  EXPECT_EQ(values[0], 0.5);
  EXPECT_EQ(values[1], 1.0);  // enabled with a row: clamped, zero signal
}

// A voice whose generator starts at seed; drift on with amount A = 0.5.
struct DriftVoice {
  explicit DriftVoice(uint64_t seed) : voice(seed) { context.Voice = &voice; }
  ZModulationVoice voice;
  ZModulationContext context;
};

// The generator of the drift written out: seed * 25214903917 + 11 mod 2^48, bits 16..47.
double ReferenceRandom(uint64_t& seed) {
  seed = (seed * 25214903917ULL + 11ULL) % (1ULL << 48);
  return static_cast<double>(seed >> 16) / 4294967295.0;
}

TEST(ZModulator, AnalogDriftActsAloneAndWhenDisabled) {
  ZTestSources sources({{ZString("Env 1"), 0.3}});
  ZModulator modulator(&sources, nullptr);
  modulator.GetAnalogDrift().GetValue().Set(0.2);
  EXPECT_FALSE(modulator.HasAnalogDrift());  // plug-in drift off
  sources.drift = {true, 0.5, 0.0, 48000.0};
  EXPECT_TRUE(modulator.HasAnalogDrift());
  DriftVoice drift(7);
  uint64_t seed = 7;
  // The single step: d 2 A (u - 0.5).
  EXPECT_NEAR(modulator.Evaluate(&drift.context, 0), 0.2 * (ReferenceRandom(seed) - 0.5),
              1e-12);
  double values[1] = {0.5};
  modulator.ModulateBlock(&drift.context, values, 1);
  EXPECT_NE(values[0], 0.5);
  EXPECT_LE(std::fabs(values[0] - 0.5), 0.1 + 1e-7);
  for (int i = 0; i < 4; ++i) ReferenceRandom(seed);  // the block's new path took four points
  // Disabled: the block form leaves values alone, the value forms still drift.
  modulator.Enabled = false;
  values[0] = 0.5;
  modulator.ModulateBlock(&drift.context, values, 1);
  EXPECT_EQ(values[0], 0.5);
  const double u = ReferenceRandom(seed);
  EXPECT_NEAR(modulator.ModulateValue(0.5, &drift.context, 0), 0.5 + 0.2 * (u - 0.5), 1e-12);
  // Without a voice there is no random state: nothing drifts.
  EXPECT_EQ(modulator.Evaluate(nullptr, 0), 0.0);
  modulator.GetAnalogDrift().GetValue().Set(1e-8);
  EXPECT_FALSE(modulator.HasAnalogDrift());
  modulator.SetAnalogDrift(1.5);
  EXPECT_EQ(modulator.GetAnalogDrift().GetValue().Get(), 1.0);
  modulator.SetAnalogDrift(0.1);
  EXPECT_EQ(modulator.GetAnalogDrift().GetValue().Get(), 0.1);
  EXPECT_EQ(modulator.GetAnalogDrift().GetValue().GetDefault(), 0.1);
}

// The drift block against the Catmull-Rom spline in its textbook form, fed by the reference
// generator: four points drawn for a new path, one more each time the phase passes 1, and the
// path carried on into the next block.
TEST(ZModulator, DriftBlocksFollowASplineThroughRandomPointsAcrossBlocks) {
  ZTestSources sources({{ZString("Env 1"), 0.0}});
  // s = 0.5: 4 points a second, at 8 samples a second a new point every other sample.
  sources.drift = {true, 0.5, 0.5, 8.0};
  ZModulator modulator(&sources, nullptr);
  modulator.SetAnalogDrift(0.8);
  DriftVoice drift(12345);
  uint64_t seed = 12345;
  double p[4];
  for (double& point : p) point = ReferenceRandom(seed);
  double phase = 0.0;
  const double gain = 2.0 * 0.8 * 0.5;
  for (int block = 0; block < 3; ++block) {
    drift.voice.RewindDrift();
    float out[7];
    modulator.ComputeBlock(&drift.context, out, 7);
    for (int i = 0; i < 7; ++i) {
      if (phase >= 1.0) {
        phase -= std::floor(phase);
        p[0] = p[1], p[1] = p[2], p[2] = p[3], p[3] = ReferenceRandom(seed);
      }
      const double t = phase;
      const double y = 0.5 * (2 * p[1] + (p[2] - p[0]) * t +
                              (2 * p[0] - 5 * p[1] + 4 * p[2] - p[3]) * t * t +
                              (3 * p[1] - p[0] - 3 * p[2] + p[3]) * t * t * t);
      const double expected = (std::clamp(y, 0.0, 1.0) - 0.5) * gain;
      EXPECT_NEAR(out[i], expected, 1e-5) << block << " " << i;
      EXPECT_LE(std::fabs(out[i]), 0.8 * 0.5 + 1e-6);
      phase += 0.5;
    }
    // The overshoot past 1 at a block's end is dropped.
    phase = std::min(phase, 1.0);
  }
  EXPECT_EQ(drift.voice.GetDriftCount(), 1);
}

TEST(ZModulator, DriftPathsAreHandedOutInOrderAndNeverGrowOnTheAudioPath) {
  ZModulationVoice voice(1, 2);
  ZDriftState& first = voice.NextDriftState();
  ZDriftState& second = voice.NextDriftState();
  EXPECT_NE(&first, &second);
  for (float point : first.Points) EXPECT_TRUE(point >= 0.0f && point <= 1.0f);
  EXPECT_EQ(first.Phase, 0.0);
  // The pool is full: further draws share the last path instead of allocating.
  EXPECT_EQ(&voice.NextDriftState(), &second);
  voice.RewindDrift();
  EXPECT_EQ(&voice.NextDriftState(), &first);
  // Four equal points hold the path constant at (y - 0.5) G.
  first.Points = {0.75f, 0.75f, 0.75f, 0.75f};
  first.Phase = 0.2;
  float out[3] = {};
  ZAnalogDrift::AddBlock(voice, first, {true, 0.5, 0.0, 100.0}, 1.0, out, 3);
  for (float v : out) EXPECT_FLOAT_EQ(v, 0.25f);
}

// Replaces the envelope's points by 40 points at y 0.5, without announcing the edit.
void AddFlatPoints(ZEnvelope& envelope) {
  envelope.RemoveAllPoints();
  for (int i = 0; i < 40; ++i) envelope.AddPoint(i / 39.0, 0.5, 1, 0.0);
  envelope.Update();
}

void GrowAndNotify(ZEnvelope& envelope) {
  AddFlatPoints(envelope);
  ZEnvelopeChange change{nullptr, nullptr, -1};
  envelope.OnChange.ExecuteImmediately(&change);
}

// Whether a block can skip per-sample modulation: every slot in use constant or switched off,
// and no drift.
TEST(ZModulator, AllSourcesStaticOnlyWhenNoSlotInUseCanMove) {
  struct Case {
    bool constant;
    bool on;
    bool drift;
    bool expected;
  };
  for (const Case& c : {Case{true, true, false, true}, Case{false, false, false, true},
                        Case{false, true, false, false}, Case{true, true, true, false}}) {
    ZTestSources sources({{ZString("Env 1"), 0.5, 0.0, c.on, c.constant}});
    if (c.drift) sources.drift = {true, 1.0, 0.0, 48000.0};
    ZModulator modulator(&sources, nullptr);
    modulator.GetAnalogDrift().GetValue().Set(0.5);
    EXPECT_TRUE(modulator.AllSourcesStatic() || c.drift);  // no row in use
    UseOneSource(modulator);
    EXPECT_EQ(modulator.AllSourcesStatic(), c.expected) << c.constant << c.on << c.drift;
  }
  ZTestSources sources({{ZString("Env 1"), 0.5, 0.0, true, true}});
  ZModulator modulator(&sources, nullptr);
  UseOneSource(modulator);
  modulator.GetSlot(0, 0).SourceIndex = -1;
  EXPECT_FALSE(modulator.AllSourcesStatic());
}

TEST(ZModulator, DepthAndIdleTargetsFollowTheSwitchTheRowsAndTheSourceOwners) {
  ZTestSources sources({{ZString("Env 1"), 0.5, 0.0, true, false},
                        {ZString("Env 2"), 0.5, 0.0, false, false}});
  ZModulator modulator(&sources, nullptr);
  EXPECT_FALSE(modulator.HasDepth());
  EXPECT_TRUE(modulator.AllTargetsIdle());
  for (const double depth : {-0.5, 2e-8}) {
    modulator.GetDepth().GetValue().Set(depth);
    EXPECT_TRUE(modulator.HasDepth()) << depth;
  }
  modulator.GetDepth().GetValue().Set(1e-9);
  EXPECT_FALSE(modulator.HasDepth());

  UseOneSource(modulator);
  EXPECT_FALSE(modulator.AllTargetsIdle());
  // A source whose owner is off, or a slot beyond the counts, keeps nothing busy.
  modulator.GetSlot(0, 0).SourceIndex = 1;
  modulator.GetSlot(0, 1).SourceIndex = 0;
  EXPECT_TRUE(modulator.AllTargetsIdle());
  modulator.SlotCounts[0] = 2;
  EXPECT_FALSE(modulator.AllTargetsIdle());
  modulator.Enabled = false;
  EXPECT_TRUE(modulator.AllTargetsIdle());
  EXPECT_FALSE(modulator.HasDepth());
}

struct RowCase {
  const char* name;
  int32_t operation;
  double amount;
  double expected;  // head value 0.5 combined with a second source of 0.8
};

TEST(ZModulator, RowsCombineTheirSlotsAlikeInBothForms) {
  const RowCase cases[] = {
      {"Mul 0 leaves the row", ZModulator::kMul, 0.0, 0.5},
      {"Mul 1 multiplies", ZModulator::kMul, 1.0, 0.4},
      {"Add", ZModulator::kAdd, 0.5, 0.9},
      {"Sub", ZModulator::kSub, 0.5, 0.1},
      {"Max", ZModulator::kMax, 0.5, 0.65},
      {"Min", ZModulator::kMin, 1.0, 0.5},
  };
  for (const bool moving : {false, true}) {
    for (const RowCase& c : cases) {
      ZTestSources sources({{ZString("A"), 0.5, moving ? 1e-30 : 0.0},
                            {ZString("B"), 0.8, moving ? 1e-30 : 0.0}});
      ZModulator modulator(&sources, nullptr);
      UseOneSource(modulator);
      modulator.SlotCounts[0] = 2;
      modulator.GetSlot(0, 1).SourceIndex = 1;
      modulator.GetSlot(0, 1).Operation = c.operation;
      modulator.GetSlot(0, 1).Amount.GetValue().Set(c.amount);
      float block[5];
      modulator.ComputeBlock(nullptr, block, 5);
      EXPECT_NEAR(modulator.Evaluate(nullptr, 5), c.expected, 1e-12) << c.name;
      for (float v : block) EXPECT_NEAR(v, c.expected, 1e-6) << c.name << " moving " << moving;
    }
  }
}

TEST(ZModulator, RowsSumUpAndDownInvertAndSwitchedOffHeads) {
  ZTestSources sources({{ZString("A"), 1.0}, {ZString("B"), 0.25, 0.0, false}, {ZString("C"), 0.1}});
  ZModulator modulator(&sources, nullptr);
  UseOneSource(modulator);
  modulator.GetDepth().GetValue().Set(0.5);
  modulator.UpAndDown[0] = true;
  modulator.GetSlot(0, 0).Amount.GetValue().Set(-1.0);
  EXPECT_DOUBLE_EQ(modulator.Evaluate(nullptr, 0), -0.5);  // (2*1-1) * -1 * depth
  // A second row headed by a switched-off source adds nothing, even with an Add slot that is on.
  modulator.Count = 2;
  modulator.SlotCounts[1] = 2;
  modulator.GetSlot(1, 0).SourceIndex = 1;
  modulator.GetSlot(1, 1).SourceIndex = 2;
  modulator.GetSlot(1, 1).Operation = ZModulator::kAdd;
  float block[3];
  modulator.ComputeBlock(nullptr, block, 3);
  EXPECT_DOUBLE_EQ(modulator.Evaluate(nullptr, 0), -0.5);
  for (float v : block) EXPECT_FLOAT_EQ(v, -0.5f);
  // Switched on and inverted, the second row adds (1 - 0.25 + 0.1) * depth.
  sources.sources_[1].on = true;
  modulator.GetSlot(1, 0).Invert = true;
  modulator.ComputeBlock(nullptr, block, 3);
  EXPECT_NEAR(modulator.Evaluate(nullptr, 0), -0.5 + 0.85 * 0.5, 1e-12);
  for (float v : block) EXPECT_NEAR(v, -0.5 + 0.85 * 0.5, 1e-6);
  // A slot inside the counts without a source silences everything.
  modulator.GetSlot(1, 1).SourceIndex = -1;
  modulator.ComputeBlock(nullptr, block, 3);
  EXPECT_EQ(modulator.Evaluate(nullptr, 0), 0.0);
  for (float v : block) EXPECT_EQ(v, 0.0f);
}

TEST(ZModulator, LongBlocksAreModulatedWhole) {
  ZTestSources sources({{ZString("Env 1"), 0.0, 1.0 / 8192}});
  ZModulator modulator(&sources, nullptr);
  UseOneSource(modulator);
  std::vector<float> values(5000, 0.0f);
  modulator.ModulateBlock(nullptr, values.data(), 5000);
  // Each piece of the block restarts the moving source: the piece length is the block the
  // sources see.
  EXPECT_NEAR(values[4999], (4999 - 2 * ZModulator::kMaxBlockLength) / 8192.0, 1e-6);
  EXPECT_NEAR(values[100], 100 / 8192.0, 1e-6);
}

TEST(ZModulator, ModulatingBlocksAllocatesNothing) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  ZTestSources sources({{ZString("A"), 0.25, 1e-4}, {ZString("B"), 0.5}});
  sources.drift = {true, 0.5, 0.5, 48000.0};
  DriftVoice drift(3);
  ZModulator modulator(&sources, nullptr);
  UseOneSource(modulator);
  modulator.Count = 2;
  modulator.SlotCounts = {2, 1, 0, 0};
  modulator.GetSlot(0, 1).SourceIndex = 1;
  modulator.GetSlot(0, 1).Invert = true;
  modulator.GetSlot(1, 0).SourceIndex = 0;
  modulator.GetAnalogDrift().GetValue().Set(0.1);
  // Transformation envelopes grown on the editing side, which sizes their curves.
  ZModulator::Slot& head = modulator.GetSlot(0, 0);
  head.CreateTransformation();
  head.TransformationEnabled = true;
  modulator.TransformationEnabled = true;
  for (ZEnvelope* envelope : {head.Transformation.get(), &modulator.GetTransformation()})
    GrowAndNotify(*envelope);
  std::vector<double> doubles(5000, 0.5);
  std::vector<float> floats(5000, 0.5f);
  for (const int32_t domain : {0, 1}) {
    modulator.Domain = domain;
    drift.voice.RewindDrift();
    const ZAllocationCounter counter;
    modulator.ModulateBlock(&drift.context, doubles.data(), 5000);
    modulator.ModulateBlock(&drift.context, floats.data(), 5000);
    const double value = modulator.ModulateValue(0.5, &drift.context, 0);
    EXPECT_EQ(counter.Count(), 0) << domain;
    EXPECT_TRUE(value >= 0.0 && value <= 1.0);
  }
}

// An envelope that grew without its edit being announced is not rendered on the audio path,
// which would have to allocate: the last curve stays until the edit's notification sizes it.
TEST(ZModulator, AnEnvelopeGrownUnannouncedKeepsItsLastCurve) {
  ZTestSources sources({{ZString("Env 1"), 0.25}});
  ZModulator modulator(&sources, nullptr);
  ZModulator::Slot& slot = TransformHead(modulator, 1.0, 0.0);
  EXPECT_NEAR(modulator.Evaluate(nullptr, 0), 0.75, 1e-12);
  AddFlatPoints(*slot.Transformation);
  EXPECT_NEAR(modulator.Evaluate(nullptr, 0), 0.75, 1e-12);
  ZEnvelopeChange change{nullptr, nullptr, -1};
  slot.Transformation->OnChange.ExecuteImmediately(&change);
  EXPECT_NEAR(modulator.Evaluate(nullptr, 0), 0.5, 1e-12);
}

// --- Settings document ---------------------------------------------------------------------

std::string SavedText(const ZXMLItem& item) {
  ZMemoryStream stream;
  item.SaveText(stream, false);
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

TEST(ZModulatorStore, AFreshModulatorWritesNothingAndDisablingWritesOneKey) {
  ZTestSources sources({{ZString("Env 1"), 0.0}});
  ZModulator modulator(&sources, nullptr);
  ZXMLItem item(ZString("MOD#Gain"));
  modulator.Store(Storing(item));
  EXPECT_EQ(item.Attributes().Count(), 0);
  EXPECT_EQ(item.SubItemCount(), 0);
  modulator.Enabled = false;
  modulator.Store(Storing(item));
  EXPECT_EQ(item.Attributes().Count(), 1);
  ZModulator loaded(&sources, nullptr);
  loaded.Store(LoadingPlain(item));
  EXPECT_FALSE(loaded.Enabled);
  ZXMLItem empty(ZString("MOD#Gain"));
  loaded.Store(LoadingPlain(empty));
  EXPECT_TRUE(loaded.Enabled);
}

TEST(ZModulatorStore, RoundTripsRowsByNameAndResetsWhatTheDocumentLeavesOut) {
  ZTestSources sources({{ZString("Env 1"), 0.0}, {ZString("LFO 1"), 0.0}, {ZString("Velocity"), 0.0}});
  ZModulator original(&sources, nullptr);
  original.Circular = true;
  original.Domain = ZModulator::kDomainLinearFrequency;
  original.GetDepth().GetValue().Set(-0.25);
  original.GetAnalogDrift().GetValue().Set(0.125);
  original.TransformationEnabled = true;
  original.Count = 2;
  original.SlotCounts = {2, 1, 0, 0};
  original.UpAndDown[1] = true;
  original.GetSlot(0, 0).SourceIndex = 1;
  original.GetSlot(0, 1).SourceIndex = 2;
  original.GetSlot(0, 1).Operation = ZModulator::kMax;
  original.GetSlot(0, 1).Invert = true;
  original.GetSlot(0, 1).Amount.GetValue().Set(0.75);
  original.GetSlot(1, 0).SourceIndex = 0;
  ZXMLItem item(ZString("MOD#Gain"));
  original.Store(Storing(item));
  ZXMLItem* row0 = item.FindSubItem(ZString("R0"));
  ASSERT_NE(row0, nullptr);
  EXPECT_EQ(row0->GetAttributeText(ZXMLKey("src1"), ZString()), ZString("Velocity"));
  EXPECT_EQ(row0->GetAttributeText(ZXMLKey("op1"), ZString()), ZString("Max"));
  EXPECT_FALSE(row0->HasAttribute(ZXMLKey("x0")));  // amount 1 is the default

  // The sources are listed in another order in the loading plug-in.
  ZTestSources reordered({{ZString("Velocity"), 0.0}, {ZString("Env 1"), 0.0}, {ZString("LFO 1"), 0.0}});
  ZModulator loaded(&reordered, nullptr);
  loaded.SlotCounts[2] = 3;  // stale state the document must clear
  loaded.GetSlot(2, 1).SourceIndex = 2;
  loaded.GetSlot(0, 3).SourceIndex = 1;
  loaded.Store(LoadingPlain(item));
  EXPECT_TRUE(loaded.Circular);
  EXPECT_EQ(loaded.Domain, ZModulator::kDomainLinearFrequency);
  EXPECT_DOUBLE_EQ(loaded.GetDepth().GetValue().Get(), -0.25);
  EXPECT_DOUBLE_EQ(loaded.GetAnalogDrift().GetValue().Get(), 0.125);
  EXPECT_TRUE(loaded.TransformationEnabled);
  EXPECT_EQ(loaded.Count, 2);
  EXPECT_EQ(loaded.SlotCounts, (std::array<int32_t, 4>{2, 1, 0, 0}));
  EXPECT_EQ(loaded.UpAndDown, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_EQ(loaded.GetSlot(0, 0).SourceIndex, 2);
  EXPECT_EQ(loaded.GetSlot(0, 1).SourceIndex, 0);
  EXPECT_EQ(loaded.GetSlot(0, 1).Operation, ZModulator::kMax);
  EXPECT_TRUE(loaded.GetSlot(0, 1).Invert);
  EXPECT_DOUBLE_EQ(loaded.GetSlot(0, 1).Amount.GetValue().Get(), 0.75);
  EXPECT_EQ(loaded.GetSlot(1, 0).SourceIndex, 1);
  EXPECT_EQ(loaded.GetSlot(0, 3).SourceIndex, -1);
  EXPECT_EQ(loaded.GetSlot(2, 1).SourceIndex, -1);
  EXPECT_EQ(loaded.SlotCounts[2], 0);
}

TEST(ZModulatorStore, NamesLoadWithoutRegardToCaseAndOldSourceNamesResolve) {
  ZTestSources sources({{ZString("Env 1"), 0.0}, {ZString("Velocity"), 0.0}});
  ZModulator modulator(&sources, nullptr);
  ZXMLItem item(ZString("MOD#Gain"));
  item.SetAttribute(ZXMLKey("Domain"), ZVariant(ZString("LINEAR frequency")));
  item.SetAttribute(ZXMLKey("Count"), ZVariant(int32_t{1}));
  ZXMLItem* row = item.GetOrAddSubItem(ZString("R0"));
  row->SetAttribute(ZXMLKey("Count"), ZVariant(int32_t{4}));
  row->SetAttribute(ZXMLKey("src0"), ZVariant(ZString("Note velocity")));
  row->SetAttribute(ZXMLKey("op1"), ZVariant(ZString("max")));
  row->SetAttribute(ZXMLKey("op2"), ZVariant(ZString("Multiply")));
  row->SetAttribute(ZXMLKey("src3"), ZVariant(ZString("Nowhere")));
  row->SetAttribute(ZXMLKey("x3"), ZVariant(1.5));
  modulator.Store(LoadingPlain(item));
  EXPECT_EQ(modulator.Domain, 1);
  EXPECT_EQ(modulator.GetSlot(0, 0).SourceIndex, 1);
  EXPECT_EQ(modulator.GetSlot(0, 1).SourceIndex, 0);  // missing: "Env 1"
  EXPECT_EQ(modulator.GetSlot(0, 1).Operation, ZModulator::kMax);
  EXPECT_EQ(modulator.GetSlot(0, 2).Operation, ZModulator::kMul);
  EXPECT_EQ(modulator.GetSlot(0, 3).SourceIndex, 0);
  EXPECT_DOUBLE_EQ(modulator.GetSlot(0, 3).Amount.GetValue().Get(), 1.0);
  item.SetAttribute(ZXMLKey("Domain"), ZVariant(ZString("Log")));
  modulator.Store(LoadingPlain(item));
  EXPECT_EQ(modulator.Domain, 0);
}


// The rows' sum and each slot's value go through their transformation curves, in the value and
// the block form alike.
TEST(ZModulator, TransformationCurvesReshapeSlotsAndTheSum) {
  // A moving source: 0.1 + 0.002 i over the block.
  ZTestSources sources({{ZString("Env 1"), 0.1, 0.002}});
  ZModulator modulator(&sources, nullptr);
  UseOneSource(modulator);
  ZModulator::Slot& slot = modulator.GetSlot(0, 0);
  slot.CreateTransformation();
  ASSERT_TRUE(slot.HasTransformation());
  EXPECT_EQ(slot.Transformation->MinY, -1.0);
  EXPECT_EQ(slot.Transformation->GetPointCount(), 2);
  // Not enabled yet: the identity.
  EXPECT_NEAR(modulator.Evaluate(nullptr, 0), 0.1, 1e-12);
  slot.TransformationEnabled = true;
  slot.Transformation->SetLine(1.0, 0.0);  // x -> 1 - x
  EXPECT_NEAR(modulator.Evaluate(nullptr, 0), 0.9, 1e-12);
  modulator.TransformationEnabled = true;
  modulator.GetTransformation().SetLine(-1.0, 1.0);  // s -> 2 s - 1
  EXPECT_NEAR(modulator.Evaluate(nullptr, 0), 0.8, 1e-12);
  float block[64];
  modulator.ComputeBlock(nullptr, block, 64);
  for (int i = 0; i < 64; ++i) {
    const double source = 0.1 + 0.002 * i;
    EXPECT_NEAR(block[i], 2 * (1 - source) - 1, 1e-6) << i;
  }
  // Inversion comes before the curve.
  slot.Invert = true;
  EXPECT_NEAR(modulator.Evaluate(nullptr, 0), 2 * 0.1 - 1, 1e-12);
  slot.Reset();
  EXPECT_FALSE(slot.HasTransformation());
  EXPECT_FALSE(slot.TransformationEnabled);
}

// While the loader holds a curve's lock the audio thread does not wait: the value passes
// through untransformed for that block.
TEST(ZModulator, ABusyTransformationPassesTheValueThrough) {
  ZTestSources sources({{ZString("Env 1"), 0.25}});
  ZModulator modulator(&sources, nullptr);
  ZModulator::Slot& slot = TransformHead(modulator, 1.0, 1.0);
  EXPECT_NEAR(modulator.Evaluate(nullptr, 0), 1.0, 1e-12);
  double seen = -1.0;
  std::thread loader([&] {
    ZLockGuard guard(slot.Lock, true, true);
    seen = modulator.Evaluate(nullptr, 0);
  });
  loader.join();
  EXPECT_NEAR(seen, 1.0, 1e-12);  // the same thread may re-enter
  slot.Lock.Lock(true, true, false);
  std::thread audio([&] { seen = modulator.Evaluate(nullptr, 0); });
  audio.join();
  slot.Lock.Unlock(true);
  EXPECT_NEAR(seen, 0.25, 1e-12);
}

TEST(ZModulatorStore, TransformationsAreStoredThroughTheirEnvelopes) {
  ZTestSources sources({{ZString("Env 1"), 0.0}, {ZString("LFO 1"), 0.0}});
  ZModulator original(&sources, nullptr);
  original.Count = 1;
  original.SlotCounts[0] = 2;
  original.GetSlot(0, 0).SourceIndex = 1;
  original.GetSlot(0, 1).SourceIndex = 0;
  ZModulator::Slot& slot = original.GetSlot(0, 1);
  slot.CreateTransformation();
  slot.TransformationEnabled = true;
  slot.Transformation->GetPoint(0).type = ZControlPoint::kStairs;
  slot.Transformation->GetPoint(0).curvature = 0.25;
  slot.Transformation->Update();
  original.GetSlot(0, 0).CreateTransformation();  // kept, but disabled
  original.TransformationEnabled = true;
  original.GetTransformation().SetLine(-1.0, 0.0);
  ZXMLItem item(ZString("MOD#Gain"));
  original.Store(Storing(item));

  ZXMLItem* row = item.FindSubItem(ZString("R0"));
  ASSERT_NE(row, nullptr);
  ZXMLItem* curve1 = row->FindSubItem(ZString("Transformation1"));
  ASSERT_NE(curve1, nullptr);
  EXPECT_EQ(curve1->GetAttributeText(ZXMLKey("Enabled"), ZString()), ZString("1"));
  EXPECT_EQ(curve1->SubItemCount(), 2);  // a stairs point is no plain line
  ZXMLItem* curve0 = row->FindSubItem(ZString("Transformation0"));
  ASSERT_NE(curve0, nullptr);
  EXPECT_FALSE(curve0->HasAttribute(ZXMLKey("Enabled")));
  EXPECT_EQ(curve0->GetAttributeText(ZXMLKey("ENVPRESET"), ZString()), ZString("9"));
  ZXMLItem* global = item.FindSubItem(ZString("Transformation"));
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->GetAttributeText(ZXMLKey("ENVPRESET"), ZString()), ZString("4"));

  ZModulator loaded(&sources, nullptr);
  loaded.Store(LoadingPlain(item));
  const ZModulator::Slot& back = loaded.GetSlot(0, 1);
  ASSERT_TRUE(back.HasTransformation());
  EXPECT_TRUE(back.TransformationEnabled);
  EXPECT_EQ(back.Transformation->GetPoint(0).type, ZControlPoint::kStairs);
  EXPECT_EQ(back.Transformation->GetLock(), &back.Lock);
  EXPECT_TRUE(loaded.GetSlot(0, 0).HasTransformation());
  EXPECT_FALSE(loaded.GetSlot(0, 0).TransformationEnabled);
  EXPECT_EQ(loaded.GetTransformation().GetPoint(0).y, -1.0);
  ZXMLItem again(ZString("MOD#Gain"));
  loaded.Store(Storing(again));
  EXPECT_EQ(SavedText(again), SavedText(item));

  // Without the elements: slot curves are dropped, the global one returns to the identity, and
  // the document gains nothing.
  ZXMLItem plain(ZString("MOD#Gain"));
  plain.SetAttribute(ZXMLKey("Count"), ZVariant(int32_t{1}));
  plain.SetAttribute(ZXMLKey("TransformationEnabled"), ZVariant(int8_t{1}));
  ZXMLItem* plainRow = plain.AddSubItem(ZString("R0"));
  plainRow->SetAttribute(ZXMLKey("Count"), ZVariant(int32_t{2}));
  const std::string before = SavedText(plain);
  loaded.Store(LoadingPlain(plain));
  EXPECT_EQ(SavedText(plain), before);
  EXPECT_FALSE(loaded.GetSlot(0, 1).HasTransformation());
  EXPECT_TRUE(loaded.TransformationEnabled);
  EXPECT_EQ(loaded.GetTransformation().GetPoint(0).y, 0.0);
  EXPECT_EQ(loaded.GetTransformation().GetPoint(1).y, 1.0);
  plain.RemoveAttribute(ZXMLKey("TransformationEnabled"));
  loaded.GetTransformation().SetLine(1.0, 1.0);
  loaded.Store(LoadingPlain(plain));
  EXPECT_FALSE(loaded.TransformationEnabled);
  EXPECT_EQ(loaded.GetTransformation().GetPoint(0).y, 0.0);
}

// Counts outside 0..4 load clamped; rows and slots beyond them stay in the reset state.
TEST(ZModulatorStore, CountsOutsideTheModelLoadClamped) {
  ZTestSources sources({{ZString("Env 1"), 0.0}, {ZString("LFO 1"), 0.0}});
  struct Case {
    int32_t rows;
    int32_t slots;
    int32_t expectedRows;
    int32_t expectedSlots;
  };
  for (const Case& c : {Case{-1, 1, 0, 0}, Case{9, 2, 4, 2}, Case{1, -3, 1, 0},
                        Case{1, 5, 1, 4}}) {
    ZModulator modulator(&sources, nullptr);
    modulator.GetSlot(0, 0).SourceIndex = 1;
    ZXMLItem item(ZString("MOD#Gain"));
    item.SetAttribute(ZXMLKey("Count"), ZVariant(c.rows));
    for (int32_t row = 0; row < 4; ++row) {
      ZXMLItem* rowItem = item.GetOrAddSubItem(ZString::FromCString(row == 0   ? "R0"
                                                                    : row == 1 ? "R1"
                                                                    : row == 2 ? "R2"
                                                                               : "R3"));
      rowItem->SetAttribute(ZXMLKey("Count"), ZVariant(c.slots));
    }
    modulator.Store(LoadingPlain(item));
    EXPECT_EQ(modulator.Count, c.expectedRows) << c.rows << " " << c.slots;
    for (int32_t row = 0; row < 4; ++row) {
      const int32_t slots = row < c.expectedRows ? c.expectedSlots : 0;
      EXPECT_EQ(modulator.SlotCounts[row], slots) << row;
      for (int32_t j = 0; j < 4; ++j)
        EXPECT_EQ(modulator.GetSlot(row, j).SourceIndex, j < slots ? 0 : -1) << row << j;
    }
  }
}

}  // namespace

namespace {

// The sub-parameters are named after their target, registered with its owner in order and kept
// out of the generic store and the host's automation.
TEST(ZModulator, SubParametersAreNamedAfterTheTargetAndRegistered) {
  ZNumberParameter gain(ZValueRef<double>::Own(0.5), 0.0, 10.0);
  gain.SetName(ZString("Gain"));
  ZTestOwner owner;
  ZModulator modulator(nullptr, &gain, &owner);
  ASSERT_EQ(owner.parameters.size(), 18u);
  EXPECT_EQ(owner.parameters[0], &modulator.GetDepth());
  EXPECT_EQ(owner.parameters[1], &modulator.GetAnalogDrift());
  EXPECT_EQ(owner.parameters[17], &modulator.GetSlot(3, 3).Amount);
  const char* names[] = {"Gain mod  - Depth", "Gain mod  - Analog drift", "Gain mod  - A1",
                         "Gain mod  - A2"};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(static_cast<ZParameter*>(owner.parameters[i])->GetDisplayName(),
              ZString::FromCString(names[i]));
  EXPECT_EQ(modulator.GetDepth().GetSecondName(), ZString("Depth"));
  EXPECT_EQ(modulator.GetAnalogDrift().GetKey(), ZString("Analog"));
  EXPECT_EQ(modulator.GetSlot(2, 1).Amount.GetDisplayName(), ZString("Gain mod  - C2"));
  for (ZParameter* parameter : owner.parameters) {
    EXPECT_FALSE(parameter->IsStored());
    EXPECT_EQ(parameter->GetFlagsA() & ZParameterBase::kHostFirst, 0);
  }
}

// Depth reads as a percentage with the target's text at the full depth; typed percentages map
// back onto the -1..1 range.
TEST(ZModulator, DepthTextsShowTheTargetAtFullDepth) {
  ZNumberParameter gain(ZValueRef<double>::Own(5.0), 0.0, 10.0);
  ZModulator modulator(nullptr, &gain);
  ZModulationDepthParameter& depth = modulator.GetDepth();
  ZString expected("50.00% , max ");
  expected.Append(gain.NormalizedToText(1.0));
  EXPECT_EQ(depth.NormalizedToText(0.75), expected);
  modulator.Circular = true;
  expected = ZString("50.00% , max ");
  expected.Append(gain.NormalizedToText(0.0));  // 1.0 wraps to 0
  EXPECT_EQ(depth.NormalizedToText(0.75), expected);
  for (const auto& [text, position] :
       {std::pair{"100", 1.0}, std::pair{"-100", 0.0}, std::pair{"0", 0.5}, std::pair{"50", 0.75}})
    EXPECT_DOUBLE_EQ(depth.TextToNormalized(ZString::FromCString(text)), position) << text;
  // Text that spells no number is not taken.
  double untouched = 0.25;
  EXPECT_FALSE(depth.ReadNormalizedText(ZString("deep"), untouched));
  EXPECT_EQ(untouched, 0.25);
}

}  // namespace
