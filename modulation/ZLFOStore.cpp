#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/ZKeywordMap.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZRateSync.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "plugin/parameters/ZSettingStore.h"
#include "values/ZStoreSection.h"

namespace {

// A list value stored as its name: always written (or only when it differs from missing); a
// missing key loads missing, a name outside the list the first entry. One table per list.
template <const auto& Names>
void LFOStoreName(const ZStoreContext& context, const char* key, int32_t& value, int32_t missing,
                  bool always = true) {
  constexpr auto kCount = static_cast<int32_t>(std::size(Names));
  static const ZNameTable<kCount> table(Names);
  const ZXMLKey k(key);
  if (context.IsStoring()) {
    if (always || value != missing) {
      const char* name = Names[std::clamp(value, 0, kCount - 1)];
      context.item->SetAttribute(k, ZVariant(ZString::FromCString(name)));
    }
    return;
  }
  if (!context.item->HasAttribute(k)) {
    value = missing;
    return;
  }
  value = std::max(table.Find(context.item->GetAttribute().ToString()), 0);
}

template <const auto& Names>
void LFOStoreName(const ZStoreContext& context, const char* key, std::atomic<int32_t>& value,
                  int32_t missing) {
  int32_t v = value.load(std::memory_order_relaxed);
  LFOStoreName<Names>(context, key, v, missing);
  value.store(v, std::memory_order_relaxed);
}

template <class P>
void LFOStoreReal(P& parameter, const ZStoreContext& context, const char* key, double byDefault) {
  ZRealSetting::Store(parameter, context, ZString::FromCString(key), byDefault);
}

void LFOStoreFlag(const ZStoreContext& context, const char* key, bool& value, bool missing) {
  detail::StoreFlag(context, ZXMLKey(key), value, missing);
}

// A number parameter back at its own default, as value and processing value.
template <class P>
void LFOResetNumber(P& parameter) {
  auto& value = parameter.GetValue();
  value.Set(std::clamp(value.GetDefault(), value.GetMin(), value.GetMax()));
  parameter.ApplyNow();
}

template <class... P>
void LFOResetNumbers(P&... parameters) {
  (LFOResetNumber(parameters), ...);
}

void LFOResetSwitch(ZOnOffParameter& parameter) { parameter.SetOn(parameter.GetDefault()); }

void LFOResetInteger(ZIntParameter& parameter) {
  ZIntValue& value = parameter.GetValue();
  value.Set(std::clamp(value.GetDefault(), value.GetMin(), value.GetMax()));
}

constexpr double kLFOStoredFrequency = 0.1;
constexpr double kLFOQ = 0.7071067811865476;

}  // namespace

void ZAudioPlugin::ZLFO::StoreLinks(const ZStoreContext& context) {
  ZBoolSetting::Store(Enabled, context, ZString("Enabled"), false);
  StoreLinkList(context);
}

bool ZAudioPlugin::ZLFO::NeedsStoring() const {
  for (ZParameterLink* link : GetLinks())
    if (link->IsEnabled()) return true;
  return false;
}

