#include <algorithm>
#include <cmath>

#include "core/ZLockable.h"
#include "core/ZSharedRandom.h"
#include "modulation/ZLFO.h"
#include "plugin/midi/ZMIDINoteEvent.h"
#include "plugin/audioplugin/ZRateSync.h"

namespace {

// The last table point that a single shot without reset holds.
constexpr double kLFOSingleShotHoldEnd = 1.0 - 1.0 / 8192.0;

// One shared draw: bits 16 to 47 of the new state, all ones reading as 0.
uint32_t LFODrawBits() {
  const auto bits = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
  return bits == 0xFFFFFFFFu ? 0u : bits;
}

}  // namespace

void ZAudioPlugin::ZLFO::ProcessBlock(float** inputs, int32_t count, int32_t channels) {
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

  // Without audio input the follower and the pitch follower have nothing to analyse, for good.
  int32_t mode = Mode.load(std::memory_order_relaxed);
  const bool input = HasAudioInput();
  if (!input && (mode == kFollower || mode == kPitch)) {
    mode = kNormal;
    Mode.store(kNormal, std::memory_order_relaxed);
  }
  // Switched on without an event, or from this thread, or lengths held back for want of room:
  // the room is made off this thread.
  if ((!HasRoom() || windowsHeld_.load(std::memory_order_relaxed)) && roomGrowth_ != nullptr)
    roomGrowth_->Defer();
  float** analysed = inputs;
  // The plug-in offers no feedback channels to analyse instead, so the whole block is analysed.
  const int32_t length = count;
  if (input && (mode == kFollower || mode == kEnvelope || mode == kPitch)) {
    // A switch of mode since the last set-up brings that mode's detector times.
    if (analyzerMode_ != mode) SetupFollowerDetector();
    if (count >= 1 && inputs != nullptr && SideChain.IsOn() && owner_.GetInputBusCount() == 2)
      analysed = inputs + owner_.GetChannelStride();
  }
  const double start = Phase;
  switch (mode) {
    case kNormal:
      break;
    case kFollower:
      m = ProcessFollower(m, analysed, length, channels);
      break;
    case kEnvelope:
      m = ProcessEnvelope(m, analysed, count, length, channels);
      break;
    case kRandom:
      m = ProcessRandom(m, start, count, rate, transport);
      break;
    case kPitch: {
      const double y = ProcessPitch(analysed, count, false);
      m = y + (m - y) * Pitch.LFOModulation.GetProcessing();
      break;
    }
    default:
      m = 0.0;
  }
  Phase += count * increment;
  WriteTargets(m, mode == kRandom && Randomizer.EachTargetDifferent ? Randomizer.Values.data()
                                                                    : nullptr);
}

double ZAudioPlugin::ZLFO::ProcessRandom(double m, double phase, int32_t count, double rate,
                                         const ZTransportInfo& transport) {
  ZLFORandomizer& r = Randomizer;
  const int32_t targets = std::min(GetLinks().Count(), ZLFORandomizer::kSlots);
  const int32_t slots = r.EachTargetDifferent ? targets : 1;
  r.Values.fill(r.HeldValue);
  if (r.RandomMode == 2) {
    if (r.EachTargetDifferent && targets >= 2) {
      const auto key = static_cast<uint64_t>(std::nearbyint(r.HeldValue * 2147483647.0));
      for (int32_t i = 1; i < targets; ++i)
        r.Values[static_cast<size_t>(i)] = ZLFORandomizer::Hash(key, i);
    }
  } else {
    double x = 0.0;
    double speed = r.Speed.GetProcessing();
    if (r.SyncToLFO) {
      x = phase;
      speed += 1.0;
    } else if (transport.Position < 0.0 || (transport.Flags & ZTransportInfo::kPlaying) == 0) {
      x = std::max(0.0, r.RandomPosition);
      if (rate > 0.0) r.RandomPosition += count / (rate / 2.0);
    } else {
      x = std::max(0.0, transport.Position);
    }
    const double position = x * std::exp2(speed);
    // Positions beyond 2^64 have no integer point of their own; they read the last one.
    const uint64_t point = position < 1.8446744073709552e19 ? static_cast<uint64_t>(position)
                                                             : ~uint64_t{0};
    if (r.TrueRandom) {
      if (point != r.LastStep) {
        r.LastStep = point;
        std::rotate(r.Points.begin(), r.Points.begin() + 1, r.Points.end());
        r.Points[3] = LFODrawBits();
      }
    } else {
      for (uint64_t k = 0; k < 4; ++k) r.Points[k] = point + k;
    }
    r.ComputeValues(position, std::max(slots, 1));
  }
  const double lfo = r.LFOModulation.GetProcessing();
  for (int32_t i = 0; i < std::max(slots, 1); ++i) {
    double& slot = r.Values[static_cast<size_t>(i)];
    const double y = r.Project ? Shape.Lookup(slot * r.IntervalSize.GetProcessing() +
                                              r.Phase.GetProcessing())
                               : std::min(2.0 * slot - 1.0, 1.0);
    slot = y + (m - y) * lfo;
  }
  return r.Values[0];
}

