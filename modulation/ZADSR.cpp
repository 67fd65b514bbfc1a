#include "modulation/ZADSR.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/ZAudioThreadScope.h"
#include "core/ZGlobalEventLock.h"
#include "core/ZLockable.h"
#include "core/ZSharedRandom.h"
#include "modulation/ZSignalGenerator.h"

namespace {

constexpr double kADSRTolerance = 1e-10;
// The plateau at the sustain level between the decay and the release, in seconds.
constexpr double kSustainPlateau = 0.05;
// The shortest tremolo fade-in when the tremolo starts at a random phase, in seconds.
constexpr double kRandomPhaseFadeIn = 0.02;

// The smallest base * 2^n (n any integer) that is not below seconds - 1e-10.
double ADSROctaveRound(double seconds, double base) {
  double d = base;
  while (seconds < d) d *= 0.5;
  while (seconds - kADSRTolerance > d) d *= 2.0;
  return d;
}

// Straight lengths, or the triplet length w itself, for times up to w.
double ADSRTripletRound(double seconds, double beat, double w) {
  if (seconds > w + kADSRTolerance) return ADSROctaveRound(seconds, beat);
  return seconds - kADSRTolerance > w * 0.5 ? w : ADSROctaveRound(seconds, w * 0.5);
}

// Writes a shape's points in order over the points the envelope has from start on, takes further
// ones from the spare list and puts those left over back there: with the storage reserved, a
// render allocates nothing.
class ADSRPointWriter {
 public:
  ADSRPointWriter(ZEnvelope& envelope, std::vector<std::unique_ptr<ZControlPoint>>& spare,
                  int32_t start = 0)
      : envelope_(envelope), spare_(spare), next_(start) {}
  void Put(const ZControlPoint& point) {
    if (next_ >= envelope_.GetPointCount()) {
      if (spare_.empty()) {
        envelope_.AppendPoint(std::make_unique<ZControlPoint>(point));
      } else {
        envelope_.AppendPoint(std::move(spare_.back()));
        spare_.pop_back();
      }
    }
    envelope_.GetPoint(next_++) = point;
  }
  // A standard-shape point: of type "Mode 2", integral curvature only, so that both smoothing
  // widths act on their own side.
  void Put(double x, double y, double curvature, double smoothX1, double smoothX2) {
    ZControlPoint point(x, y, 0.0);
    point.flags = static_cast<uint8_t>(point.flags &
                                       ~(ZControlPoint::kLockSides | ZControlPoint::kProportional));
    point.curvature = curvature;
    point.smoothX1 = smoothX1;
    point.smoothX2 = smoothX2;
    Put(point);
  }
  // Every point of envelope.
  void PutAll(const ZEnvelope& envelope) {
    for (int32_t i = 0; i < envelope.GetPointCount(); ++i) Put(envelope.GetPoint(i));
  }
  // Drops the points of a longer shape before.
  void Finish() {
    while (envelope_.GetPointCount() > next_)
      spare_.push_back(envelope_.RemovePoint(envelope_.GetPointCount() - 1, false));
  }

 private:
  ZEnvelope& envelope_;
  std::vector<std::unique_ptr<ZControlPoint>>& spare_;
  int32_t next_;
};

}  // namespace

const char* const ZADSR::kTremoloSyncNames[kTremoloSyncCount] = {
    "Off",   "32",   "32 T",   "16",   "16 T",   "8",     "8 T",   "4",     "4 T",
    "2",     "2 T",  "1",      "1 T",  "1/2",    "1/2 T", "1/4",   "1/4 T", "1/8",
    "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64",  "1/64 T"};

const char* const ZADSR::kADSRSyncNames[kADSRSyncCount] = {"Off",
                                                           "Straight",
                                                           "Straight & Triplets (4)",
                                                           "Straight & Triplets (8)",
                                                           "Straight & Triplets (16)",
                                                           "1/16",
                                                           "1/8",
                                                           "1/4"};

const ZADSR::Range ZADSR::kSettingRanges[kSettingCount] = {
    {0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 1},
    {0, 1},  {0, 1},  {0, 1},  {-1, 1}, {-1, 1}, {-1, 1}, {-2, 2}};

ZADSR::Settings ZADSR::Settings::Defaults() noexcept {
  Settings s{};
  s[kAttack] = 0.01;
  s[kDecay] = 0.01;
  s[kRelease] = 0.05;
  s[kSustain] = 0.5;
  s[kHoldLevel] = 1.0;
  s[kTremoloRate] = 0.7781512503836436;
  return s;
}

