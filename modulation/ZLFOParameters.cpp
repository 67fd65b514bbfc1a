#include "core/ZLibraryContext.h"
#include "core/ZLockable.h"
#include "modulation/ZLFO.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

const ZString kLFONoKey("~");

// Every name and help text here is a program constant: each set shares it instead of a copy.
ZString LFOText(const char* text) {
  ZString shared;
  shared.AssignLiteral(text);
  return shared;
}

// The text that the library's dictionary holds under a display id; empty when it holds none.
ZString LFODisplayText(const char* id) {
  return ZLibraryContext::Get().builtInTexts.ExpandMacros(ZString::FromCString(id));
}

// A numeric row: range (the value recomputes its steps), default, the value at the default,
// then the name without a key of its own.
template <class P>
void LFONumberRow(P& parameter, const char* name, double a, double b, double byDefault,
                  const ZString& help) {
  auto& value = parameter.GetValue();
  value.SetRange(a, b);
  value.UpdateIncrements();
  value.SetDefault(byDefault);
  if (value.Get() != byDefault) value.Set(byDefault);
  ZParameter::SetupSimple(parameter, nullptr, LFOText(name), kLFONoKey, help);
}

template <class P>
void LFONumberRow(P& parameter, const char* name, double a, double b, double byDefault,
                  const char* help) {
  LFONumberRow(parameter, name, a, b, byDefault, LFOText(help));
}

void LFOSwitchRow(ZOnOffParameter& parameter, const char* name, const char* help,
                  int32_t argument) {
  ZParameter::SetupNamed(parameter, nullptr, LFOText(name), kLFONoKey, LFOText(help), false,
                         argument, false);
}

void LFOIntegerRow(ZIntParameter& parameter, const char* name, int32_t a, int32_t b,
                   const char* help) {
  parameter.GetValue().SetRange(a, b);
  parameter.GetValue().UpdateIncrements();
  ZParameter::SetupEx(parameter, nullptr, LFOText(name), kLFONoKey, LFOText(help), 0);
}

void LFOClearFront(ZParameter& parameter) {
  parameter.SetFlagsA(static_cast<uint8_t>(parameter.GetFlagsA() & ~ZParameterBase::kHostFirst));
}

void LFOImmediate(ZParameter& parameter) {
  parameter.SetFlagsA(static_cast<uint8_t>(parameter.GetFlagsA() | ZParameterBase::kImmediate));
}

template <class P>
void LFOOrigin(P& parameter, double origin) {
  parameter.GetValue().SetOrigin(origin);
}

const char* const kLFOPhaseHelp =
    "<name>Phase</name> defines the offset from zero of the signal curve. By default it is 75%, "
    "because when you look at common oscillator shapes, such as a sine or triangle, at position "
    "75% its value is minimal. Then when you look at the right side, the value is growing up to "
    "the 25%, where it becomes the maximum.";
const char* const kLFOIntervalHelp =
    "<name>Interval</name> defines the size of the interval from the oscillator shape in "
    "addition to <control>Phase</control>. As a result, phase defines where you start on the "
    "shape and interval specifies size of the window on the shape. Default value is 50% as for "
    "example sine grows from minimum to maximum in 50% of the period.";
const char* const kLFOQHelp =
    "<name>Q</name> defines the bandwidth for the high-pass and low-pass filters.";

// Phase, Interval size, with the texts every section shares.
template <class Section>
void LFOPhaseRows(Section& section) {
  LFONumberRow(section.Phase, "Phase", 0.0, 1.0, 0.75, kLFOPhaseHelp);
  LFONumberRow(section.IntervalSize, "Interval size", 0.0, 2.0, 0.5, kLFOIntervalHelp);
}

// The band-pass limits and Q of the follower and the envelope.
template <class Section>
void LFOBandpassRows(Section& section, const char* minHelp, const char* maxHelp) {
  LFONumberRow(section.BandpassMin, "Bandpass min", 20.0, 20000.0, 20.0, minHelp);
  section.BandpassMin.SetSecondName(ZString("Min"));
  LFONumberRow(section.BandpassMax, "Bandpass max", 20.0, 20000.0, 20000.0, maxHelp);
  section.BandpassMax.SetSecondName(ZString("Max"));
  LFOOrigin(section.BandpassMax, 1.0);
  LFONumberRow(section.BandpassQ, "Bandpass Q", 0.05, 10.0, 0.7071067811865476, kLFOQHelp);
  section.BandpassQ.SetSecondName(ZString("Q"));
}

}  // namespace

