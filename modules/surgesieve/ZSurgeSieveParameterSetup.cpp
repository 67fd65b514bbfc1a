// ZSurgeSieve::CreateParameters: the parameters of the module's two contexts. Standalone, the
// module has its filter tab, Quality and the LFO and follower sections; embedded in a container
// that runs it per signal path, its filter controls are modulated per path, Frequency is in
// octaves and Pitch mode and Pitch tracking exist instead.

#include "core/ZException.h"
#include "core/ZPath.h"
#include "core/ZStringFormatter.h"
#include "core/ZSystemFolders.h"
#include "modulation/ZModulator.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "plugin/algorithm/ZAlgorithmParser.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/presets/ZPresetManagerPluginGroupBase.h"

namespace {

// The algorithm files sit in this folder of the user data folder.
constexpr const char* kSieveAlgorithmFolder = "Algorithms";

constexpr const char* kSieveInputHelp =
    "<name>Input gain</name> defines input gain. It can bring the input level into the range of "
    "about -20 dBFS to 0 dBFS, which usually suits analog-style processing.";
constexpr const char* kSieveSaturationHelp =
    "<name>Saturation</name> controls the amount of saturation performed on the output audio. "
    "Saturation smooths the result by adding higher harmonics and raises the loudness.";
constexpr const char* kSieveOutputHelp =
    "<name>Output gain</name> defines output gain applied on the processed signal. Use it to "
    "match the output to the input loudness, so that Dry/Wet comparisons are fair. A safety "
    "clipper at +20 dB follows it.";
constexpr const char* kSieveDryWetHelp =
    "<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, "
    "0% means no processing at all. Values in between may cause phase-shifting effects.";
constexpr const char* kSieveFilterPanelHelp =
    "<name>Filter panel</name> contains the filter parameters. The four main parameters are the "
    "frequency (F), Q, character (C) and analog (A); an algorithm may ignore some of them.";
constexpr const char* kSieveFrequencyHelp =
    "<name>Frequency</name> defines filter frequency. For a classic low-pass it is the cutoff; "
    "in complex filters its meaning differs, but every algorithm should use it.";
constexpr const char* kSieveEmbeddedFrequencyHelp =
    "<name>Frequency</name> controls the filter minimum frequency.";
constexpr const char* kSieveQHelp =
    "<name>Q</name> defines resonance of the filter. Resonance should be used in most filter "
    "algorithms. By default it maps to a Q of 0.05 to 100 for pass, shelf and peak filters and "
    "to dry/wet for comb filters.";
constexpr const char* kSieveCharacterHelp =
    "<name>Character</name> defines an additional parameter used by the filter. Its meaning "
    "depends on the algorithm and it may be ignored; by default it is the gain of peak and shelf "
    "filters and the feedback of comb filters.";
constexpr const char* kSieveDriveHelp =
    "<name>Drive</name> defines drive of the filter. By default it controls dry/wet ratio of "
    "saturators, but you can use it as additional parameter in any filter.";
constexpr const char* kSievePitchModeHelp =
    "<name>Pitch mode</name> controls the way the current pitch is determined. Normal follows "
    "each voice's pitch including glide; Constant ignores the note and acts as if A4 (440 Hz) "
    "were received each time; Ignore glide follows each voice's pitch without glide.";
constexpr const char* kSievePitchTrackingHelp =
    "<name>Pitch tracking</name> is only useful with <reference>Constant Pitch mode</reference> "
    "and controls the pitch tracking towards the current frequency. Other modes always track; "
    "this control sets how much.";
constexpr const char* kSieveAlgorithmPanelHelp =
    "<name>Algorithm panel</name> controls the actual filtering algorithm and controls how the "
    "plugin actually sounds. Note that for safety reasons the plugin performs clipping at +20dB "
    "located after the output gain.";
constexpr const char* kSieveQualityHelp =
    "<name>Quality</name> controls how often the filter coefficients are recalculated. "
    "Coefficients are expensive to update while LFOs and followers move the parameters, so the "
    "filters recalculate every n samples; Extreme recalculates every sample at the highest CPU "
    "cost.";
constexpr const char* kSieveComplexityHelp =
    "<name>Complexity</name> controls the order of the filter and may or may not be used in the "
    "filter using the # term.";
constexpr const char* kSieveOffsetHelp =
    "<name>Offset</name> defines the offset from the default MIDI note frequency in semitones.";

ZString SieveText(const char* text) { return ZString::FromCString(text); }

// The parameter's per-path modulation, with an analog drift amount when drift > 0.
void SieveModulate(ZSimpleParameter& parameter, double drift) {
  parameter.GetModulation(nullptr);
  if (drift <= 0.0) return;
  if (auto* modulator = dynamic_cast<ZModulator*>(parameter.GetModulationObject()))
    modulator->SetAnalogDrift(drift);
}

}  // namespace

