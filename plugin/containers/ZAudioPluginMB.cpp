#include "plugin/containers/ZAudioPluginMB.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr const char* kMBCrossoverTypeNames[ZAudioPluginMB::kCrossoverTypeCount] = {
    "Analog",    "Analog LP", "Linear-phase", "Hybrid",     "Level",      "Panorama",   "Mid/Side",
    "Parallel",  "Spectrum",  "Tonal/Transient", "Serial", "Reserved 2", "Reserved 3", "Reserved 4"};

constexpr const char* kMBCrossoverModeNames[ZAudioPluginMB::kCrossoverModeCount] = {
    "6 dB/oct A", "6 dB/oct B", "12 dB/oct",  "24 dB/oct",
    "48 dB/oct",  "72 dB/oct",  "96 dB/oct", "120 dB/oct"};

// Default limits in Hz for 2 to 6 bands.
constexpr double kMBDefaultLimits[5][5] = {{1000.0},
                                           {200.0, 2000.0},
                                           {200.0, 1000.0, 5000.0},
                                           {100.0, 500.0, 2000.0, 8000.0},
                                           {100.0, 300.0, 1000.0, 3000.0, 8000.0}};

// The option bit that the continuous crossover parameters carry.
constexpr uint8_t kMBCrossoverSettingOption = 0x08;

template <class P>
void MBSetNumber(P& parameter, double number) {
  parameter.GetValue().Set(number);
  parameter.ApplyNow();
}

}  // namespace