void ZAudioPlugin::ZLFO::SetupParameters() {
  // The set may already be shared (a state load resets it): the links go under their lock.
  ClearLinks();
  LFOSwitchRow(Enabled, "Enabled", "", 0);
  PreviousEnabled = false;
  {
    const ZLockGuard guard(*Shape.GetLock(), true, true);
    Shape.Settings.Assignable = false;
  }
  RestoreWhenDisabled = false;
  PhaseSyncGroup.store(0, std::memory_order_relaxed);
  LFONumberRow(Frequency, "Frequency", 0.001, 100.0, 1.0,
               "<name>Frequency</name> defines the modulation speed.");
  Phase = 1.0;
  FollowerOutput = 0.0;
  EnvelopeOutput = 0.0;
  LFOSwitchRow(SideChain, "Side-chain",
               "<name>Side-chain input</name> makes the modulator analyze the side-chain input "
               "instead of the regular input.",
               1);
  FeedbackChannel.store(0, std::memory_order_relaxed);
  LFOSwitchRow(MIDIResetParameter, "MIDI reset parameter", "", 0);
  LFOClearFront(MIDIResetParameter);
  PreviousMIDIReset = 0;
  ArpReset = false;
  Mode.store(kNormal, std::memory_order_relaxed);
  TransientMode.store(0, std::memory_order_relaxed);
  if (HasAudioInput()) SetupFollowerParameters();
  SetupEnvelopeParameters();
  Follower.Meters.TimeGraph.Clear();
  Envelope.Meters.TimeGraph.Clear();
  SetupRandomizerParameters();
  if (HasAudioInput()) SetupPitchParameters();
  FollowerDetectorDirty.store(false, std::memory_order_relaxed);
  EnvelopeDetectorDirty.store(false, std::memory_order_relaxed);
}

void ZAudioPlugin::ZLFO::SetupFollowerParameters() {
  ZLFOFollower& f = Follower;
  LFONumberRow(f.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0,
               "<name>LFO modulation</name> defines the amount of LFO modulation to be applied "
               "in addition to the follower. With 0% the modulator uses only the follower; with "
               "100% the modulator does the same job as if the modulator were in "
               "<value>Normal</value> mode. To set the LFO parameters switch to normal mode "
               "temporarily.");
  f.Maximize = false;
  f.FollowerMode = 2;
  LFONumberRow(f.LevelMin, "Level min", -120.0, 0.0, -50.0,
               "<name>Level min</name> defines the minimum input level that is transformed into "
               "a modulator value of 0%. For example if you set the minimum / maximum levels to "
               "-50dB ... -20dB, then an input level of -50dB or lower results in a value of 0% "
               "and an input level at -20dB or above results in 100%.");
  LFONumberRow(f.LevelMax, "Level max", -120.0, 0.0, 0.0,
               "<name>Level max</name> defines the maximum input level that is transformed into "
               "a modulator value of 100%. For example if you set the minimum / maximum levels "
               "to -50dB ... -20dB, then an input level of -50dB or lower results in a value of "
               "0% and an input level at -20dB or above results in 100%.");
  LFOOrigin(f.LevelMax, 1.0);
  LFONumberRow(f.Attack, "Attack", 0.0, 1.0, 0.01, LFODisplayText("D_Attack"));
  LFONumberRow(f.Release, "Release", 0.0, 10.0, 0.1, LFODisplayText("D_Release"));
  f.ReleaseTimeMode = 0;
  LFONumberRow(f.Hold, "Hold", 0.0, 10.0, 0.0, LFODisplayText("D_PeakHold"));
  LFONumberRow(f.RMSLength, "RMS length", 0.0, 1.0, 0.01, LFODisplayText("D_RMSLength"));
  LFONumberRow(f.Delay, "Delay", 0.0, ZLFOFollower::kMaxDelay, 0.0,
               "<name>Delay</name> defines how much the follower output should be delayed. It is "
               "a powerful way to keep attacks intact for example.");
  LFOImmediate(f.Delay);
  f.Project = false;
  LFOPhaseRows(f);
  LFONumberRow(f.Threshold, "Threshold", 0.0, 1.0, 0.025,
               "<name>Maximize</name> enables threshold-based maximization. Normally the input "
               "signal is used to drive the level follower. In this mode however each input "
               "sample is treated as 0 or 1, depending on whether it is below or above the "
               "threshold. As a result you can get very fast and sharp transitions.");
  LFOBandpassRows(f,
                  "<name>Minimum</name> defines the high-pass filter cut-off frequency. The "
                  "band-pass is disabled if both the minimum and maximum frequencies are set to "
                  "their limits, thus from 20Hz to 20kHz.",
                  "<name>Maximum</name> defines the low-pass filter cut-off frequency. The "
                  "band-pass is disabled if both the minimum and maximum frequencies are set to "
                  "their limits, thus from 20Hz to 20kHz.");
  LFONumberRow(
      PitchModulation, "Pitch modulation", 0.0, 1.0, 0.0,
      "<name>Pitch modulation</name> lets you employ the pitch detector (configurable from the "
      "<reference>Pitch tab</reference>) in the detector. This may sound odd at first, but "
      "thinking of the input signal, you may measure its level, but you can also measure other "
      "properties, such as its pitch, and use them in exactly the same way. While an input level "
      "is usually understood as a value in decibels, pitch is a frequency in Hz, so the plugin "
      "smartly transforms the frequency to mimic the level axis. When you look at the detector "
      "graph afterwards, you can hardly tell the exact pitch in Hz, but that's not really "
      "relevant or necessary.<p>What is this for? Let's show it with an example. Let's say you "
      "have an instrument, say a bass, which is playing legato, and you want some kind of effect "
      "at the beginning of the note (in case of <reference>Follower</reference> mode) or you "
      "just want to restart some kind of filter at the beginning of each note (in case of "
      "<reference>Envelope</reference> mode). But since the performance is legato, meaning "
      "there are no gaps in between the notes, the level graph is just a steady horizontal "
      "line, which is pretty much useless for us. The pitch modulation lets you replace this "
      "horizontal line with something much more useful - the pitch. While the level isn't "
      "changing much at all, the pitch is changing. The plugin then takes the actual pitch as "
      "the input signal, so you can let the plugin follow it in some way, start envelopes when "
      "a certain pitch is exceeded, or using <reference>Transformation</reference> you can even "
      "let the plugin restart an envelope every time the pitch changes. By setting the pitch "
      "modulation half-way you can let the plugin react to both properties, the level and the "
      "pitch.");
  LFONumberRow(TransientModulation, "Transient modulation", 0.0, 1.0, 0.0,
               "<name>Transient modulation</name> lets you detect transients and blend that "
               "detection with the control signal. This way you may let the modulator be "
               "controlled not by level (alone or in combination with pitch for example), but "
               "also by transients detected in either of these properties - level or pitch.");
}

