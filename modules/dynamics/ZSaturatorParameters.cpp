// ZSaturator: the context and the parameters of that context, in the order hosts and stored
// states see them.

#include "modules/bases/ZModuleNameSwitches.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/dynamics/ZSaturator.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

ZString SaturatorText(const char* text) { return ZString::FromCString(text); }

template <class P>
void SaturatorNumber(P& parameter, ZSaturator* owner, const char* name, const char* key,
                     const char* help, double min, double max, double defaultValue,
                     int32_t version) {
  ZSetParameterRange(parameter, min, max, defaultValue);
  ZParameter::SetupSimple(parameter, owner, SaturatorText(name), SaturatorText(key),
                          SaturatorText(help));
  if (version != 0) parameter.SetVersion(version);
}

constexpr const char* kCeilingHelp =
    "<name>Ceiling</name> defines the gain applied to the output after the saturation, hence "
    "this is the maximal level that the output can reach.";
constexpr const char* kGainHelp = "<name>Input gain</name> defines the input gain.";
constexpr const char* kOutputHelp = "<name>Output gain</name> defines the gain applied to the output.";
constexpr const char* kDryWetHelp =
    "<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, "
    "0% means no processing at all.";
constexpr const char* kThresholdHelp =
    "<name>Threshold</name> determines the minimal signal level above which the effect starts to "
    "apply. By lowering the threshold you increase loudness and also distortion.";
constexpr const char* kEvenHelp =
    "<name>Analog</name> determines the amount of even harmonics added to the signal in addition "
    "to the main saturation, which is typical for analogue saturation. The amount follows the "
    "saturation signal, unlike the independent <reference>Harmonics</reference> panel.";
constexpr const char* kModeHelp =
    "<name>Mode</name> defines the limiting shape. When disabled the whole saturation unit is "
    "disabled leaving only the harmonics processor.";
constexpr const char* kLimiterModeHelp = "<name>Mode</name> defines the limiting shape.";
constexpr const char* kClipHelp =
    "<name>Enable clipping</name> activates the clipper performed after the saturation and "
    "before the harmonics generator.";
constexpr const char* kClipAtEndHelp =
    "<name>Clipping at the end</name> makes the optional clipping performed at the end of the "
    "signal chain as opposed to after saturation.";
constexpr const char* kAntialiasingHelp =
    "<name>Antialiasing</name> activates the integrated antialiasing system which lowers the "
    "level of aliasing without the need for oversampling.";
constexpr const char* kHarmonicsHelp =
    "<name>Harmonics panel</name> provides a generator of additional harmonics. It is applied "
    "after the saturation. Transistors and digital shapers make odd harmonics (3rd, 5th), tubes, "
    "tapes and analog devices also even ones (2nd, 4th).";
constexpr const char* kHarmonicsGainHelp =
    "<name>Gain</name> defines the input gain when the harmonics control is enabled. Each "
    "harmonic's character depends on the input level, and the final clipper may distort hard "
    "when overdriven by the generated harmonics.";
constexpr const char* kHarmonicHelp[ZSaturator::kHarmonicCount] = {
    "<name>2nd</name> controls the amount of 2nd harmonic typical for tubes.",
    "<name>3rd</name> controls the amount of 3rd harmonic typical for transistors.",
    "<name>4th</name> controls the amount of 4th harmonic typical for tubes.",
    "<name>5th</name> controls the amount of 5th harmonic typical for transistors."};
constexpr const char* kHarmonicNames[ZSaturator::kHarmonicCount] = {"2nd", "3rd", "4th", "5th"};
constexpr const char* kHarmonicKeys[ZSaturator::kHarmonicCount] = {"H2", "H3", "H4", "H5"};
constexpr const char* kCompanderHelp =
    "<name>Compander panel</name> controls the integrated compander dynamics section, which "
    "works like this: a compressor processes the input so that the levels are more stable for "
    "the saturation section and afterwards the compressor effect is undone. This improves the "
    "stability of the saturation and gives it a dynamic, analogue-like behaviour.";
constexpr const char* kCompanderOutputHelp =
    "<name>Output gain</name> defines the power modification applied to the output signal. The "
    "compressor lowers the level, so amplifying makes the saturator work harder; since the "
    "compander undoes the gain, this mostly sets the amount of saturation.";

}  // namespace