void ZAudioPlugin::ZLFO::StoreSettings(const ZStoreContext& context) {
  const bool loading = !context.IsStoring();
  ZXMLItem& element = *context.item;

  // The rate: a stored number outside the range or not finite would drive the phase anywhere.
  double frequency = Frequency.GetValue().Get();
  const ZXMLKey frequencyKey("Frequency");
  if (!loading) {
    if (std::fabs(frequency - kLFOStoredFrequency) >= 1e-10)
      element.SetAttribute(frequencyKey, ZVariant(frequency));
  } else {
    frequency = element.HasAttribute(frequencyKey) ? element.GetAttribute().GetDouble()
                                                   : kLFOStoredFrequency;
    if (!std::isfinite(frequency)) frequency = kLFOStoredFrequency;
    frequency = std::clamp(frequency, 0.001, 100.0);
    Frequency.GetValue().Set(frequency);
  }
  Frequency.ApplyNow();

  LFOStoreFlag(context, "RestoreWhenDisabled", RestoreWhenDisabled, false);
  int32_t group = PhaseSyncGroup.load(std::memory_order_relaxed);
  detail::StoreNumber(context, ZXMLKey("PhaseSyncGroup"), group, 0);
  // A group the plug-in has no record for means none.
  if (group < 0 || group > kRateSyncGroupCount) group = 0;
  PhaseSyncGroup.store(group, std::memory_order_relaxed);
  int32_t kind = Mode.load(std::memory_order_relaxed);
  LFOStoreName<ZLFONames::kModes>(context, "Mode", kind, kNormal);

  if (owner_.GetInputBusCount() == 2) {
    bool sideChain = SideChain.IsOn();
    LFOStoreFlag(context, "SideChain", sideChain, false);
    if (loading) SideChain.SetOn(sideChain);
  }
  StoreMIDIReset(context);

  if (HasAudioInput()) {
    const ZStoreSection follower(context, "Envelope");
    if (loading && follower->item->HasAttribute(ZXMLKey("Enabled")))
      kind = follower->item->GetAttribute().GetBool() ? kFollower : kNormal;
    Mode.store(kind, std::memory_order_relaxed);
    if (kind == kFollower)
      StoreFollower(*follower);
    else if (loading)
      ResetFollower();
    if (kind == kFollower || kind == kEnvelope) {
      if (analyzer_ == nullptr) analyzer_ = std::make_unique<ZFollowerAnalyzer>(owner_);
      LFOStoreReal(PitchModulation, context, "PitchModulation", 0.0);
      LFOStoreReal(TransientModulation, context, "TransientModulation", 0.0);
      LFOStoreName<ZLFONames::kTransientModes>(context, "TransientMode", TransientMode, 0);
      analyzer_->StoreAdvanced(*follower);
      // The next block builds the detector from what was loaded.
      if (loading) {
        FollowerDetectorDirty.store(true, std::memory_order_relaxed);
        EnvelopeDetectorDirty.store(true, std::memory_order_relaxed);
      }
    } else if (loading) {
      LFOResetNumbers(PitchModulation, TransientModulation);
      TransientMode.store(0, std::memory_order_relaxed);
      if (analyzer_ != nullptr) analyzer_->ResetSettings();
    }
    // The plug-in offers no feedback channels for a set to analyse.
    if (loading) FeedbackChannel.store(0, std::memory_order_relaxed);
  }
  Mode.store(kind, std::memory_order_relaxed);

  StoreEnvelope(context, loading);
  StoreRandomizer(context, loading);
  if (HasAudioInput()) StorePitch(context, loading);
  // Loaded lengths find their room before the next block sets the detector up from them.
  if (loading) RequestAnalysisRoom();

  Shape.Store(*ZStoreSection(context, "Signal"));
  Sync.Store(*ZStoreSection(context, "Sync"));

  bool ranges = IsRangeParametersEnabled();
  LFOStoreFlag(context, "ParameterRangesEnabled", ranges, true);
  if (loading) {
    if (ranges && element.FindSubItem(ZString("Parameter")) == nullptr) ranges = false;
    SetRangeParametersEnabled(ranges);
  }
}

void ZAudioPlugin::ZLFO::StoreMIDIReset(const ZStoreContext& context) {
  const ZString name("MIDIReset");
  {
    const ZStoreSection section(context, "MIDIReset");
    ZMIDIRetrigger::Store(*section);
    if (owner_.Arpeggiator != nullptr)
      LFOStoreFlag(*section, "ArpReset", ArpReset, false);
    else if (!context.IsStoring())
      ArpReset = false;
  }
  if (!context.IsStoring()) return;
  ZXMLItem* item = context.item->FindSubItem(name);
  if (item != nullptr && item->Attributes().Count() == 0 && item->SubItemCount() == 0)
    context.item->RemoveSubItem(item, false);
}

void ZAudioPlugin::ZLFO::StoreFollower(const ZStoreContext& section) {
  ZLFOFollower& f = Follower;
  LFOStoreReal(f.LFOModulation, section, "LFOModulation", 0.0);
  LFOStoreReal(f.Attack, section, "Attack", 0.01);
  LFOStoreReal(f.Release, section, "Release", 0.1);
  LFOStoreName<ZLFONames::kReleaseTimeModes>(section, "ReleaseTimeMode", f.ReleaseTimeMode, 0);
  LFOStoreReal(f.Hold, section, "Hold", 0.0);
  LFOStoreReal(f.RMSLength, section, "RMSLength", 0.01);
  LFOStoreReal(f.Delay, section, "Delay", 0.0);
  LFOStoreFlag(section, "Project", f.Project, true);
  LFOStoreReal(f.Phase, section, "PhaseShift", 0.75);
  LFOStoreReal(f.IntervalSize, section, "IntervalSize", 0.5);
  LFOStoreFlag(section, "Maximize", f.Maximize, false);
  LFOStoreName<ZLFONames::kFollowerModes>(section, "FollowerMode", f.FollowerMode, 0);
  LFOStoreReal(f.LevelMin, section, "LevelMin", -50.0);
  LFOStoreReal(f.LevelMax, section, "LevelMax", 0.0);
  LFOStoreReal(f.Threshold, section, "Threshold", 0.025);
  f.Meters.TimeGraph.StoreSubItem(section, ZString("Meters2"));
  LFOStoreReal(f.BandpassMin, section, "BandPassMin", f.BandpassMin.GetValue().GetDefault());
  LFOStoreReal(f.BandpassMax, section, "BandPassMax", f.BandpassMax.GetValue().GetDefault());
  LFOStoreReal(f.BandpassQ, section, "BandPassQ", kLFOQ);
}