void ZADSR::Shape::CopyFrom(const Shape& other) {
  DelayEnd = other.DelayEnd;
  AttackEnd = other.AttackEnd;
  HoldEnd = other.HoldEnd;
  DecayEnd = other.DecayEnd;
  SustainPoint = other.SustainPoint;
  ReleaseEnd = other.ReleaseEnd;
  FadeInIncrement = other.FadeInIncrement;
  ReleaseIncrement = other.ReleaseIncrement;
  TremoloIncrement = other.TremoloIncrement;
  TremoloDepth = other.TremoloDepth;
  Curve.CopyFrom(other.Curve);
  TremoloActive = other.TremoloActive;
}

void ZADSR::Voice::Reset() {
  Released = false;
  ReleasePending = false;
  Finished = false;
  FadingIn = FadeLevel < 0.5;
  Position = kUnset;
  Countdown = 1e50;
  ReleaseScale = 1.0;
  TremoloPhase = 0.0;
  FadeLevel = 0.0;
}

ZADSR::ZADSR()
    : EffectiveSettings(Settings::Defaults()),
      ParameterSettings(Settings::Defaults()),
      tremoloShape_(
          std::make_unique<ZSignalGenerator>(ZSignalGenerator::RenderRoom::Reserved)) {
  ResetCustomEnvelopes();
}

ZADSR::~ZADSR() = default;

void ZADSR::ResetCustomEnvelopes() {
  CustomAttack.RemoveAllPoints();
  CustomAttack.BumpRevision();
  CustomAttack.MinX = 0.0;
  CustomAttack.MaxX = 1.0;
  CustomAttack.SetLine(0.0, 0.5);
  auto peak = std::make_unique<ZControlPoint>(0.5, 1.0, 0.0);
  CustomAttack.AppendPoint(std::move(peak));
  CustomAttack.SortPoints();
  CustomAttack.RefreshCachedPoints();
  CustomAttack.BumpRevision();
  CustomRelease.RemoveAllPoints();
  CustomRelease.BumpRevision();
  CustomRelease.MinX = 0.0;
  CustomRelease.MaxX = 1.0;
  CustomRelease.SetLine(1.0, 0.0);
}

void ZADSR::SetLock(ZLockable* lock) {
  lock_ = lock;
  tremoloShape_->SetLock(lock);
}

double ZADSR::Quantize(double seconds, int32_t mode, double tempo) {
  if (mode <= 0 || !(seconds > 0.0)) return seconds;
  // Without a usable tempo the rounding loops would never end.
  if (!(tempo > 0.0) || !std::isfinite(tempo)) tempo = 120.0;
  const double beat = 60.0 / tempo;
  switch (std::min(mode, 7)) {
    case 1:
      return ADSROctaveRound(seconds, beat);
    case 2:
      return ADSRTripletRound(seconds, beat, beat * 4.0 / 3.0);
    case 3:
      return ADSRTripletRound(seconds, beat, beat * 2.0 / 3.0);
    case 4:
      return ADSRTripletRound(seconds, beat, beat / 3.0);
    default: {
      const double q = mode == 5 ? beat / 4.0 : mode == 6 ? beat / 2.0 : beat;
      return std::ceil(seconds / q) * q;
    }
  }
}

bool ZADSR::Render() {
  std::optional<ZTryLockGuard> attempt;
  if (lock_ != nullptr) attempt.emplace(*lock_, true);
  const bool held = !attempt.has_value() || attempt->Held();
  if (held && !ZAudioThreadScope::Active()) ReservePoints();
  if (!held || PointsNeeded() > reservedPoints_) {
    Dirty.store(true);
    return false;
  }
  BuildShape(RenderState, rendered_, EffectiveSettings);
  RenderState.Curve.Build(rendered_, false, false);
  UpdateTempo(RenderState, tempo_);
  return true;
}

bool ZADSR::UpdateTremoloShape() noexcept { return tremoloShape_->UpdateIfChanged(); }

int32_t ZADSR::PointsNeeded() const {
  // Either shape may be switched on without a reservation in between.
  return std::max(kStandardPointCount,
                  CustomAttack.GetPointCount() + CustomRelease.GetPointCount());
}

