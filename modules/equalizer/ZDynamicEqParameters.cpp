// ZDynamicEq's parameter creation: the equaliser with its bands and module parameters, the four
// parameters whose ranges and texts are the dynamic equaliser's own, the analysis and its
// command switches.

#include "modules/bases/ZModulePattern.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "plugin/equalizer/ZEqModuleParameters.h"

namespace {

constexpr uint8_t kDynamicEqOptionBit0 = 0x01;
constexpr uint8_t kDynamicEqOptionBit7 = 0x80;
constexpr uint8_t kDynamicEqOptionB5 = 0x20;
constexpr uint32_t kDynamicEqSaturationColour = 0xFF7F0000u;

const char* const kDynamicEqInputGainHelp =
    "<name>Input gain</name> defines input gain applied before the equalization. Therefore this "
    "affects all dynamics-based processes.";
const char* const kDynamicEqOutputGainHelp =
    "<name>Output gain</name> defines output gain applied after the equalization. Please note "
    "that the real output gain is affected by dry/wet parameter, as opposed to input gain, which "
    "is not, because it affects the resulting sound.";
const char* const kDynamicEqSaturationHelp =
    "<name>Soft saturation</name> defines amount of saturation simulating analog equalizers.";
const char* const kDynamicEqNonlinearGainHelp =
    "<name>Nonlinear gain</name> changes the way the band gain is interpreted. Normally the gain "
    "is assumed to be exactly as you set it. But in some cases, e.g. during mastering, you may "
    "focus on very small gains and that's exactly what this feature does.";

const char* const kDynamicEqCommandNames[ZDynamicEq::kCommandCount] = {
    "Perform analyse source", "Perform analyse source from sidechain", "Perform analyse target",
    "Perform equalize"};

void DynamicEqOptions(ZParameter& parameter, uint8_t set, uint8_t clear) {
  parameter.SetFlagsA(static_cast<uint8_t>((parameter.GetFlagsA() | set) & ~clear));
}

// Range, default and registration of one of the module's equaliser parameters under its key
// with the equaliser's suffix.
template <class P>
void DynamicEqNumber(ZEmbeddedEqualizer& equalizer, P& parameter, double min, double max,
                     const char* name, const char* key, const char* help) {
  ZSetupModuleNumber(parameter, equalizer.Host, min, max, 0.0, ZString::FromCString(name),
                     EqKey(key, equalizer.ParameterSuffix), ZString::FromCString(help));
}

void CreateInputGainParameter(ZEmbeddedEqualizer& equalizer) {
  DynamicEqNumber(equalizer, equalizer.InputGain, -24.0, 24.0, "Input gain", "Gain",
                  kDynamicEqInputGainHelp);
  ZSetParameterShortName(equalizer.InputGain, "Input");
  // Applied per block by the equaliser: no re-setup.
  DynamicEqOptions(equalizer.InputGain, 0, ZParameterBase::kResetOnChange | kDynamicEqOptionBit7);
  EqRebuildOnChange(equalizer, equalizer.InputGain);
}

void CreateOutputGainParameter(ZEmbeddedEqualizer& equalizer) {
  DynamicEqNumber(equalizer, equalizer.OutputGain, -24.0, 24.0, "Output gain", "GainOut",
                  kDynamicEqOutputGainHelp);
  ZSetParameterShortName(equalizer.OutputGain, "Output");
  DynamicEqOptions(equalizer.OutputGain, 0, ZParameterBase::kResetOnChange | kDynamicEqOptionBit7);
  equalizer.OutputGain.SetFlagsB(
      static_cast<uint8_t>(equalizer.OutputGain.GetFlagsB() | kDynamicEqOptionB5));
  EqRebuildOnChange(equalizer, equalizer.OutputGain);
}

void CreateSoftSaturationParameter(ZEmbeddedEqualizer& equalizer) {
  DynamicEqNumber(equalizer, equalizer.SoftSaturation, 0.0, 1.0, "Soft saturation",
                  "SoftSaturation", kDynamicEqSaturationHelp);
  ZSetParameterShortName(equalizer.SoftSaturation, "Saturation");
  equalizer.SoftSaturation.SetColour(kDynamicEqSaturationColour);
  // Keeps its re-setup option: the module sets itself up again, with no rebuild of its own.
  DynamicEqOptions(equalizer.SoftSaturation, ZParameterBase::kResetOnChange, 0);
}

void CreateNonlinearGainParameter(ZEmbeddedEqualizer& equalizer) {
  DynamicEqNumber(equalizer, equalizer.NonlinearGain, 0.0, 1.0, "Nonlinear gain",
                  "NonlinearGain", kDynamicEqNonlinearGainHelp);
  equalizer.NonlinearGain.SetVersion(160700);
  DynamicEqOptions(equalizer.NonlinearGain, kDynamicEqOptionBit0 | ZParameterBase::kResetOnChange,
                   kDynamicEqOptionBit7);
  EqRebuildOnChange(equalizer, equalizer.NonlinearGain);
}

}  // namespace