void ZAudioPlugin::ZLFO::ResetFollower() {
  ZLFOFollower& f = Follower;
  LFOResetNumbers(f.LFOModulation, f.Attack, f.Release, f.Hold, f.RMSLength, f.Delay, f.Phase,
                  f.IntervalSize, f.LevelMin, f.LevelMax, f.Threshold, f.BandpassMin,
                  f.BandpassMax, f.BandpassQ);
  f.ReleaseTimeMode = 0;
  f.Project = true;
  f.Maximize = false;
  f.FollowerMode = 0;
  f.Meters.TimeGraph.Clear();
}

void ZAudioPlugin::ZLFO::StoreEnvelope(const ZStoreContext& context, bool loading) {
  ZLFOEnvelope& e = Envelope;
  const bool input = HasAudioInput();
  if (Mode.load(std::memory_order_relaxed) != kEnvelope) {
    if (!loading) return;
    e.ActionOn = 0;
    e.ActionOff = 4;
    LFOResetNumber(e.LFOModulation);
    LFOResetSwitch(e.Trigger);
    if (input) {
      e.TriggerSource = 1;
      LFOResetNumbers(e.ThresholdOn, e.ThresholdOff, e.DetectorAttack, e.DetectorRelease,
                      e.DetectorHold, e.RMSLength, e.BandpassMin, e.BandpassMax, e.BandpassQ);
      e.ReleaseTimeMode = 0;
    }
    e.Project = true;
    LFOResetNumbers(e.Phase, e.IntervalSize);
    e.Meters.TimeGraph.Clear();
    return;
  }
  {
    const ZStoreSection notes(context, "MIDIEnvelope");
    e.ADSR.Store(*notes);
    LFOStoreName<ZLFONames::kActions>(*notes, "ActionOn", e.ActionOn, 0);
    LFOStoreName<ZLFONames::kActions>(*notes, "ActionOff", e.ActionOff, 4);
    detail::StoreNumber(*notes, ZXMLKey("MIDIChannel"), e.MIDIChannel, 0);
    detail::StoreNumber(*notes, ZXMLKey("MIDINoteMin"), e.MIDINoteMin, 0);
    detail::StoreNumber(*notes, ZXMLKey("MIDINoteMax"), e.MIDINoteMax, 127);
    // A channel or note outside MIDI's would never match a note.
    e.MIDIChannel = std::clamp(e.MIDIChannel, 0, 16);
    e.MIDINoteMin = std::clamp(e.MIDINoteMin, 0, 127);
    e.MIDINoteMax = std::clamp(e.MIDINoteMax, 0, 127);
  }
  const ZStoreSection audio(context, "AudioEnvelope");
  LFOStoreReal(e.LFOModulation, *audio, "LFOModulation", 0.0);
  ZBoolSetting::Store(e.Trigger, *audio, ZString("Trigger"), false);
  if (input) {
    LFOStoreName<ZLFONames::kTriggerSources>(*audio, "Threshold", e.TriggerSource, 1);
    LFOStoreReal(e.ThresholdOn, *audio, "ThresholdOn", e.ThresholdOn.GetValue().GetDefault());
    LFOStoreReal(e.ThresholdOff, *audio, "ThresholdOff", e.ThresholdOff.GetValue().GetDefault());
    LFOStoreReal(e.DetectorAttack, *audio, "Attack", e.DetectorAttack.GetValue().GetDefault());
    LFOStoreReal(e.DetectorRelease, *audio, "Release", e.DetectorRelease.GetValue().GetDefault());
    LFOStoreName<ZLFONames::kReleaseTimeModes>(*audio, "ReleaseTimeMode", e.ReleaseTimeMode,
                                               0);
    LFOStoreReal(e.DetectorHold, *audio, "Hold", e.DetectorHold.GetValue().GetDefault());
    LFOStoreReal(e.RMSLength, *audio, "RMSLength", e.RMSLength.GetValue().GetDefault());
    LFOStoreReal(e.BandpassMin, *audio, "BandPassMin", e.BandpassMin.GetValue().GetDefault());
    LFOStoreReal(e.BandpassMax, *audio, "BandPassMax", e.BandpassMax.GetValue().GetDefault());
    LFOStoreReal(e.BandpassQ, *audio, "BandPassQ", kLFOQ);
  }
  LFOStoreFlag(*audio, "Project", e.Project, true);
  LFOStoreReal(e.Phase, *audio, "PhaseShift", 0.75);
  LFOStoreReal(e.IntervalSize, *audio, "IntervalSize", 0.5);
  e.Meters.TimeGraph.StoreSubItem(*audio, ZString("Meters2"));
}

