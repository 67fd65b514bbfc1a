#include <algorithm>
#include <cmath>

#include "core/ZSharedRandom.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZRateSync.h"

namespace {

// The last table point that a single shot without reset holds.
constexpr double kLFOSingleShotHoldEnd = 1.0 - 1.0 / 8192.0;

// One shared draw as a fraction in [0, 1): bits 16 to 47, all ones reading as 0.
double LFODrawFraction() {
  const auto bits = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
  return bits == 0xFFFFFFFFu ? 0.0 : bits / 4294967296.0;
}

}  // namespace

void ZAudioPlugin::ZLFO::ProcessBlock(float** /*inputs*/, int32_t count, int32_t /*channels*/) {
  const double rate = owner_.GetProcessingSampleRate();
  double increment = rate > 0.0 ? Frequency.GetProcessing() / rate : 0.0;
  Sync.UpdateLength();
  // A group outside the plug-in's records counts as none.
  const int32_t group = PhaseSyncGroup.load(std::memory_order_relaxed);
  if (group >= 1 && group <= kRateSyncGroupCount && !Sync.IsEnabled())
    ZAudioPlugin::SyncRate(owner_.GetSharedSettings().RateSync, group - 1, Phase, increment,
                           count);
  const ZTransportInfo& transport = owner_.GetPluginTransport();
  if (ZMIDIRetrigger::Enabled) {
    double unused = Phase;
    Sync.PhaseAt(transport, unused, increment, rate);
    const bool reset = MIDIResetParameter.IsOn();
    if (reset && PreviousMIDIReset == 0) Phase = ZMIDIRetrigger::Phase;
    PreviousMIDIReset = reset ? 1 : 0;
  } else {
    Sync.PhaseAt(transport, Phase, increment, rate);
  }
  PhaseIncrement = increment;
  Shape.UpdateIfChanged();

  double position = Phase - std::floor(Phase);
  if (ZMIDIRetrigger::Enabled && SingleShot) {
    const double end = SingleShotReset ? 1.0 : kLFOSingleShotHoldEnd;
    position = std::max(0.0, std::min(end, Phase));
  }
  double m = Shape.Lookup(position);
  ShapePosition.store(position, std::memory_order_relaxed);

  // Without audio input the follower and the pitch follower have nothing to analyse.
  int32_t mode = Mode.load(std::memory_order_relaxed);
  if (!HasAudioInput() && (mode == kFollower || mode == kPitch)) {
    mode = kNormal;
    Mode.store(kNormal, std::memory_order_relaxed);
  }
  Phase += count * increment;
  // The sources of the other modes (follower, envelope, randomizer, pitch follower) are not in
  // this build: their sets leave the targets as they are. A value outside the modes writes 0.
  if (mode == kNormal) {
    WriteTargets(m);
  } else if (mode < kNormal || mode > kPitch) {
    m = 0.0;
    WriteTargets(m);
  }
}

double ZAudioPlugin::ZLFO::MapToRange(int32_t mode, double x, double v, double d, double h) {
  const double w = 0.5 + 0.5 * x;
  switch (mode) {
    case 0:
      return v + x * std::min({v, 1.0 - v, d / 2.0});
    case 1:
      return std::max(std::min(v, 1.0 - d / 2.0), d / 2.0) + x * d / 2.0;
    case 2:
      return v + w * std::min(d, 1.0 - v);
    case 3:
      return v - w * std::min(d, v);
    case 4:
      return v + w * (h - v);
    default:
      return v;
  }
}

bool ZAudioPlugin::ZLFO::WriteTargets(double m) {
  // The audio thread never waits: while the editor or a load holds the links, the targets keep
  // their values until the next block.
  ZLockable& lock = GetLock();
  if (!lock.Lock(false, true, false)) return false;
  const ZParameterLinkList& links = GetLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    ZParameterLink* link = links[i];
    if (!link->IsEnabled()) continue;
    double x = m;
    if (link->IsInverted()) x = -x;
    ZParameterLink* range = i > 0 && link->UsesFirstRange() ? links[0] : link;
    double t = MapToRange(range->GetFullRange(), x, range->Value().GetValue().Get(),
                          range->Range().GetValue().Get(), range->MaxValue().GetValue().Get());
    t = std::min(t, 1.0);
    const int32_t index = link->GetTargetIndex();
    if (index < 0 || index >= owner_.GetParameterEntryCount()) continue;
    t = std::max(t, 0.0);
    ZParameter* target = owner_.GetHostEntryParameter(index);
    if (target->SetNormalized(t) && index < owner_.GetParameterEntryCount()) target->Changed(t);
  }
  lock.Unlock(true);
  return true;
}

void ZAudioPlugin::ZLFO::Prepare() {
  Phase = 1.0;
  FollowerOutput = 0.0;
  EnvelopeOutput = 0.0;
  Envelope.Gate = 0;
  // Preparing while Trigger is on must not fire it.
  Envelope.PreviousTrigger = Envelope.Trigger.IsOn();
  FollowerDetectorDirty.store(false, std::memory_order_relaxed);
  EnvelopeDetectorDirty.store(false, std::memory_order_relaxed);
  Randomizer.RandomPosition = 0.0;
  Randomizer.Points.fill(LFODrawFraction());
  Randomizer.HeldValue = LFODrawFraction();
}