void ZAudioPlugin::ZLFO::SetupEnvelopeParameters() {
  ZLFOEnvelope& e = Envelope;
  LFONumberRow(e.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0,
               "<name>LFO modulation</name> defines the amount of LFO modulation applied in "
               "addition to the envelope. With 0% the modulator uses only the envelope; with "
               "100% the modulator does the same job as if the modulator were in "
               "<value>Normal</value> mode. To set the LFO parameters switch to normal mode "
               "temporarily.");
  e.TriggerSource = 0;
  e.ActionOn = 0;
  e.ActionOff = 4;
  LFOSwitchRow(e.Trigger, "Trigger",
               "<name>Trigger</name> button servers for manual triggering. It can be associated "
               "to other modulators as well for example, so it enables you to trigger the "
               "envelope pretty much any way.",
               0);
  if (HasAudioInput()) {
    e.TriggerSource = 1;
    LFONumberRow(e.ThresholdOn, "Threshold on", -80.0, 0.0, -40.0,
                 "<name>Threshold On</name> defines the note-on level. When the input level "
                 "rises above it the envelope is started. Then it stays into the sustain stage "
                 "until the level falls below <reference>Threshold Off</reference> and the "
                 "release stage is initiated.");
    LFONumberRow(e.ThresholdOff, "Threshold off", -80.0, 0.0, -60.0,
                 "<name>Threshold Off</name> defines the note off level. When the input level "
                 "rises above <reference>Threshold On</reference>, the envelope is started. "
                 "Then it stays into the sustain stage until the level falls below this "
                 "threshold off and the release stage is initiated.");
    LFONumberRow(e.DetectorAttack, "Detector Attack", 0.0, 1.0, 0.01,
                 LFODisplayText("D_Attack"));
    e.DetectorAttack.SetSecondName(ZString("Attack"));
    LFONumberRow(e.DetectorRelease, "Detector Release", 0.0, 10.0, 0.01,
                 LFODisplayText("D_Release"));
    e.DetectorRelease.SetSecondName(ZString("Release"));
    e.ReleaseTimeMode = 0;
    LFONumberRow(e.DetectorHold, "Detector Hold", 0.0, 10.0, 0.02, LFODisplayText("D_PeakHold"));
    LFONumberRow(e.RMSLength, "RMS length", 0.0, 1.0, 0.02,
                 "<name>RMS length</name> defines the window length used for smoothing the "
                 "input. In most cases the input waveform contains lots of separate peaks and "
                 "short transients. All of them would generate note-on events and the spaces "
                 "between them would similarly cause note-offs. RMS is used to smooth the "
                 "input. The longer the window, the longer interval it takes and the longer "
                 "delay it exhibits. If it is too short, unpredictable behaviour can be "
                 "expected.");
    LFOBandpassRows(e,
                    "<name>Minimum</name> defines the high-pass filter cut-off frequency. The "
                    "bandpass is disabled if both frequencies are set to their limits, thus from "
                    "20Hz to 20kHz.",
                    "<name>Maximum</name> defines the low-pass filter cut-off frequency.The "
                    "bandpass is disabled if both frequencies are set to their limits, thus from "
                    "20Hz to 20kHz.");
  }
  e.Project = false;
  LFOPhaseRows(e);
  ZADSR& adsr = e.ADSR;
  adsr.ImmediateRelease = false;
  adsr.ParameterSettings[ZADSR::kAttack] = 0.02;
  adsr.ParameterSettings[ZADSR::kRelease] = 0.2;
  adsr.ParameterSettings[ZADSR::kSustain] = 1.0;
  adsr.ApplySettings();
  adsr.Dirty.store(true);
}

