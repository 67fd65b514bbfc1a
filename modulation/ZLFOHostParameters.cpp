#include <algorithm>

#include "modulation/ZLFO.h"

namespace {

// Registration clears this bit of flags A on "Enabled" and the link range parameters.
constexpr uint8_t kLFOHostBit7 = 0x80;

void LFOClearBit7(ZParameter& parameter) {
  parameter.SetFlagsA(static_cast<uint8_t>(parameter.GetFlagsA() & ~kLFOHostBit7));
}

// One row of a section's registration: the parameter and the version floor it exists since.
struct LFOHostRow {
  ZParameter* parameter;
  int32_t since;
};

void LFOAddRows(ZAudioPluginBase& plugin, const ZString& group, int32_t c,
                std::initializer_list<LFOHostRow> rows) {
  for (const LFOHostRow& row : rows)
    plugin.AddVersionedParameter(row.parameter, group, std::max(c, row.since), -1, true);
}

}  // namespace

void ZAudioPlugin::ZLFO::RegisterHostParameters() {
  ZAudioPluginBase& plugin = owner_;
  const int32_t c = ParameterVersion;
  const ZString main = MainGroup();

  Enabled.SetVersion(c);
  LFOClearBit7(Enabled);
  plugin.AddParameter(&Enabled, main);

  for (int32_t slot = 0; slot < kProxySlots; ++slot) {
    ZLinkSlotProxies* record = GetSlotProxies(slot);
    if (record == nullptr) break;
    for (int32_t which = 0; which < 3; ++which) {
      ZLinkParameterProxy& proxy = record->proxies[which];
      LFOClearBit7(proxy);
      int32_t version = std::max(c, 71);
      if (slot == 0) version = which == ZLinkParameterProxy::kMaxValue ? std::max(c, 3) : c;
      proxy.SetVersion(version);
      plugin.AddParameter(&proxy, main);
    }
  }

  LFOAddRows(plugin, main, c,
             {{&Frequency, c},
              {&Sync.Enable, 110000},
              {&Sync.Length, 75},
              {&Sync.Type, 75},
              {&Sync.Phase, 75}});
  plugin.AddVersionedParameter(&Sync.Count, main, std::max(c, 100200), 1, false);
  Sync.Count.SetFlagsA(static_cast<uint8_t>(Sync.Count.GetFlagsA() | ZParameterBase::kHostFirst));
  plugin.AddVersionedParameter(&MIDIResetParameter, main, 120000, -1, true);

  ShapeGenerator.SetName(JoinWithDash(main, ZString("Shape")));
  ShapeGenerator.RegisterParameters(plugin);

  if (HasAudioInput()) RegisterAudioSections(main);

  const ZString envelope = JoinWithDash(main, ZString("Envelope"));
  ZLFOEnvelope& e = Envelope;
  LFOAddRows(plugin, envelope, c, {{&e.LFOModulation, 10}, {&e.Trigger, 140000}});
  if (HasAudioInput()) {
    LFOAddRows(plugin, envelope, c,
               {{&e.ThresholdOn, 5},
                {&e.ThresholdOff, 5},
                {&e.DetectorAttack, 90000},
                {&e.DetectorRelease, 90000},
                {&e.DetectorHold, 90000},
                {&e.RMSLength, 5},
                {&e.BandpassMin, 90000},
                {&e.BandpassMax, 90000},
                {&e.BandpassQ, 90000}});
  }
  LFOAddRows(plugin, envelope, c, {{&e.Phase, 5}, {&e.IntervalSize, 5}});
  e.ADSRParameters.NamePrefix = envelope;
  e.ADSRParameters.RegisterHostParameters(plugin);

  const ZString randomizer = JoinWithDash(main, ZString("Randomizer"));
  ZLFORandomizer& r = Randomizer;
  LFOAddRows(plugin, randomizer, c,
             {{&r.LFOModulation, 10},
              {&r.Speed, 10},
              {&r.Smoothness, 10},
              {&r.Phase, 10},
              {&r.IntervalSize, 10}});

  if (!HasAudioInput()) return;
  const ZString pitch = JoinWithDash(main, ZString("Pitch"));
  ZLFOPitch& p = Pitch;
  LFOAddRows(plugin, pitch, c,
             {{&p.LFOModulation, 50},
              {&p.Shift.ShiftOctaves, 50},
              {&p.Shift.ShiftSemitones, 50},
              {&p.Shift.ShiftCents, 50},
              {&p.MinFrequency, 50},
              {&p.MaxFrequency, 50},
              {&p.MinRecognizedFrequency, 54},
              {&p.MaxRecognizedFrequency, 54}});
  plugin.AddVersionedParameter(&p.PitchDetectionMode, pitch, 160500, -1, true);
  LFOAddRows(plugin, pitch, c,
             {{&p.Stabilization, 55},
              {&p.Speed, 74},
              {&p.Threshold, 51},
              {&p.DetectionAccuracy, 51},
              {&p.FFTSize, 150000},
              {&p.AutoTuneSpeed, 50},
              {&p.AutoTuneDepth, 50}});
}

void ZAudioPlugin::ZLFO::RegisterAudioSections(const ZString& main) {
  const int32_t c = ParameterVersion;
  owner_.AddVersionedParameter(&SideChain, main, std::max(c, 120000), -1, true);
  ZLFOFollower& f = Follower;
  LFOAddRows(owner_, JoinWithDash(main, ZString("Follower")), c,
             {{&f.LFOModulation, 10},
              {&f.Attack, 5},
              {&f.Release, 5},
              {&f.Hold, 62},
              {&f.RMSLength, 62},
              {&f.Delay, 100300},
              {&f.Phase, 5},
              {&f.IntervalSize, 5},
              {&f.Threshold, 5},
              {&f.LevelMin, 9},
              {&f.LevelMax, 9},
              {&f.BandpassMin, 6},
              {&f.BandpassMax, 6},
              {&f.BandpassQ, 6},
              {&PitchModulation, 90000},
              {&TransientModulation, 90000}});
}

bool ZAudioPlugin::ZLFO::UpdateOptionalParameters() {
  const bool ranges = UpdateRangeParameters();
  const bool shape = ShapeGenerator.UpdateTransformationParameters();
  return ranges || shape;
}

bool ZAudioPlugin::ZLFO::PruneOptionalParameters() {
  const ZAudioPluginBase* top = &owner_;
  while (top->GetParent() != nullptr) top = top->GetParent();
  PruneRangeParameters(*top);
  return ShapeGenerator.CheckModulated(*top);
}

void ZAudioPlugin::ZLFO::PruneRangeParameters(const ZAudioPluginBase& top) {
  if (!IsRangeParametersEnabled() || GetSlotProxies(0) == nullptr) return;
  SetRangeParametersEnabled(false);
  for (int32_t slot = 0; slot < kProxySlots; ++slot) {
    for (ZLinkParameterProxy& proxy : GetSlotProxies(slot)->proxies) {
      if (top.IsParameterModulated(&proxy)) {
        SetRangeParametersEnabled(true);
        return;
      }
    }
  }
}