void ZSurgeSieve::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  const bool embedded = IsEmbedded();
  CollapsedAnalyzerPanel = !embedded;
  Analyzer.Source = 2;
  Analyzer.Alpha = 0.4f;
  Analyzer.AlphaDefault = 0.4f;
  Analyzer.SourceOptions = static_cast<uint8_t>(
      (Analyzer.SourceOptions & ~ZSpectrumAnalyzer::kSideChainSourceOffered) |
      ZSpectrumAnalyzer::kInputSourceOffered | ZSpectrumAnalyzer::kLeftLevelAxis |
      ZSpectrumAnalyzer::kRightLevelAxis);
  SetBusConfiguration(GetChannelStride(), embedded ? 1 : 2, GetOutputBusCount());

  ZSetupModuleNumber(InputGain, this, -24.0, 24.0, 0.0, ZString("Input gain"), ZString("GainIn"),
                     SieveText(kSieveInputHelp));
  ZSetParameterShortName(InputGain, "Input");
  ZSetupModuleNumber(Saturation, this, 0.0, 1.0, 0.0, ZString("Saturation"),
                     ZString("Saturation"), SieveText(kSieveSaturationHelp));
  Saturation.SetColour(0xFF7F0000);
  ZSetupModuleNumber(OutputGain, this, -24.0, 24.0, 0.0, ZString("Output gain"),
                     ZString("GainOut"), SieveText(kSieveOutputHelp));
  ZSetParameterShortName(OutputGain, "Output");
  ZSetupModuleNumber(DryWet, this, 0.0, 1.0, 1.0, ZString("Dry/Wet"), ZString("depth"),
                     SieveText(kSieveDryWetHelp));
  if (embedded) {
    for (ZSimpleParameter* p : std::initializer_list<ZSimpleParameter*>{
             &InputGain, &Saturation, &OutputGain, &DryWet})
      SieveModulate(*p, 0.0);
  } else {
    ZParameter::Register(FilterTab, this, ZString("Filter"), ZString("FilterTab"), ZString());
    ZSurgeSieveHide(FilterTab);
  }
  ZParameter::SetupText(FilterEnable, this, ZString("Filter"), ZString("FilterEnable"),
                        SieveText(kSieveFilterPanelHelp), false);

  if (embedded) {
    ZOctaveFrequencyParameter::Setup(OctaveFrequency, this, ZString("Frequency"), ZString("F"),
                                     SieveText(kSieveEmbeddedFrequencyHelp), PitchMode);
    OctaveFrequency.GetValue().SetOrigin(0.5);
    SieveModulate(OctaveFrequency, 0.05);
  } else {
    ZNameOnlyParameter::RegisterNameOnly(FilterSource, this, ZString());
    ZSetupModuleNumber(Frequency, this, 2.995732273553991, 9.903487552536127, 6.907755279,
                       ZString("Frequency"), ZString("F"), SieveText(kSieveFrequencyHelp));
  }
  ZSetupModuleNumber(Q, this, 0.0, 1.0, 0.3, ZString("Q"), ZString(), SieveText(kSieveQHelp));
  if (embedded) SieveModulate(Q, 0.1);
  Character.GetValue().SetOrigin(0.5);
  ZSetupModuleNumber(Character, this, -1.0, 1.0, 0.0, ZString("Character"), ZString(),
                     SieveText(kSieveCharacterHelp));
  if (embedded) SieveModulate(Character, 0.0);
  ZSetupModuleNumber(Drive, this, 0.0, 1.0, 0.25, ZString("Drive"), ZString(),
                     SieveText(kSieveDriveHelp));
  Drive.SetVersion(160200);

  if (embedded) {
    SieveModulate(Drive, 0.1);
    ZParameter::SetupWithFlag(PitchMode, this, ZString("Pitch mode"), ZString("PitchMode"),
                              SieveText(kSievePitchModeHelp), 0);
    ZSetupModuleNumber(PitchTracking, this, 0.0, 1.0, 0.0, ZString("Pitch tracking"),
                       ZString("PitchTracking"), SieveText(kSievePitchTrackingHelp));
  } else {
    for (int32_t k = 0; k < kSections; ++k)
      LFOs[static_cast<size_t>(k)].CreateDepthParameters(this, ZSurgeSieveLFOSection::kTexts,
                                                         k + 1);
    for (int32_t k = 0; k < kSections; ++k)
      Followers[static_cast<size_t>(k)].CreateDepthParameters(
          this, ZSurgeSieveFollowerSection::kTexts, k + 1);
  }

  ZParameter::SetupText(AlgorithmPanel, this, ZString("Algorithm"), ZString("AlgorithmPanel"),
                        SieveText(kSieveAlgorithmPanelHelp), false);
  ZPresetManagerPluginGroupBase::Create(AlgorithmPanel, ZString("ZSurgeSieveAlgorithm"), 7);
  if (!embedded)
    ZParameter::SetupWithFlag(Quality, this, ZString("Quality"), ZString(),
                              SieveText(kSieveQualityHelp), 2);
  ZParameter::SetupEx(Complexity, this, ZString("Complexity"), ZString(),
                      SieveText(kSieveComplexityHelp), 1);
  Complexity.OnChangePosted.AddListener(this, &ZSurgeSieve::OnComplexityChanged);
  ZParameter::Register(Algorithm, this, ZString("Algorithm"), ZString(),
                       ZModuleDictionaryText("Filter_Algorithm"));
  Algorithm.SetupFileList(
      CombinePath(GetShellFolderPath(kFolderUserData), ZString::FromCString(kSieveAlgorithmFolder)));
  ZSurgeSieveHide(Algorithm);
  Algorithm.OnTextChanged.AddListener(this, &ZSurgeSieve::OnAlgorithmChanged);
  Algorithm.CheckText = [this](const ZString& text) {
    try {
      ZAlgorithmParser::Parse(text, Complexity.GetValue().Get());
    } catch (const ZException& e) {
      return e.GetMessage();
    }
    return ZString();
  };
  Algorithm.OnFileRefused = [this](const ZString& path, const ZString& problem) {
    AddLoadMessage(ZStringFormatter(ZString("The algorithm file \"{0}\" was not loaded: {1}"))
                       .AppendString(path)
                       .AppendString(problem)
                       .GetOutput(),
                   ZString("Algorithm"));
  };
  ZSetupModuleNumber(FollowMIDIOffset, this, -84.0, 84.0, 0.0, ZString("Follow MIDI offset"),
                     ZString("FollowMIDIOffset"), SieveText(kSieveOffsetHelp));

  // Only the sections' panels below ask for a re-setup when they change.
  SetResetupOnChange(false);
  if (!embedded) {
    for (int32_t k = 0; k < kSections; ++k)
      LFOs[static_cast<size_t>(k)].CreateParameters(this, k + 1);
    for (int32_t k = 0; k < kSections; ++k)
      Followers[static_cast<size_t>(k)].CreateParameters(this, k + 1);
  }
  for (int32_t c = 0; c < 2; ++c) ResponseGraphs[static_cast<size_t>(c)].SetOwner(this, c);
}