void ZADSR::ReservePoints() {
  const ZLockGuard guard = ZLockGuard::FromPointer(lock_, true, true);
  reservedPoints_ = std::max(reservedPoints_, PointsNeeded());
  const int32_t n = reservedPoints_;
  for (ZEnvelope* envelope : {&rendered_, &releaseScratch_})
    if (envelope->GetCapacity() < n) envelope->Reserve(n);
  // Every point the two envelopes can hold, so that whatever they give back fits the list.
  const auto owned = static_cast<size_t>(2 * n);
  sparePoints_.reserve(owned);
  while (sparePoints_.size() + static_cast<size_t>(rendered_.GetPointCount() +
                                                   releaseScratch_.GetPointCount()) <
         owned)
    sparePoints_.push_back(std::make_unique<ZControlPoint>());
  RenderState.Curve.Reserve(n);
  if (servedVoice_ != nullptr) servedVoice_->Reserve(n);
}

void ZADSR::BuildShape(Shape& shape, ZEnvelope& envelope, const Settings& settings) {
  const ZLockGuard guard = ZLockGuard::FromPointer(lock_, true, true);
  if (CustomShape)
    BuildCustomShape(shape, envelope, settings);
  else
    BuildStandardShape(shape, envelope, settings);
  shape.TremoloActive = settings[kTremolo] > 1e-5;
  SetReleaseIncrement(shape);
  envelope.BumpRevision();
}

void ZADSR::SetReleaseIncrement(Shape& shape) {
  shape.ReleaseIncrement = 1.0 / std::max(shape.ReleaseEnd - shape.SustainPoint, 1.0);
}

void ZADSR::BuildStandardShape(Shape& shape, ZEnvelope& envelope, const Settings& s) {
  const double sr = sampleRate_;
  const auto samples = [&](double seconds) {
    return Quantize(seconds, ADSRTempoSync, tempo_) * sr;
  };
  shape.DelayEnd = samples(s[kDelay]);
  shape.AttackEnd = shape.DelayEnd + samples(s[kAttack]);
  const double attackLength = shape.AttackEnd - shape.DelayEnd;
  const double holdLength =
      s[kHold] - kADSRTolerance <= 0.0 ? 0.0 : std::max(samples(s[kHold]), 0.001 * attackLength);
  shape.HoldEnd = shape.AttackEnd + holdLength;
  shape.DecayEnd = std::max(shape.HoldEnd + samples(s[kDecay]), 1.0);
  shape.SustainPoint = shape.DecayEnd + samples(kSustainPlateau);
  shape.ReleaseEnd = shape.SustainPoint + samples(s[kRelease]);

  envelope.BumpRevision();
  const double smoothing = s[kSmoothing];
  const double sustain = s[kSustain];
  ADSRPointWriter points(envelope, sparePoints_);
  points.Put(0.0, 0.0, -s[kAttackShape], 0.0, 0.0);
  if (shape.DelayEnd > 0.0) points.Put(shape.DelayEnd, 0.0, -s[kAttackShape], smoothing, smoothing);
  points.Put(shape.AttackEnd, 1.0, s[kDecayShape], smoothing, smoothing);
  if (shape.HoldEnd - kADSRTolerance > shape.AttackEnd)
    points.Put(shape.HoldEnd, s[kHoldLevel], s[kDecayShape], smoothing, smoothing);
  if (std::abs(sustain - 1.0) >= kADSRTolerance || std::abs(s[kHoldLevel] - 1.0) >= kADSRTolerance)
    points.Put(shape.DecayEnd, sustain, 0.0, smoothing, 0.0);
  points.Put(shape.SustainPoint - kADSRTolerance, sustain, s[kReleaseShape], 0.0, 0.0);
  // A release from silence still needs a curve to scale: it falls from 0.5.
  if (sustain < 1e-5) points.Put(shape.SustainPoint, 0.5, s[kReleaseShape], 0.0, 0.0);
  points.Put(shape.ReleaseEnd, 0.0, 0.0, 0.0, 0.0);
  points.Finish();
  envelope.MinX = 0.0;
  envelope.MaxX = shape.ReleaseEnd;
  envelope.RefreshCachedPoints();
}