void ZDynamicEq::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  Equalizer.Attach(this, BandCount);
  Analysis.DisablePassNotchHidden = false;
  Analysis.Setup(this, AutoEqualization);
  Analysis.MaxAdaptionBars.SetRange(1, BandCount);
  Analysis.MaxAdaptionBars.UpdateIncrements();
  Analysis.DisablePassNotch = true;
  Analysis.Equalizer = &Equalizer;
  CreateEqualizerParameters();
  if (AutoEqualization) CreateCommandSwitches();
  BandsPanelCollapsed = 1;
  AnalysisPanelCollapsed = 1;
}

void ZDynamicEq::CreateEqualizerParameters() {
  CreateDryWetParameter(Equalizer);
  CreateShiftParameter(Equalizer);
  CreateInputGainParameter(Equalizer);
  CreateOutputGainParameter(Equalizer);
  CreateSoftSaturationParameter(Equalizer);
  CreateAnalogParameter(Equalizer);
  Analysis.CreateSmoothnessParameter();
  CreateNonlinearGainParameter(Equalizer);
  CreateHighPassParameters(Equalizer, this, Equalizer.ParameterSuffix);
  CreateLowPassParameters(Equalizer, this, Equalizer.ParameterSuffix);
}

void ZDynamicEq::CreateCommandSwitches() {
  using Handler = void (ZDynamicEq::*)(ZParameterEvent*);
  constexpr Handler kHandlers[kCommandCount] = {
      &ZDynamicEq::OnAnalyseSourceCommand, &ZDynamicEq::OnAnalyseSourceFromSidechainCommand,
      &ZDynamicEq::OnAnalyseTargetCommand, &ZDynamicEq::OnEqualizeCommand};
  for (int32_t c = 0; c < kCommandCount; ++c) {
    ZOnOffParameter& command = Commands[static_cast<size_t>(c)];
    // No key: a command is not stored.
    ZParameter::SetupNamed(command, this, ZString::FromCString(kDynamicEqCommandNames[c]),
                           ZString("~"), ZString(), false, 0, false);
    DynamicEqOptions(command, kDynamicEqOptionBit0, kDynamicEqOptionBit7);
    command.SetFlagsD(static_cast<uint8_t>(command.GetFlagsD() | ZParameterBase::kCommand));
    // Delivered on the main thread: the commands take locks and fit bands, which the audio
    // thread (where a host's automation may arrive) must never do.
    command.OnChangePosted.AddListener(this, kHandlers[c]);
  }
}

void ZDynamicEq::OnAnalyseSourceCommand(ZParameterEvent* /*event*/) { OnCommand(kAnalyseSource); }
void ZDynamicEq::OnAnalyseSourceFromSidechainCommand(ZParameterEvent* /*event*/) {
  OnCommand(kAnalyseSourceFromSidechain);
}
void ZDynamicEq::OnAnalyseTargetCommand(ZParameterEvent* /*event*/) { OnCommand(kAnalyseTarget); }
void ZDynamicEq::OnEqualizeCommand(ZParameterEvent* /*event*/) { OnCommand(kEqualize); }

void ZDynamicEq::OnCommand(Command command) {
  const auto index = static_cast<size_t>(command);
  const uint8_t value = Commands[index].IsOn() ? 1 : 0;
  if (value == LastCommandValues[index]) return;
  LastCommandValues[index] = value;
  switch (command) {
    case kAnalyseSource:
    case kAnalyseSourceFromSidechain:
      Analysis.AnalyseSource(value != 0, command == kAnalyseSourceFromSidechain);
      break;
    case kAnalyseTarget:
      Analysis.AnalyseTarget(value != 0);
      break;
    case kEqualize:
      if (value != 0) Analysis.Equalize();
      break;
    case kCommandCount:
      break;
  }
}
