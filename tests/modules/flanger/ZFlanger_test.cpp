#include "modules/flanger/ZFlanger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "io/ZXMLItem.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/modules/flanger/ZFlangerFixture.h"
#include "tests/modules/utility/ZModuleBlock.h"

namespace {

using moduletest::Channels;
using flangertest::FlangerUnit;
using moduletest::ModuleRack;

std::string Text(const ZString& text) { return text.ToUtf8(); }

TEST(Flanger, RegistersItsParametersInOrderWithTheirKeysAndDefaults) {
  FlangerUnit unit(2);
  ZFlanger& m = unit.module;
  const struct {
    const char* key;
    const char* name;
    bool resetOnChange;
  } rows[] = {
      {"Mode", "Mode", true},           {"Depth", "Depth", false},
      {"Range2", "Range", false},       {"MinRange", "Min range", false},
      {"rate", "Rate", false},          {"Feedback", "Feedback", false},
      {"phasediff", "Phase difference", false},
      {"LFOOverride", "LFO override", false},
      {"Delay", "Delay", false},        {"MinFreq", "Min frequency", true},
      {"MaxFreq", "Max frequency", true}, {"TremoloDepth", "Jet", false},
      {"TremoloPhase", "Jet phase", false}, {"Saturation", "Saturation", false},
  };
  const auto& parameters = m.GetRegisteredParameters();
  ASSERT_GT(parameters.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].key);
    EXPECT_EQ(Text(parameters[i]->GetKey()), rows[i].key);
    EXPECT_EQ(Text(parameters[i]->GetDisplayName()), rows[i].name);
    if (i != 7) {  // the override keeps the base's flags
      EXPECT_EQ((parameters[i]->GetFlagsA() & ZParameterBase::kResetOnChange) != 0,
                rows[i].resetOnChange);
    }
  }
  const struct {
    ZSimpleParameter& parameter;
    double value;
  } defaults[] = {{m.Depth, 1.0},        {m.Range, 0.0008},        {m.MinRange, 0.0},
                  {m.Rate, 0.2},         {m.Feedback, 0.0},        {m.PhaseDifference, 0.0},
                  {m.Delay, 0.0},        {m.MinFrequency, 40.0},   {m.MaxFrequency, 20000.0},
                  {m.Jet, 0.0},          {m.JetPhase, 0.0},        {m.Saturation, 0.0}};
  for (const auto& d : defaults)
    EXPECT_NEAR(d.parameter.GetProcessingNumber(), d.value, 1e-12) << Text(d.parameter.GetKey());
  EXPECT_EQ(m.Mode.GetValue().GetIndex(), ZFlanger::kDefault);
  EXPECT_EQ(m.MinRange.GetVersion(), 130000);
  EXPECT_EQ(Text(m.PhaseDifference.GetSecondName()), "Width");
  EXPECT_EQ(m.Feedback.GetColour(), 0xff7f0000u);
  EXPECT_EQ(m.MaxFrequency.GetColour(), 0xff007f1bu);
  EXPECT_NEAR(m.Rate.GetValue().GetMax(), 20.0, 1e-12);
  EXPECT_NE(m.OptionFlagsJ & ZAudioPlugin::kOffersSinc, 0);
  FlangerUnit fast(2, false, 48000.0, ZFlanger::kFastRate);
  EXPECT_NEAR(fast.module.Rate.GetValue().GetMax(), 100.0, 1e-12);
}

