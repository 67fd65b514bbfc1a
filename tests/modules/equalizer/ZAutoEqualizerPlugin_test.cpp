#include "modules/equalizer/ZAutoEqualizerPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "dsp/eq/ZEqFilterChain.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/modules/ZBusyLock.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

class AutoEqRack : public ::testing::Test {
 protected:
  ZAutoEqualizerPlugin& Module() { return static_cast<ZAutoEqualizerPlugin&>(*rack.module); }

  // Band b on with a type, frequency (Hz), gain and Q; the next block rebuilds.
  void SetBand(int32_t b, int32_t type, double hertz, double gain, double q) {
    ZEqShape& band = Module().BandPart.Shapes.Record(b);
    band.Enabled = true;
    band.Type = type;
    band.X = std::log10(hertz);
    band.Y = gain;
    band.Width = ZEqShape::WidthOfQ(q);
    Module().BandPart.UpdateBandRecords(false);
  }

  // Every band off, as a test that starts from a flat equaliser wants it.
  void SwitchBandsOff() {
    for (int32_t b = 0; b < Module().BandPart.Shapes.Count(); ++b)
      Module().BandPart.Shapes.Record(b).Enabled = false;
    Module().BandPart.UpdateBandRecords(false);
  }

  // The module's host list, built as a host would ask for it.
  std::vector<ZParameter*> HostParameters() {
    ZAutoEqualizerPlugin& m = Module();
    m.RebuildParameters(false);
    std::vector<ZParameter*> list;
    for (int32_t i = 0; i < m.GetHostEntryCount(); ++i) list.push_back(m.GetHostEntryParameter(i));
    return list;
  }

  static Stereo Sine(double hertz, size_t length) {
    Stereo s(2, std::vector<float>(length));
    for (size_t i = 0; i < length; ++i)
      s[0][i] = s[1][i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * hertz * i / 48000.0));
    return s;
  }

  static float PeakFrom(const std::vector<float>& x, size_t from) {
    float p = 0.0f;
    for (size_t i = from; i < x.size(); ++i) p = std::max(p, std::fabs(x[i]));
    return p;
  }

  ModuleRack rack{"Eq", &ZAutoEqualizerPlugin::Create, 512, 2};
};

TEST_F(AutoEqRack, ParametersComeInTheirOrderWithTheirDefaults) {
  const char* const names[] = {"Dry/Wet",        "Shift",          "Gain",      "Soft saturation",
                               "Smoothness",     "Average length", "Nonlinear gain", "RESERVED1",
                               "RESERVED2",      "RESERVED3",      "RESERVED4", "RESERVED5"};
  moduletest::ExpectParameterOrder(Module(), names);

  ZAutoEqualizerPlugin& m = Module();
  EXPECT_EQ(m.BandPart.Depth.GetKey().ToUtf8(), "Depth");
  EXPECT_DOUBLE_EQ(m.BandPart.Depth.GetNormalized(), 1.0);
  EXPECT_EQ(m.BandPart.OutputGain.GetName(true).ToUtf8(), "Output");
  EXPECT_DOUBLE_EQ(m.BandPart.Shift.GetValue().GetMin(), -24.0);
  EXPECT_DOUBLE_EQ(m.BandPart.Shift.GetValue().GetMax(), 24.0);
  EXPECT_EQ(m.AnalyzerChannelMode.GetValueText().ToUtf8(), "Mix");
  EXPECT_EQ(m.Analysis.MaxAdaptionBars.GetMax(), 10);
  EXPECT_TRUE(m.Analysis.DisablePassNotch);
  EXPECT_EQ(m.Analysis.ComparisonFileTypes.Count(), 1);
  EXPECT_EQ(m.Analysis.ComparisonFileTypes[0].GetName().ToUtf8(), "Ideal analysis files");
  EXPECT_EQ(m.Analysis.ComparisonFileTypes[0].GetExtensions().Count(), 1);
  EXPECT_TRUE(m.Analysis.ComparisonFolder.ToUtf8().ends_with("Comparisons"));
  // The default target: -20 dB at 20 Hz, 0 dB from 100 Hz to 1 kHz, -40 dB at 20 kHz.
  const ZEnvelope& target = m.Analysis.TargetEnvelope;
  ASSERT_EQ(target.GetPointCount(), 4);
  const double xs[] = {1.3010299956639813, 2.0, 3.0, 4.301029995663981};
  const double ys[] = {-20.0, 0.0, 0.0, -40.0};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(target.GetPoint(i).x, xs[i]);
    EXPECT_DOUBLE_EQ(target.GetPoint(i).y, ys[i]);
  }
}