ZAudioPluginMB::ZAudioPluginMB(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      LevelLimitValue(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      PercentLimitValue(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      PanLimitValue(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      DryWetParameter(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      DryWet2Parameter(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      InputGainParameter(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      OutputGainParameter(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      TempGainParameter(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      LevelSlopeParameter(ZValueRef<double>::Own(0.5), 0.0, 1.0),
      LevelValueParameter(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      ToneParameter(ZValueRef<double>::Own(0.0), -12.0, 12.0),
      SmoothingParameter(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      SpectralResolutionParameter(ZValueRef<double>::Own(0.5), 0.0, 1.0),
      TransientResolutionParameter(ZValueRef<double>::Own(0.05), 0.0, 0.2),
      TransientReleaseParameter(ZValueRef<double>::Own(0.05), 0.0, 1.0),
      CrossoverTypeParameter(ZValueRef<int32_t>::Own(0), kCrossoverTypeCount,
                             kMBCrossoverTypeNames),
      CrossoverModeParameter(ZValueRef<int32_t>::Own(3), kCrossoverModeCount,
                             kMBCrossoverModeNames) {
  // Band children's parameters reach the host through this container's list.
  OptionFlagsE |= kOffersModuleParameters;
}

ZAudioPluginMB::~ZAudioPluginMB() {
  deferredChanges_.Disarm();
  try {
    ClearParameters();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginMB::~ZAudioPluginMB"));
  }
  Master.reset();
  Bands.clear();
}

void ZAudioPluginMB::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  CreateGlobalParameters();
  CreateBandParameters();
  const int32_t slots = GetBandSlotCount();
  if ((MBFlags & kFixedBands) != 0) {
    BandCount = std::max(slots, 1);
    for (int32_t i = 1; i < slots; ++i) {
      ZBandLimitParameter& limit = *BandLimitParameters[static_cast<size_t>(i - 1)];
      const auto& value = limit.GetValue();
      MBSetNumber(limit, std::clamp(std::log10(20.0) + 3.0 * i / slots, value.GetMin(),
                                    value.GetMax()));
    }
  } else {
    SetBandCount(std::clamp(InitialBandCount, 1, std::max(slots, 1)));
  }
  AttachBands();
  // A side-chain bus offers the analyser the input against the side chain; else input against
  // output.
  const bool sideChain = GetInputBusCount() == 2;
  Analyzer.Source = sideChain ? 3 : 2;
  Analyzer.SourceOptions = static_cast<uint8_t>(
      (Analyzer.SourceOptions & ~ZSpectrumAnalyzer::kSideChainSourceOffered) |
      ZSpectrumAnalyzer::kInputSourceOffered | ZSpectrumAnalyzer::kLogFrequencyAxis |
      (sideChain ? ZSpectrumAnalyzer::kSideChainSourceOffered : 0));
  Analyzer.Alpha = 0.3f;
  Analyzer.AlphaDefault = 0.3f;
}

void ZAudioPluginMB::CreateGlobalParameters() {
  const ZString none;
  const auto setup = [&](auto& parameter, double min, double max, double defaultValue,
                         const char* name, const char* key, const char* shortName,
                         int32_t version, const ZString& help) {
    ZSetParameterRange(parameter, min, max, defaultValue);
    ZParameter::SetupSimple(parameter, nullptr, ZString::FromCString(name),
                            ZString::FromCString(key), help);
    if (shortName != nullptr) parameter.SetSecondName(ZString::FromCString(shortName));
    parameter.SetVersion(version);
  };
  if ((MBFlags & kHasDryWet) != 0) {
    setup(DryWetParameter, 0.0, 1.0, 1.0, (MBFlags & kHasDry) != 0 ? "Wet" : "Dry/Wet", "DryWet",
          nullptr, 0, none);
  }
  if ((MBFlags & kHasDry) != 0)
    setup(DryWet2Parameter, 0.0, 1.0, IsChildPlugin() ? 0.0 : 1.0, "Dry", "DryWet2", nullptr, 0,
          none);
  if ((MBFlags & kHasInputGain) != 0) {
    setup(InputGainParameter, -24.0, 24.0, 0.0, "Input gain", "InputGain", "Input", 0,
          ZString("<name>Input gain</name> defines the power modification applied to the "
                  "incoming signal, before it is split into bands."));
  }
  if ((MBFlags & kHasOutputGain) != 0) {
    setup(OutputGainParameter, -24.0, 24.0, 0.0, "Output gain", "OutputGain", "Output",
          OutputGainSinceVersion,
          ZString("<name>Output gain</name> defines the power modification applied to the "
                  "output signal, right after it is summed from the bands."));
  }
  if ((MBFlags & kHasTempGain) != 0) {
    setup(TempGainParameter, -24.0, 24.0, 0.0, "Temporary gain", "TempGain", nullptr, 0,
          ZString("<name>Temp gain</name> is a temporary power modification applied to the input "
                  "signal and reversed on the output. The same is reached with "
                  "<reference>Input gain</reference> at a value <value>G</value> and "
                  "<reference>Output gain</reference> at <value>-G</value>."));
  }
  ZParameter::SetupWithFlag(CrossoverTypeParameter, nullptr, ZString("Crossover type"),
                            ZString("~"), none, 0);
  CrossoverTypeParameter.SetVersion(110000);
  CrossoverTypeParameter.OnChange.AddListener(this, &ZAudioPluginMB::OnCrossoverRebuild);
  ZParameter::SetupWithFlag(CrossoverModeParameter, nullptr, ZString("Crossover analog mode"),
                            ZString("~"), none, 3);
  CrossoverModeParameter.SetVersion(110000);
  CrossoverModeParameter.OnChange.AddListener(this, &ZAudioPluginMB::OnCrossoverRebuild);

  setup(LevelSlopeParameter, 0.0, 1.0, 0.5, "Level crossover slope", "CrossoverLevelSlope",
        "Level slope", 92000, none);
  LevelSlopeParameter.OnChange.AddListener(this, &ZAudioPluginMB::OnLevelSlopeChanged);
  setup(LevelValueParameter, 0.0, 1.0, 0.0, "Level crossover value", "CrossoverLevelValue",
        "Level", 92000, none);
  setup(ToneParameter, -12.0, 12.0, 0.0, "Crossover tone", "CSSlope", "Tone", 110000, none);
  ToneParameter.OnChange.AddListener(this, &ZAudioPluginMB::OnCrossoverDirty);
  setup(SmoothingParameter, 0.0, 1.0, 0.0, "Crossover smoothing", "CSSmoothing", "Smoothing",
        110000, none);
  SmoothingParameter.OnChange.AddListener(this, &ZAudioPluginMB::OnCrossoverDirty);
  setup(TransientReleaseParameter, 0.0, 1.0, 0.05, "Crossover transient release",
        "CSTransientRelease", "Transient release", 110000, none);
  TransientReleaseParameter.OnChange.AddListener(this, &ZAudioPluginMB::OnCrossoverDirty);
  setup(TransientResolutionParameter, 0.0, 0.2, 0.05, "Crossover transient resolution",
        "CSTransientResolution", "Transient resolution", 110000, none);
  TransientResolutionParameter.OnChange.AddListener(this, &ZAudioPluginMB::OnCrossoverDirty);
  setup(SpectralResolutionParameter, 0.0, 1.0, 0.5, "Crossover spectral resolution",
        "CSSpectralResolution", "Spectral resolution", 110000, none);
  SpectralResolutionParameter.OnChange.AddListener(this,
                                                   &ZAudioPluginMB::OnSpectralResolutionChanged);
  for (ZParameter* p : CrossoverSettingParameters())
    p->SetFlagsC(static_cast<uint8_t>(p->GetFlagsC() | kMBCrossoverSettingOption));
}

void ZAudioPluginMB::CreateBandParameters() {
  const auto slots = static_cast<size_t>(GetBandSlotCount());
  const auto resize = [](auto& list, size_t count, auto make) {
    while (list.size() < count) list.push_back(make());
    list.resize(count);
  };
  resize(BandGainParameters, slots, [] {
    return std::make_unique<ZDecibelParameter>(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  });
  resize(BandPanParameters, slots, [] {
    return std::make_unique<ZPanParameter>(ZValueRef<double>::Own(0.0), -1.0, 1.0);
  });
  resize(BandMuteParameters, slots, [] { return std::make_unique<ZOnOffParameter>(); });
  resize(BandBypassParameters, slots, [] { return std::make_unique<ZOnOffParameter>(); });
  resize(BandLimitParameters, slots > 0 ? slots - 1 : 0,
         [] { return std::make_unique<ZBandLimitParameter>(); });

  const bool fixed = (MBFlags & kFixedBands) != 0;
  const auto listFirst = [fixed](ZParameter& parameter) {
    if (!fixed) parameter.SetFlagsA(parameter.GetFlagsA() | ZParameterBase::kHostFirst);
  };
  const ZString none;
  for (size_t i = 0; i < slots; ++i) {
    const auto n = static_cast<int32_t>(i) + 1;
    const auto k = static_cast<int32_t>(i);
    ZDecibelParameter& gain = *BandGainParameters[i];
    ZSetParameterRange(gain, -24.0, 24.0, 0.0);
    ZParameter::SetupSimple(gain, nullptr, detail::NumberedName("Band gain ", n),
                            detail::NumberedName("Gain", k), none);
    listFirst(gain);
    ZPanParameter& pan = *BandPanParameters[i];
    ZSetParameterRange(pan, -1.0, 1.0, 0.0);
    ZParameter::SetupSimple(pan, nullptr, detail::NumberedName("Band panorama ", n),
                            detail::NumberedName("Pan", k), none);
    listFirst(pan);
    ZParameter::SetupNamed(*BandMuteParameters[i], nullptr, detail::NumberedName("Band mute ", n),
                           detail::NumberedName("Mute", k), none, false, 0, false);
    ZParameter::SetupNamed(*BandBypassParameters[i], nullptr,
                           detail::NumberedName("Band bypass ", n),
                           detail::NumberedName("Bypass", k), none, false, 0, false);
  }
  for (size_t i = 0; i + 1 < slots; ++i) {
    ZBandLimitParameter& limit = *BandLimitParameters[i];
    ZParameter::SetupSimple(limit, nullptr,
                            detail::NumberedName("Band limit ", static_cast<int32_t>(i) + 1),
                            detail::NumberedName("Limit", static_cast<int32_t>(i)), none);
    MBSetNumber(limit, limit.GetValue().GetDefault());
    listFirst(limit);
    limit.OnChange.AddListener(this, &ZAudioPluginMB::OnCrossoverDirty);
  }
}

std::array<ZParameter*, 7> ZAudioPluginMB::CrossoverSettingParameters() {
  return {&LevelSlopeParameter,        &LevelValueParameter,          &ToneParameter,
          &SmoothingParameter,         &TransientReleaseParameter,    &TransientResolutionParameter,
          &SpectralResolutionParameter};
}

void ZAudioPluginMB::AttachBands() {
  for (size_t i = 0; i < Bands.size(); ++i) {
    ZAudioPlugin* band = Bands[i].get();
    AttachChild(band, true);
    band->SlotIndex = static_cast<int32_t>(i);
  }
  if (Master) {
    AttachChild(Master.get(), true);
    Master->SlotIndex = -1;
  }
  if (!Bands.empty() && Bands.front()->GetInputBusCount() > GetInputBusCount())
    SetBusConfiguration(GetChannelStride(), Bands.front()->GetInputBusCount(),
                        GetOutputBusCount());
  // The container passes its bands' gain signals on when its bands send them.
  if (!Bands.empty() && (Bands.front()->GetPluginFlags() & kRequestsGainSignals) != 0)
    SetPluginFlags(static_cast<uint8_t>(GetPluginFlags() | kRequestsGainSignals));
}

void ZAudioPluginMB::SetBandCount(int32_t count) {
  const int32_t n = std::clamp(count, 1, std::max(GetBandSlotCount(), 1));
  if (n > 1 && n - 2 < 5) {
    for (int32_t i = 0; i + 1 < n && i < static_cast<int32_t>(BandLimitParameters.size()); ++i) {
      ZBandLimitParameter& limit = *BandLimitParameters[static_cast<size_t>(i)];
      const auto& value = limit.GetValue();
      MBSetNumber(limit, std::clamp(std::log10(kMBDefaultLimits[n - 2][i]), value.GetMin(),
                                    value.GetMax()));
    }
  }
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(BandGainParameters.size()); ++i) {
    const auto k = static_cast<size_t>(i);
    MBSetNumber(*BandGainParameters[k], 0.0);
    MBSetNumber(*BandPanParameters[k], 0.0);
    BandMuteParameters[k]->SetOn(false);
    BandBypassParameters[k]->SetOn(false);
  }
  BandCount = n;
}

void ZAudioPluginMB::OnCrossoverRebuild(ZParameterEvent*) {
  CrossoverDirty.store(true, std::memory_order_relaxed);
  // Host automation on the audio thread must not design or set up there.
  deferredChanges_.Request();
}

void ZAudioPluginMB::OnCrossoverDirty(ZParameterEvent*) {
  CrossoverDirty.store(true, std::memory_order_relaxed);
}

void ZAudioPluginMB::OnLevelSlopeChanged(ZParameterEvent*) {
  if (CrossoverType != kLevel) CrossoverDirty.store(true, std::memory_order_relaxed);
}

void ZAudioPluginMB::OnSpectralResolutionChanged(ZParameterEvent*) {
  CrossoverDirty.store(true, std::memory_order_relaxed);
  SilenceTail = static_cast<int32_t>(std::lround(GetSampleRate() * 0.25));
}