void ZSaturator::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  Context& c = context_;
  c.saturatorBand = IsParentClass(ZString("ZSaturatorMB"));
  c.limiterParent = IsParentClass(ZString("ZLimiterMB"));
  c.limiter = c.limiterParent || (Parent != nullptr && ZIsLimiterProductClass(Parent->GetHostName()));
  const bool anyParent = c.saturatorBand || c.limiter;
  c.plain = !anyParent && GetHostName() == ZString("ZSaturator");
  c.levelDisplay =
      c.plain ||
      ZString("ZSaturatorMB").CompareNoCase(0, GetCreationName(), 0, 2147483647) == 0;
  c.saturationControls = !c.limiter;
  c.clipControls = c.plain || c.saturatorBand;
  c.compander = !c.limiterParent && (c.plain || c.saturatorBand);
  const double g = c.gainLimit;
  if (c.limiter) OutputCeiling = 1.0;
  saturationActive_ = true;

  if (c.limiter) mode_ = MakeModeParameter(kModeDisabled);
  // The plain module names its gains "Gain" and "HGain", the others "GainIn" and "Gain".
  const bool plainKeys = c.plain;
  if (c.limiter) {
    SaturatorNumber(OutputGain, this, "Ceiling", "OutputGain", kCeilingHelp, -g, 0.0, 0.0, 0);
  } else {
    SaturatorNumber(Gain, this, "Gain", plainKeys ? "Gain" : "GainIn", kGainHelp, -g, g, 0.0,
                    c.saturatorBand ? 90000 : 0);
    ZSetParameterShortName(Gain, "Input");
    SaturatorNumber(OutputGain, this, "Output gain", "OutputGain", kOutputHelp, -g, g, 0.0, 0);
    ZSetParameterShortName(OutputGain, "Output");
  }
  SaturatorNumber(DryWet, this, "Dry/Wet", "depth", kDryWetHelp, 0.0, 1.0, c.limiter ? 0.2 : 1.0,
                  0);
  SaturatorNumber(Threshold, this, "Threshold", "threshold", kThresholdHelp, 1e-40, 1.0, 1e-40, 0);
  SaturatorNumber(EvenHarmonics, this, "Even harmonics", "evenharmonics", kEvenHelp, 0.0, 5.0,
                  0.5, 0);
  ZSetParameterShortName(EvenHarmonics, "Analog");
  ZParameter::SetupWithFlag(*mode_, this, SaturatorText("Mode"), SaturatorText("mode"),
                            SaturatorText(c.limiter ? kLimiterModeHelp : kModeHelp), 0);
  if (c.limiter) mode_->SetOptions(static_cast<uint8_t>(mode_->GetOptions() | 0x02));
  if (c.clipControls) {
    ZParameter::SetupNamed(EnableClipping, this, SaturatorText("Enable clipping"),
                           SaturatorText("Clip"), SaturatorText(kClipHelp), true, 0, false);
    if (!halfGain_) EnableClipping.SetVersion(c.saturatorBand ? 712 : 110000);
    // Its own key: under the shared "Clip" one switch overwrote the other.
    ZParameter::SetupNamed(ClipAtEnd, this, SaturatorText("Clipping at the end"),
                           SaturatorText("ClipAtEnd"), SaturatorText(kClipAtEndHelp), false, 0,
                           false);
    ClipAtEnd.SetVersion(140400);
  }
  if (c.saturationControls) {
    ZParameter::SetupNamed(Antialiasing, this, SaturatorText("Antialiasing"),
                           SaturatorText("Antialiasing"), SaturatorText(kAntialiasingHelp), true,
                           0, false);
    ZParameter::Setup(Harmonics, this, SaturatorText("Harmonics"), SaturatorText("Harmonics"),
                      SaturatorText(kHarmonicsHelp), false, false);
    Harmonics.SetVersion(6);
    SaturatorNumber(HarmonicsGain, this, "Gain", plainKeys ? "HGain" : "Gain", kHarmonicsGainHelp,
                    -g, g, 0.0, 6);
    for (int32_t k = 0; k < kHarmonicCount; ++k)
      SaturatorNumber(Harmonic[static_cast<size_t>(k)], this, kHarmonicNames[k], kHarmonicKeys[k],
                      kHarmonicHelp[k], -1.0, 1.0, 0.0, 6);
  }
  if (c.compander) {
    ZParameter::Setup(Compander, this, SaturatorText("Compander"),
                      SaturatorText("EnableCompander"), SaturatorText(kCompanderHelp), false,
                      false);
    Compander.SetColour(0xff7f5d00);
    Compander.SetVersion(140500);
    const auto shared = [this](auto& parameter, const char* name, const char* key,
                               const char* help, double min, double max, double defaultValue) {
      ZSetParameterRange(parameter, min, max, defaultValue);
      ZParameter::SetupSimple(parameter, this, SaturatorText(name), SaturatorText(key),
                              ZModuleDictionaryText(help));
      parameter.SetVersion(140500);
    };
    shared(CompanderDryWet, "Dry/Wet", "CompanderDryWet", "Comp_DryWet", 0.0, 1.0, 1.0);
    SaturatorNumber(CompanderOutput, this, "Output", "CompanderOutput", kCompanderOutputHelp,
                    -20.0, 20.0, 0.0, 140500);
    shared(CompanderThreshold, "Threshold", "CompanderThreshold", "D_Threshold",
           static_cast<double>(0.01f), 1.0, 0.1);
    shared(CompanderRatio, "Ratio", "CompanderRatio", "D_Ratio", 1.0, 20.0, 20.0);
    shared(CompanderAttack, "Attack", "CompanderAttack", "D_Attack", 0.0, 1.0, 0.01);
    shared(CompanderRelease, "Release", "CompanderRelease", "D_Release", 0.001, 10.0, 0.1);
  }
  // Neither the output stage nor the mix redesign anything.
  for (ZParameter* p : {static_cast<ZParameter*>(&OutputGain), static_cast<ZParameter*>(&DryWet)})
    p->SetFlagsA(static_cast<uint8_t>(p->GetFlagsA() & ~ZParameterBase::kResetOnChange));
}