TEST_F(AutoEqRack, BandsFilterAsDesignedAndSetTheTail) {
  // The default layout: one peak of 0 dB in the middle, a section that changes nothing audible.
  EXPECT_EQ(Module().GetTail(), 1024 * 2);
  SwitchBandsOff();
  const Stereo sine = Sine(1000.0, 48000);
  // Flat: the block passes unchanged, with no latency.
  EXPECT_EQ(rack.Run(sine), sine);
  EXPECT_EQ(Module().GetTail(), 1024);
  EXPECT_EQ(rack.MeasuredLatency(), 0);

  SetBand(0, ZFilter::Peak, 1000.0, 6.0, 1.0);
  SetBand(1, ZFilter::HighPass, 30.0, 0.0, 0.7071);
  const Stereo out = rack.Run(sine);
  EXPECT_EQ(Module().GetTail(), 1024 * 3);
  // The analytic magnitude at 1 kHz of the two sections.
  double expected = 0.25;
  const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * 1000.0 / 48000.0);
  for (const auto& [type, f, g, q] :
       {std::tuple{int32_t{ZFilter::Peak}, 1000.0, 6.0, 1.0},
        std::tuple{int32_t{ZFilter::HighPass}, 30.0, 0.0, 0.7071}}) {
    ZFilter s;
    s.Setup(type, g, f, 48000.0, EqQOfPosition(ZEqShape::WidthOfQ(q)));
    expected *= std::abs((s.b0 + s.b1 * z + s.b2 * z * z) / (1.0 - s.fb1 * z - s.fb2 * z * z));
  }
  EXPECT_NEAR(PeakFrom(out[0], 24000), expected, 1e-3);
  EXPECT_EQ(out[0], out[1]);

  // Depth 0 builds no sections: the bands leave the block alone.
  ZAutoEqualizerPlugin& m = Module();
  m.BandPart.Depth.SetNormalized(0.0);
  m.BandPart.Depth.Changed(0.0);
  EXPECT_EQ(rack.Run(sine), sine);
  EXPECT_EQ(m.GetTail(), 1024);
}

TEST_F(AutoEqRack, CaptureRunsOnlyWhileTheAnalyserIsFed) {
  ZAutoEqualizerPlugin& m = Module();
  const Stereo noise = moduletest::Noise(48000, 0.5f);
  for (const bool hidden : {false, true}) {
    m.Analysis.Analyzer.EnableWhenHidden = hidden;
    m.Analysis.StartCapture(false, false);
    rack.Run(noise);
    m.Analysis.StopCapture();
    // No editor: only "EnableWhenHidden" feeds the capture.
    EXPECT_EQ(m.Analysis.SourceDefined, hidden);
  }
  // Uniform noise of ±0.5 has a flat spectrum: the capture reads it flat within a few dB.
  const auto& s = m.Analysis.Source;
  const float mid = s[600];
  for (const size_t i : {300u, 450u, 750u, 900u}) EXPECT_NEAR(s[i], mid, 3.0f) << i;
}