TEST(Flanger, ShowsItsValuesAsTheEditorDoes) {
  FlangerUnit unit(2);
  ZFlanger& m = unit.module;
  const struct {
    ZParameter& parameter;
    double normalized;
    const char* text;
  } rows[] = {
      {m.Depth, 0.875, "100% wet, 50% dry"},  // 1.5
      {m.Depth, 0.0, "-100% wet, 0% dry"},    // -2
      {m.Depth, 0.625, "50% wet, 100% dry"},  // 0.5
      {m.Depth, 0.25, "-100% wet, 100% dry"},  // -1
      {m.MinFrequency, 0.0, "Off"},
      {m.MaxFrequency, 1.0, "Off"},
      {m.Mode, 1.0, "Tape 2"},
      {m.Range, 1.0, "10 ms"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Text(row.parameter.NormalizedToText(row.normalized)), row.text)
        << Text(row.parameter.GetKey());
  EXPECT_NE(Text(m.MinFrequency.NormalizedToText(0.01)), "Off");
  // The range knob is square-law: its middle is a quarter of 10 ms.
  EXPECT_NEAR(m.Range.GetValue().NormalizedToValue(0.5), 0.0025, 1e-12);
  double n = 0.0;
  ASSERT_TRUE(m.Depth.ReadNormalizedText(ZString("-50"), n));
  EXPECT_NEAR(m.Depth.GetValue().NormalizedToValue(n), -0.5, 1e-12);
}

TEST(Flanger, SizesItsLinesForTheRateAndCapsItsFilters) {
  const struct {
    double rate;
    bool sinc;
    double maxRange;
    int32_t ring;
  } rows[] = {
      {44100.0, false, 441.0, 1024}, {48000.0, false, 480.0, 1024}, {48000.0, true, 480.0, 1024},
      {96000.0, false, 960.0, 2048}, {96000.0, true, 960.0, 2048},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.rate << (row.sinc ? " sinc" : ""));
    FlangerUnit unit(2, row.sinc, row.rate);
    const ZFlanger& m = unit.module;
    EXPECT_DOUBLE_EQ(m.MaxRangeSamples, row.maxRange);
    for (int32_t c = 0; c < 2; ++c) {
      const ZModulatedDelayLine& sweep = m.Processor.Channel(c).sweep;
      EXPECT_EQ(sweep.ring.GetLength(), row.ring);
      EXPECT_EQ(sweep.readBase, row.ring - (row.sinc ? 20 : 3));
    }
    EXPECT_DOUBLE_EQ(m.LowPass.frequency, 20000.0);
    EXPECT_DOUBLE_EQ(m.HighPass.frequency, 40.0);
  }
  FlangerUnit low(2, false, 32000.0);
  EXPECT_DOUBLE_EQ(low.module.LowPass.frequency, 0.499 * 32000.0);
}

TEST(Flanger, ResizesEveryChannelRecordWithTheChannelCount) {
  FlangerUnit unit(2);
  ZFlanger& m = unit.module;
  unit.SetChannels(6);
  EXPECT_EQ(m.Processor.GetChannelCount(), 6);
  EXPECT_EQ(m.Processor.GetChannelCapacity(), 8);
  EXPECT_EQ(m.Processor.Main.voices.Count(), 6);
  Channels io(6, std::vector<float>(64, 0.25f));
  unit.Process(io);
  for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(m.Processor.Channel(c).preDelay.GetLength(), 1);
  unit.SetChannels(1);
  EXPECT_EQ(m.Processor.GetChannelCount(), 1);
  EXPECT_EQ(m.Processor.GetChannelCapacity(), 1);
}

// Older states kept the range as a number of 40 ms units; it overrides "Range2", clamped.
TEST(Flanger, LoadsTheOlderRangeAttribute) {
  const struct {
    const char* stored;
    double range;
  } rows[] = {{"1", 0.01}, {"0.02", 0.0008}, {"-3", 0.0}, {nullptr, 0.004}};
  for (const auto& row : rows) {
    FlangerUnit unit(2);
    ZFlanger& m = unit.module;
    unit.SetNumber(m.Range, 0.004);
    ZXMLItem item(ZString("Module"));
    storetest::StoreInto(m, item);
    if (row.stored != nullptr)
      item.SetAttribute(ZXMLKey("parameterRange"), ZVariant(ZString::FromCString(row.stored)));
    FlangerUnit other(2);
    storetest::LoadFrom(other.module, item);
    EXPECT_NEAR(other.module.Range.GetValue().Get(), row.range, 1e-12) << row.stored;
    EXPECT_NEAR(other.module.Range.GetProcessing(), row.range, 1e-12) << row.stored;
    // Storing never writes it.
    ZXMLItem again(ZString("Module"));
    storetest::StoreInto(other.module, again);
    EXPECT_FALSE(again.HasAttribute(ZXMLKey("parameterRange")));
  }
}