bool ZAudioPlugin::ZLFO::WriteTargets(double m, const double* perTarget) {
  // The audio thread never waits: while the editor or a load holds the links, the targets keep
  // their values until the next block.
  ZLockable& lock = GetLock();
  if (!lock.Lock(false, true, false)) return false;
  const ZParameterLinkList& links = GetLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    ZParameterLink* link = links[i];
    if (!link->IsEnabled()) continue;
    double x = perTarget != nullptr ? perTarget[i % ZLFORandomizer::kSlots] : m;
    if (link->IsShapeEnabled()) x = 2.0 * link->EvaluateShape(0.5 + 0.5 * x) - 1.0;
    if (link->IsInverted()) x = -x;
    double t = link->RangeSource(links, i).MapThroughRange(x);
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

void ZAudioPlugin::ZLFO::ProcessNote(ZMIDINoteEvent* event) {
  if (!Enabled.IsOn()) return;
  ZMIDIRetrigger::ProcessNote(event);
  const int32_t mode = Mode.load(std::memory_order_relaxed);
  if (mode == kRandom) {
    if (Randomizer.RandomMode == 2 && event->Kind == ZMIDINoteEvent::kNoteOn)
      Randomizer.HeldValue = LFODrawBits() / 4294967296.0;
  } else if (mode == kEnvelope && Envelope.TriggerSource == 0) {
    TriggerEnvelope(*event);
  }
}

void ZAudioPlugin::ZLFO::Prepare() {
  const double rate = owner_.GetProcessingSampleRate();
  const bool input = HasAudioInput();
  Phase = 1.0;
  FollowerOutput = 0.0;
  EnvelopeOutput = 0.0;
  // Reserved whatever the mode, so that a switch into an analysing mode allocates nothing; a
  // set that is off reserves when it is switched on.
  if (input && analyzer_ != nullptr) analyzer_->Setup(owner_);
  if (Enabled.IsOn()) ReserveRoom();
  ZADSR& adsr = Envelope.ADSR;
  adsr.SetSampleRate(rate);
  adsr.SetLock(&owner_.GetProcessingLock());
  Shape.Settle();
  adsr.GetTremoloShape().Settle();
  // A note-on copies any render into the voice without allocating.
  adsr.ServeVoice(&Envelope.Voice);
  Envelope.Voice.Reset();
  Envelope.Gate = 0;
  // Preparing while Trigger is on must not fire it.
  Envelope.PreviousTrigger = Envelope.Trigger.IsOn();
  // Rendered here, so that the first envelope block does not render again.
  adsr.Dirty.store(false);
  adsr.Render();
  SetupFollowerDetector();
  FollowerDetectorDirty.store(false, std::memory_order_relaxed);
  EnvelopeDetectorDirty.store(false, std::memory_order_relaxed);
  Randomizer.RandomPosition = 0.0;
  Randomizer.Points.fill(LFODrawBits());
  Randomizer.HeldValue = LFODrawBits() / 4294967296.0;
  // Last: a set switched off since its last preparation gives the shapes' memory up.
  if (!Enabled.IsOn()) ReleaseRoom();
  if (roomGrowth_ != nullptr) roomGrowth_->Arm();
  if (!input) return;
  ZLFOPitch& p = Pitch;
  SetupPitchDetector();
  p.Corrector.SampleRate = rate;
  p.Corrector.Update();
  PitchOutput = 0.0;
}

bool ZAudioPlugin::ZLFO::ReserveAnalysis() {
  if (!HasAudioInput()) return false;
  const bool made = analyzer_ == nullptr;
  if (made) analyzer_ = std::make_unique<ZFollowerAnalyzer>(owner_);
  ReserveAnalysisLengths(owner_.GetProcessingSampleRate());
  if (Pitch.Detector == nullptr) Pitch.Detector = std::make_unique<ZPitchDetector>();
  return made;
}

bool ZAudioPlugin::ZLFO::ReserveRoom() {
  Shape.ReserveRender();
  Envelope.ADSR.GetTremoloShape().ReserveRender();
  return ReserveAnalysis();
}

void ZAudioPlugin::ZLFO::ReleaseRoom() {
  Shape.ReleaseRender();
  Envelope.ADSR.GetTremoloShape().ReleaseRender();
}

bool ZAudioPlugin::ZLFO::HasRoom() const noexcept {
  return (!HasAudioInput() || analyzer_ != nullptr) && Shape.HasRenderRoom() &&
         Envelope.ADSR.GetTremoloShape().HasRenderRoom();
}

void ZAudioPlugin::ZLFO::GrowRoom() {
  // A set switched off again before this ran needs nothing.
  if (!Enabled.IsOn()) return;
  if (!HasRoom()) {
    const bool pitchMade = Pitch.Detector == nullptr;
    if (ReserveRoom()) SetupFollowerDetector();
    if (pitchMade && Pitch.Detector != nullptr) SetupPitchDetector();
  }
  // Lengths a block held back, or lengthened since, take their room and apply.
  if (analyzer_ != nullptr && (windowsHeld_.load(std::memory_order_relaxed) || !HasAnalysisRoom()))
    SetupFollowerDetector();
}

std::shared_ptr<ZDeferredRedesign> ZAudioPlugin::ZLFO::SharedRoomGrowth(ZAudioPlugin& owner) {
  for (const std::unique_ptr<ZPluginModulationPart>& part : owner.LFOList) {
    const auto* set = dynamic_cast<const ZLFO*>(part.get());
    if (set != nullptr && set->roomGrowth_ != nullptr) return set->roomGrowth_;
  }
  return std::make_shared<ZDeferredRedesign>(owner, [&owner](uint32_t) {
    // The instance's parameter list first, in the lock order: a refusal names its setting by
    // the list's entry, which a rack building its modules rebuilds.
    const ZTryLockGuard list(owner.GetRoot()->GetParameterListLock(), true);
    if (!list.Held()) return false;
    const ZTryLockGuard processing(owner.GetProcessingLock(), true);
    if (!processing.Held()) return false;
    for (const std::unique_ptr<ZPluginModulationPart>& part : owner.LFOList)
      if (auto* set = dynamic_cast<ZLFO*>(part.get())) set->GrowRoom();
    return true;
  });
}