TEST_F(AutoEqRack, TheStoredStateRoundTripsAndWritesOnlyChangedPanels) {
  ZAutoEqualizerPlugin& m = Module();
  EXPECT_EQ(rack.RoundTrip("Eq", &ZAutoEqualizerPlugin::Create).first,
            rack.RoundTrip("Eq", &ZAutoEqualizerPlugin::Create).second);
  std::string plain = rack.StoredState();
  EXPECT_NE(plain.find("Analyzer13"), std::string::npos);
  EXPECT_NE(plain.find("AutoEqualizer"), std::string::npos);
  for (const char* key : {"CollapsedBandsPanel", "CollapsedAutoEqPanel", "BandsShapeGraphEnabled"})
    EXPECT_EQ(plain.find(key), std::string::npos) << key;

  SetBand(2, ZFilter::LowShelf, 120.0, -3.5, 0.8);
  m.BandsPanelCollapsed = 0;
  m.AnalysisPanelCollapsed = 1;
  m.BandPart.BandShapeGraphEnabled = false;
  m.Analysis.SourceDefined = true;
  m.Analysis.Source.fill(-12.5f);
  m.Analysis.MaxAdaptionBars.Set(6);
  const auto [first, second] = rack.RoundTrip("Eq", &ZAutoEqualizerPlugin::Create);
  EXPECT_EQ(first, second);
  for (const char* key : {"CollapsedBandsPanel", "CollapsedAutoEqPanel", "BandsShapeGraphEnabled",
                          "LowShelf", "SourceAnalysis"})
    EXPECT_NE(first.find(key), std::string::npos) << key;
}

// Older states kept the analyses at the top level under crossed names.
TEST_F(AutoEqRack, OlderStatesFillTheAnalysesTheirNamesCross) {
  ZXMLItem item(ZString("Module"));
  storetest::StoreInto(*rack.module, item);
  std::vector<float> curve(1024, -7.0f);
  item.SetAttribute(ZXMLKey("TargetAnalysisDefined"), ZVariant(int32_t{1}));
  item.GetOrAddSubItem(ZString("TargetAnalysis"))->SetValueBytes(curve.data(), 4096, true);
  ModuleRack other("Eq", &ZAutoEqualizerPlugin::Create, 512, 2);
  storetest::LoadFrom(*other.module, item);
  auto& analysis = static_cast<ZAutoEqualizerPlugin&>(*other.module).Analysis;
  EXPECT_TRUE(analysis.SourceDefined);
  EXPECT_FALSE(analysis.TargetDefined);
  EXPECT_FLOAT_EQ(analysis.Source[100], -7.0f);
}

TEST_F(AutoEqRack, AnInstanceStateProcessesLikeTheModule) {
  EXPECT_EQ(ZAutoEqualizerPlugin::CreateInstanceState(nullptr), sizeof(ZAutoEqInstanceState));
  alignas(ZAutoEqInstanceState) unsigned char memory[sizeof(ZAutoEqInstanceState)];
  auto* state = reinterpret_cast<ZAutoEqInstanceState*>(memory);
  ZAutoEqualizerPlugin::CreateInstanceState(memory);
  EXPECT_EQ(state->bandRevision, -1);
  ZAutoEqualizerPlugin& m = Module();
  ASSERT_TRUE(m.InitInstanceState(*state));
  SetBand(0, ZFilter::Notch, 3000.0, 0.0, 2.0);
  m.PrepareBlock();
  Stereo noise = moduletest::Noise(512, 0.5f);
  Stereo own(2, std::vector<float>(512)), instance(2, std::vector<float>(512));
  Stereo in = noise;
  float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
  float* outputs[2] = {own[0].data(), own[1].data()};
  m.ProcessBasicPlugin(inputs, outputs, 512);
  float* instanceOutputs[2] = {instance[0].data(), instance[1].data()};
  EXPECT_EQ(m.ProcessInstance(*state, inputs, instanceOutputs, 512), 0);
  EXPECT_EQ(instance, own);
  EXPECT_NE(instance, noise);
  EXPECT_EQ(state->bandRevision, m.BandPart.GetUpdateCount());
  state->~ZAutoEqInstanceState();
}