void ZADSR::BuildCustomShape(Shape& shape, ZEnvelope& envelope, const Settings& s) {
  const double sr = sampleRate_;
  shape.DelayEnd = 0.0;
  shape.AttackEnd = std::max(Quantize(s[kAttack], ADSRTempoSync, tempo_) * sr, 1.0);
  shape.HoldEnd = shape.AttackEnd;
  shape.DecayEnd = shape.AttackEnd;
  shape.SustainPoint = shape.DecayEnd + kSustainPlateau * sr;
  const double releaseLength = Quantize(s[kRelease], ADSRTempoSync, tempo_) * sr;
  shape.ReleaseEnd = shape.SustainPoint + releaseLength;

  CustomAttack.BumpRevision();
  ADSRPointWriter attack(envelope, sparePoints_);
  attack.PutAll(CustomAttack);
  attack.Finish();
  envelope.MinY = CustomAttack.MinY;
  envelope.MaxY = CustomAttack.MaxY;
  envelope.ScaleX(shape.AttackEnd, false);
  envelope.MinX = 0.0;
  envelope.MaxX = shape.ReleaseEnd;

  CustomRelease.BumpRevision();
  ZEnvelope& release = releaseScratch_;
  ADSRPointWriter releasePoints(release, sparePoints_);
  releasePoints.PutAll(CustomRelease);
  releasePoints.Finish();
  release.MinX = CustomRelease.MinX;
  release.MaxX = CustomRelease.MaxX;
  release.MinY = CustomRelease.MinY;
  release.MaxY = CustomRelease.MaxY;
  release.ScaleX(releaseLength, true);
  release.Offset(shape.SustainPoint, 0.0, false);
  const int32_t count = envelope.GetPointCount();
  if (release.GetPointCount() > 0 && count > 0) {
    const double first = release.GetPoint(0).y;
    const double last = envelope.GetPoint(count - 1).y;
    // The release starts where the attack part ends.
    if (first >= 1e-5 && last >= 1e-5) release.ScaleY(last / first, true);
  }
  release.FitToRange(false);
  ADSRPointWriter joined(envelope, sparePoints_, count);
  joined.PutAll(release);
  joined.Finish();
  envelope.Update();
}

void ZADSR::UpdateTempo(Shape& shape, double tempo) {
  const double previous = tempo_;
  tempo_ = tempo;
  if (!(std::abs(tempo - previous) < kADSRTolerance)) {
    if (ADSRTempoSync != 0) Render();
    PostDisplayChanged();
  }
  if (!shape.TremoloActive) {
    shape.TremoloIncrement = 0.0;
    shape.TremoloDepth = 0.0;
    shape.FadeInIncrement = 1.0;
    shape.ReleaseIncrement = 1.0;
    return;
  }
  const Settings& s = EffectiveSettings;
  const double sr = sampleRate_;
  // Nothing moves before the owner gave a sample rate.
  const double perSample = sr > 0.0 ? 1.0 / sr : 0.0;
  const int32_t sync = TremoloTempoSync;
  if (tempo >= 0.0 && std::isfinite(tempo) && sync > 0 && sync < kTremoloSyncCount) {
    double cyclesPerWhole = std::ldexp(1.0, (sync - 1) / 2 - 5);
    if ((sync - 1) % 2 != 0) cyclesPerWhole *= 1.5;
    shape.TremoloIncrement = cyclesPerWhole * tempo / 240.0 * perSample;
  } else {
    shape.TremoloIncrement = std::pow(10.0, s[kTremoloRate]) * perSample;
  }
  shape.TremoloDepth = s[kTremolo] * (TremoloBySustain ? s[kSustain] : 1.0);
  double fadeIn = s[kTremoloFadeIn];
  if (TremoloRandomPhase) fadeIn = std::max(fadeIn, kRandomPhaseFadeIn);
  shape.FadeInIncrement = 1.0 / std::max(fadeIn * sr, 1.0);
}

void ZADSR::PostDisplayChanged() {
  ZEvent<ZADSREvent>& event = Events[kDisplayEvent];
  // The audio thread posts only when the global event lock is free at once.
  const bool locking = IsGlobalEventLockEnabled();
  if (locking && !GlobalEventCriticalSection().Lock(false, true, false)) return;
  {
    ZGlobalEventGuard guard;
    if (event.ListenerCount() > 0 && event.PendingCount() == 0)
      event.Post(&ZEventQueue::Global(), ZADSREvent{nullptr, this, kDisplayEvent});
  }
  if (locking) GlobalEventCriticalSection().Unlock(true);
}

void ZADSR::RandomizeTremolo() {
  if (static_cast<uint32_t>(ZSharedRandom::Draw() >> 16) % 3 == 0) return;
  ParameterSettings[kTremolo] = 0.0;
  EffectiveSettings[kTremolo] = 0.0;
  RenderState.TremoloActive = false;
}