TEST(FlangerBlock, DepthZeroPassesTheInputUntouched) {
  FlangerUnit unit(2);
  unit.SetNumber(unit.module.Depth, 0.0);
  unit.SetNumber(unit.module.Feedback, 0.8);
  const Channels input(2, std::vector<float>(300, 0.3f));
  Channels io = input;
  unit.Process(io);
  EXPECT_EQ(io, input);
}

// A block of no samples reads and writes no audio and keeps the LFO and the range, but takes
// the moved values as the next block's start.
TEST(FlangerBlock, AnEmptyBlockOnlyRecordsTheMovedValues) {
  FlangerUnit unit(2);
  ZFlanger& m = unit.module;
  unit.SetNumber(m.Rate, 5.0);
  Channels io(2, std::vector<float>(100, 0.1f));
  unit.Process(io);
  const double phase = m.Processor.Main.phase;
  const double range = m.Processor.Range;
  m.Depth.SetProcessing(0.5);
  m.Range.SetProcessing(0.002);
  float* none[2] = {nullptr, nullptr};
  m.ProcessBasicPlugin(none, none, 0);
  EXPECT_EQ(m.Processor.Main.phase, phase);
  EXPECT_EQ(m.Processor.Range, range);
  EXPECT_EQ(m.Depth.GetLastApplied(), 0.5);
}

// Single-shot runs hold the LFO at their end: 1 with the reset, else 1 - 1/8192.
TEST(FlangerBlock, ASingleShotLFOStopsAtItsEnd) {
  for (const bool reset : {true, false}) {
    FlangerUnit unit(2);
    ZFlanger& m = unit.module;
    unit.SetNumber(m.Rate, 20.0);
    m.MIDIReset.Enabled = true;
    m.MIDIReset.SingleShot = true;
    m.MIDIReset.SingleShotReset = reset;
    Channels io(2, std::vector<float>(512));
    for (int32_t block = 0; block < 10; ++block) unit.Process(io);
    EXPECT_EQ(m.Processor.Main.phase, reset ? 1.0 : 0.9998779296875);
  }
}

TEST(FlangerRack, ReportsWhatItsImpulseShowsAndRoundTripsItsState) {
  for (const bool sinc : {false, true}) {
    ModuleRack rack("Flanger", &ZFlanger::Create);
    auto& flanger = static_cast<ZFlanger&>(*rack.module);
    flanger.GetSharedSettings().Sinc = sinc;
    rack.container.Setup();
    // Half wet: the dry impulse stays the largest sample.
    moduletest::SetKnob(flanger.Depth, 0.625);
    EXPECT_EQ(rack.MeasuredLatency(), flanger.GetLatency()) << sinc;
  }
  ModuleRack rack("Flanger", &ZFlanger::Create);
  auto& flanger = static_cast<ZFlanger&>(*rack.module);
  moduletest::SetKnob(flanger.Mode, 1.0);
  moduletest::SetKnob(flanger.Feedback, 0.2);
  moduletest::SetKnob(flanger.JetPhase, 0.3);
  const auto [stored, reloaded] = rack.RoundTrip("Flanger", &ZFlanger::Create);
  EXPECT_EQ(stored, reloaded);
}

TEST(FlangerRack, StaysFiniteOverEveryParameter) {
  ModuleRack rack("Flanger", &ZFlanger::Create);
  moduletest::SweepParameters(rack);
}

}  // namespace