void ZAudioPlugin::ZLFO::StoreRandomizer(const ZStoreContext& context, bool loading) {
  ZLFORandomizer& r = Randomizer;
  if (Mode.load(std::memory_order_relaxed) != kRandom) {
    if (!loading) return;
    LFOResetNumbers(r.LFOModulation, r.Speed, r.Smoothness, r.Phase, r.IntervalSize);
    r.RandomMode = 0;
    r.SyncToLFO = false;
    r.EachTargetDifferent = false;
    r.Project = true;
    r.TrueRandom = false;
    return;
  }
  const ZStoreSection section(context, "Random");
  LFOStoreReal(r.LFOModulation, *section, "LFOModulation", 0.0);
  LFOStoreReal(r.Speed, *section, "Speed", 0.0);
  LFOStoreReal(r.Smoothness, *section, "Smoothness", 1.0);
  LFOStoreName<ZLFONames::kRandomModes>(*section, "Mode", r.RandomMode, 0);
  LFOStoreFlag(*section, "SyncToLFO", r.SyncToLFO, false);
  LFOStoreFlag(*section, "EachTargetDifferent", r.EachTargetDifferent, false);
  LFOStoreFlag(*section, "Project", r.Project, true);
  LFOStoreReal(r.Phase, *section, "PhaseShift", 0.75);
  LFOStoreReal(r.IntervalSize, *section, "IntervalSize", 0.5);
  LFOStoreFlag(*section, "TrueRandom", r.TrueRandom, false);
}

void ZAudioPlugin::ZLFO::StorePitch(const ZStoreContext& context, bool loading) {
  ZLFOPitch& p = Pitch;
  if (Mode.load(std::memory_order_relaxed) != kPitch) {
    if (!loading) return;
    LFOResetNumbers(p.LFOModulation, p.Shift.ShiftCents, p.MinFrequency, p.MaxFrequency,
                    p.MinRecognizedFrequency, p.MaxRecognizedFrequency, p.Stabilization, p.Speed,
                    p.Threshold, p.DetectionAccuracy, p.AutoTuneSpeed, p.AutoTuneDepth);
    LFOResetInteger(p.Shift.ShiftOctaves);
    LFOResetInteger(p.Shift.ShiftSemitones);
    ZChoiceValue& mode = p.PitchDetectionMode.GetValue();
    mode.SetChanged();
    mode.SetIndex(mode.GetDefaultIndex());
    p.AutoTuneEnable = false;
    return;
  }
  const ZStoreSection section(context, "Pitch");
  const ZStoreContext& c = *section;
  LFOStoreReal(p.LFOModulation, c, "LFOModulation", 0.0);
  ZIntSetting::Store(p.Shift.ShiftOctaves, c, ZString("ShiftOctaves"), 0);
  ZIntSetting::Store(p.Shift.ShiftSemitones, c, ZString("ShiftSemitones"), 0);
  p.Shift.ShiftOctaves.Clamp();
  p.Shift.ShiftSemitones.Clamp();
  LFOStoreReal(p.Shift.ShiftCents, c, "ShiftCents", 0.0);
  LFOStoreReal(p.MinFrequency, c, "MinFrequency", ZLFOPitch::kLog20);
  LFOStoreReal(p.MaxFrequency, c, "MaxFrequency", ZLFOPitch::kLog20000);
  LFOStoreReal(p.MinRecognizedFrequency, c, "MinFrequencyRec", 1.6989700043360187);
  LFOStoreReal(p.MaxRecognizedFrequency, c, "MaxFrequencyRec", ZLFOPitch::kLog20000);
  ZChoiceValue& mode = p.PitchDetectionMode.GetValue();
  int32_t index = mode.GetIndex();
  LFOStoreName<ZLFONames::kPitchDetectionModes>(c, "PitchDetectionMode", index,
                                                mode.GetDefaultIndex(), false);
  if (loading) {
    mode.SetChanged();
    mode.SetIndex(index);
  }
  LFOStoreReal(p.Stabilization, c, "Stabilization", 0.0);
  LFOStoreReal(p.Speed, c, "Speed", 1.0);
  LFOStoreReal(p.Threshold, c, "Threshold", 0.0);
  LFOStoreReal(p.DetectionAccuracy, c, "Accuracy", 0.8);
  ZIntSetting::Store(p.FFTSize, c, ZString("FFTSize"), 12);
  // A stored size outside 2^8 .. 2^14 would size the analysis beyond what it supports.
  p.FFTSize.Clamp();
  LFOStoreFlag(c, "AutoTuneEnable", p.AutoTuneEnable, false);
  LFOStoreReal(p.AutoTuneSpeed, c, "AutoTuneSpeed", 0.5);
  LFOStoreReal(p.AutoTuneDepth, c, "AutoTuneDepth", 0.5);
}