// The editor (or the analysis writing bands) holds the lock the band rebuild takes: blocks keep
// the last bands and the rebuild follows once the lock is free. A capture switches the bands off.
TEST_F(AutoEqRack, BandRebuildsWaitForNobody) {
  ZAutoEqualizerPlugin& m = Module();
  const Stereo sine = Sine(1000.0, 4096);
  SwitchBandsOff();
  m.PrepareBlock();
  // A host edit of band 1, as automation sets it.
  ZEqBandParameterSet& band = m.BandPart.BandParameters.Set(0);
  moduletest::SetKnob(band.Type, 0.0);
  moduletest::SetKnob(band.Frequency, band.Frequency.GetValue().ValueToNormalized(3.0));
  moduletest::SetKnob(band.Gain, band.Gain.GetValue().ValueToNormalized(9.0));
  moduletest::SetKnob(band.Enable, 1.0);
  {
    // Straight into the module: the framework's own block entry takes that lock as well.
    const moduletest::BusyLock busy(m.GetAutomationLock());
    m.PrepareBlock();
    EXPECT_EQ(moduletest::RunDirect(m, sine[0]), sine[0]);
    EXPECT_TRUE(m.BandPart.bandsChanged.load());
    EXPECT_EQ(m.GetTail(), 1024);
  }
  m.PrepareBlock();
  EXPECT_FALSE(m.BandPart.bandsChanged.load());
  EXPECT_GT(PeakFrom(moduletest::RunDirect(m, sine[0]), 2048), 0.25f * 2.5f);

  m.Analysis.StartCapture(true, false);
  EXPECT_EQ(rack.Run(sine), sine);
  EXPECT_FALSE(m.BandPart.BandShapeGraphEnabled);
  m.Analysis.StopCapture();
  EXPECT_TRUE(m.BandPart.BandShapeGraphEnabled);
  EXPECT_NE(rack.Run(sine), sine);
}

TEST_F(AutoEqRack, EveryParameterSettingKeepsTheOutputFinite) {
  SetBand(0, ZFilter::Peak, 800.0, 12.0, 4.0);
  SetBand(1, ZFilter::HighShelf, 9000.0, -9.0, 0.7);
  // The host's list: the band parameters as well as the module's own.
  moduletest::SweepParameterList(rack, HostParameters());
}

TEST_F(AutoEqRack, EveryBandHasHostParametersAtTheFrontOfTheList) {
  const std::vector<ZParameter*> host = HostParameters();
  const auto& own = Module().GetRegisteredParameters();
  // After the bands and the module's own come the standard entries (bypass, oversampling).
  ASSERT_GE(host.size(), 10 * 7 + own.size());
  const char* const words[7] = {"Enable", "Frequency", "Gain", "Q", "Type", "Harmonics",
                                "Harmonics semitones"};
  for (size_t b = 0; b < 10; ++b) {
    for (size_t m = 0; m < 7; ++m) {
      EXPECT_EQ(host[b * 7 + m]->GetDisplayName().ToUtf8(),
                std::string(words[m]) + " " + std::to_string(b + 1));
    }
  }
  for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(host[70 + i], own[i]) << i;
  // Their values travel with the band records: a host edit round-trips through the stored state.
  ZEqBandParameterSet& band = Module().BandPart.BandParameters.Set(6);
  moduletest::SetKnob(band.Gain, 0.8);
  moduletest::SetKnob(band.Q, 0.3);
  moduletest::SetKnob(band.Type, 0.6);
  const auto [first, second] = rack.RoundTrip("Eq", &ZAutoEqualizerPlugin::Create);
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find(ZEqShape::TypeName(band.Type.GetValue().GetIndex())), std::string::npos);
  ModuleRack other("Eq", &ZAutoEqualizerPlugin::Create, 512, 2);
  ZXMLItem item(ZString("Module"));
  storetest::StoreInto(*rack.module, item);
  storetest::LoadFrom(*other.module, item);
  const ZEqBandParameterSet& loaded =
      static_cast<ZAutoEqualizerPlugin&>(*other.module).BandPart.BandParameters.Set(6);
  EXPECT_EQ(loaded.Gain.GetValue().Get(), band.Gain.GetValue().Get());
  EXPECT_EQ(loaded.Q.GetValue().Get(), band.Q.GetValue().Get());
}

}  // namespace