void ZAudioPlugin::ZLFO::SetupRandomizerParameters() {
  ZLFORandomizer& r = Randomizer;
  LFONumberRow(r.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0,
               "<name>LFO modulation</name> defines the amount of LFO modulation applied in "
               "addition to the random generator. With 0% the modulator uses only the "
               "randomizer; with 100% the modulator does the same job as if the modulator were "
               "in <value>Normal</value> mode. To set the LFO parameters switch to normal mode "
               "temporarily.");
  LFONumberRow(r.Speed, "Speed", -10.0, 10.0, 0.0,
               "<name>Speed</name> defines the speed of the random changes proportional to the "
               "current tempo. 0% means that the speed is the same as your song's tempo.");
  LFOOrigin(r.Speed, 0.5);
  LFONumberRow(r.Smoothness, "Smoothness", 0.0, 1.0, 1.0,
               "<name>Smoothness</name> defines the amount of smoothing of the randomizer curve "
               "in order to minimize abrupt edges.");
  r.RandomMode = 0;
  r.EachTargetDifferent = false;
  r.SyncToLFO = false;
  r.Project = false;
  LFOPhaseRows(r);
  r.TrueRandom = false;
  r.LastStep = 0;
}

void ZAudioPlugin::ZLFO::SetupPitchParameters() {
  ZLFOPitch& p = Pitch;
  LFONumberRow(p.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0,
               "<name>LFO modulation</name> defines the amount of LFO modulation applied in "
               "addition to the pitch detector. With 0% the modulator uses only the pitch "
               "detector; with 100% the modulator does the same job as if the modulator were in "
               "<value>Normal</value> mode. To set the LFO parameters switch to normal mode "
               "temporarily.");
  LFOIntegerRow(p.Shift.ShiftOctaves, "Shift octaves", -10, 10,
                "<name>Octaves</name> shifts the detected pitch by the specified number of "
                "octaves.");
  LFOOrigin(p.Shift.ShiftOctaves, 0.5);
  LFOIntegerRow(p.Shift.ShiftSemitones, "Shift semitones", -24, 24,
                "<name>Semitones</name> shifts the detected pitch by the specified number of "
                "semitones.");
  LFOOrigin(p.Shift.ShiftSemitones, 0.5);
  p.Shift.ShiftCents.GetValue().SetFormat(ZString("{+0.1}"));
  LFONumberRow(p.Shift.ShiftCents, "Shift cents", -100.0, 100.0, 0.0,
               "<name>Cents</name> shifts the detected pitch by the specified number of cents of "
               "a semitone. The actual pitch change is the sum of these 3 control values.");
  const double lo = ZLFOPitch::kLog20;
  const double hi = ZLFOPitch::kLog20000;
  LFONumberRow(p.MinFrequency, "Min frequency", lo, hi, lo,
               "<name>Min frequency</name> defines the frequency, which will cause the modulated "
               "parameters to have their minimum values. This basically manipulates the range "
               "of the parameters, but it is based on the frequency rather than on parameter "
               "values.");
  LFONumberRow(p.MaxFrequency, "Max frequency", lo, hi, hi,
               "<name>Max frequency</name> defines the frequency, which will cause the modulated "
               "parameters to have their maximum values. This basically manipulates the range "
               "of the parameters, but it is based on the frequency rather than on parameter "
               "values.");
  LFOOrigin(p.MaxFrequency, 1.0);
  LFONumberRow(p.MinRecognizedFrequency, "Min recognized frequency", lo, hi, 1.6989700043360187,
               "<name>Min frequency</name> defines the minimum recognizable frequency. Any "
               "frequency below this value will be considered an error and ignored. For example "
               "the fundamental frequency of female vocals rarely goes below 100 Hz, so it may "
               "be useful to set this value to this limit to ensure that the detector won't "
               "pick up hum or vocal tract noises.");
  p.MinRecognizedFrequency.SetSecondName(ZString("Min recognized"));
  LFONumberRow(p.MaxRecognizedFrequency, "Max recognized frequency", lo, hi, 3.0,
               "<name>Max frequency</name> defines the maximum recognizable frequency. Any "
               "frequency above this value will be considered an error and ignored. For example "
               "the fundamental frequency of any vocal rarely goes above 1000 Hz, so it may be "
               "useful to set this value to this limit to ensure the detector won't pick "
               "harmonics as fundamental. <p>The pitch detector uses a smart search for "
               "fundamentals and avoids harmonics. However if you set this value higher than "
               "2200Hz, it's technically impossible to avoid picking harmonics, so this smart "
               "search is disabled. This may be useful for scientific audio analysis, but is "
               "not desired for common audio processing.");
  p.MaxRecognizedFrequency.SetSecondName(ZString("Max recognized"));
  LFOOrigin(p.MaxRecognizedFrequency, 1.0);
  ZParameter::SetupWithFlag(
      p.PitchDetectionMode, nullptr, ZString("Pitch detection mode"),
      ZString("PitchDetectionMode"),
      LFOText("<name>Pitch detection mode</name> controls the way the pitch is detected. By "
              "default the <value>Robust</value> algorithm is used, which takes into account "
              "both spectrum and time properties of the audio signal. In most signals the "
              "fundamental frequency is related to the loudest harmonics as well, so normally "
              "the engine analyses these relations to find the most probable fundamental. "
              "However in some instruments such as bells, there may be lots of inharmonic "
              "content available and not so many harmonics, which may confuse the engine. In "
              "that case try some of the other modes to see which works the best."),
      0);
  p.PitchDetectionMode.SetVersion(160500);
  LFONumberRow(p.Stabilization, "Stabilization", 0.0, 1.0, 0.01,
               "<name>Stabilization</name> specifies how quickly can the pitch make bigger "
               "changes. This can be useful for more complicated material, such as voice, which "
               "often contains short pieces of inharmonic material, which would normally make "
               "the detector jump too quickly.");
  LFONumberRow(p.Speed, "Speed", 0.0, 1.0, 0.75,
               "<name>Speed</name> specifies how quickly the pitch can change. By lowering this "
               "value the pitch won't be able to change so quickly, which can improve audio "
               "quality when modulating parameters, which are not handling abrupt changes well. "
               "It can also be used creatively.");
  LFONumberRow(p.Threshold, "Threshold", 0.0, 1.0, 0.1,
               "<name>Threshold</name> controls the minimum input level for the pitch to change. "
               "This is provided to minimize artifacts caused by the beginning and ending "
               "sections of vocals for example, where the pitch usually fluctuates a lot. It "
               "also makes the detector ignore noise in-between actual performances.");
  LFONumberRow(p.DetectionAccuracy, "Detection accuracy", 0.0, 1.0, 0.8,
               "<name>Accuracy</name> defines how quickly and accurately the detector will work "
               "at the expense of higher CPU usage.");
  p.FFTSize.GetValue().SetRange(8, 14);
  p.FFTSize.GetValue().UpdateIncrements();
  ZParameter::SetupEx(p.FFTSize, nullptr, ZString("FFT size"), kLFONoKey,
                      LFOText("<name>FFT size</name> defines the resolution of the pitch detector "
                              "(for 44/48kHz sampling rates, automatically converted when "
                              "needed). The higher it is, the more accurate the pitch will be, "
                              "but its response will also be slower."),
                      12);
  p.AutoTuneEnable = false;
  LFONumberRow(p.AutoTuneSpeed, "Auto-tune speed", 0.0, 1.0, 0.5,
               "<name>Speed</name> defines how quickly the plugin adjusts, when a note has been "
               "changed. Higher speed makes the results immediately in tune, but can cause less "
               "natural results.");
  LFONumberRow(p.AutoTuneDepth, "Auto-tune depth", 0.0, 1.0, 0.5,
               "<name>Depth</name> defines how accurate the output should be. With 100% depth "
               "the output of the detector shall be exactly in tune. With a lower depth the "
               "plugin tolerates more deviation.");
}
