#include "dsp/dynamics/ZDynamicsDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ZArrayStorage.h"
#include "dsp/blocks/ZFiniteFloats.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "dsp/kernels/ZVecLaneGroups.h"
#include "values/ZValue.h"

namespace {

// The one-pole coefficient of a time constant of t samples: 0 (an immediate step) for |t| below
// 1e-10.
double PoleOf(double samples) {
  return std::fabs(samples) < 1e-10 ? 0.0 : std::exp(-1.0 / samples);
}

double ManualReleaseTime(const ZReleaseTimeParameters&, ZDetectorChannel&, double coefficient,
                         double) {
  return coefficient;
}

// The programme-dependent modes recompute the coefficient (an exponential) every 16th call.
template <double (*Length)(const ZReleaseTimeParameters&, ZDetectorChannel&, double)>
double EverySixteenth(const ZReleaseTimeParameters& p, ZDetectorChannel& channel,
                      double coefficient, double envelope) {
  if (++channel.UpdateCounter < 16) return coefficient;
  channel.UpdateCounter = 0;
  return PoleOf(Length(p, channel, envelope));
}

double AutomaticLength(const ZReleaseTimeParameters& p, ZDetectorChannel& channel, double L) {
  double t = channel.AutoReleaseLength;
  const double T = p.Threshold;
  t = L > T ? std::min(t + (L - T) * p.StepAbove, p.MaxRelease)
            : std::max(t - (T - L) * p.StepAbove, p.MinRelease);
  channel.AutoReleaseLength = t;
  return t;
}

double AutomaticFastLength(const ZReleaseTimeParameters& p, ZDetectorChannel& channel, double L) {
  double t = channel.AutoReleaseLength;
  t = L > p.Threshold ? std::min(t + p.StepAbove, p.MaxRelease)
                      : std::max(t + p.StepBelow, p.MinRelease);
  channel.AutoReleaseLength = t;
  return t;
}

double Linear1Length(const ZReleaseTimeParameters& p, ZDetectorChannel&, double L) {
  const double d = L > p.Threshold ? std::sqrt((L - p.Threshold) * p.StepBelow) * p.StepAbove : 0.0;
  return (d + p.MinRelease) * p.SampleRate;
}

double Linear2Length(const ZReleaseTimeParameters& p, ZDetectorChannel&, double L) {
  const double T = p.Threshold;
  if (std::fabs(T) < 1e-10) return (std::min(L, 1.0) * p.StepBelow + p.MinRelease) * p.SampleRate;
  const double t = (L > T ? std::min(L - T, 1.0) * p.StepBelow : 0.0) + p.MinRelease;
  return std::max(t, 1e-4) * p.SampleRate;
}

struct StepChoice {
  ZDetectorStep attack;
  bool attackInLog;
  ZDetectorStep release;
  bool releaseInLog;
};

// Indexed by the attack and release mode: the one-pole step on power rises fastest and falls
// slowest, the one on logarithms rises slowest and falls fastest.
constexpr StepChoice kSteps[] = {
    {DetectorStepLog, true, DetectorStepPower, false},
    {DetectorStepRoot, false, DetectorStepLinear, false},
    {DetectorStepLogAdaptive, true, DetectorStepRoot, false},
    {DetectorStepLinear, false, DetectorStepLog, true},
    {DetectorStepPower, false, DetectorReleaseLogAdaptive, true},
    {DetectorStepLogSteep, true, DetectorReleaseLogSteep, true},
    {DetectorAttackCustom, false, DetectorReleaseCustom, false},
    {DetectorAttackCustomLog, true, DetectorReleaseCustomLog, true},
};

// The peak hold of h samples as the detector counts it: the nearest whole sample.
int32_t DetectorHoldSamples(double h) {
  return static_cast<int32_t>(std::nearbyint(std::clamp(h, -1073741824.0, 1073741824.0)));
}

// Modes outside the tables take the value a document with an unknown name loads.
int32_t ShapeMode(int32_t mode) { return mode >= 0 && mode <= kShapeCustomLog ? mode : kShapeFast; }

}  // namespace

ZDynamicsDetector::ZDynamicsDetector() { ResetShapes(); }

void ZDynamicsDetector::ResetShapes() {
  for (ZEnvelope* shape : {&AttackShape, &ReleaseShape}) {
    shape->RemoveAllPoints();
    shape->BumpRevision();
    shape->MinY = 0.0;
    shape->MaxY = 4.0;
    shape->SetLine(1.0, 1.0);
  }
}

void ZDynamicsDetector::StoreShape(const ZStoreContext& context, bool attack,
                                   int32_t fewestPoints) {
  ZEnvelope& shape = attack ? AttackShape : ReleaseShape;
  if (context.IsStoring()) {
    shape.Store(context, false);
    return;
  }
  ZEnvelope loaded;
  loaded.MinX = shape.MinX;
  loaded.MaxX = shape.MaxX;
  loaded.MinY = shape.MinY;
  loaded.MaxY = shape.MaxY;
  loaded.Store(context, true);
  if (loaded.GetPointCount() < fewestPoints) return;
  shape.CopyPointsFrom(loaded);
  (attack ? AttackShapeCurve : ReleaseShapeCurve).Reserve(shape.GetPointCount());
}

void ZDynamicsDetector::SetTimes(const ZDetectorSettings& s) {
  const double r = s.SampleRate;
  SampleRate = r;
  AttackCoefficient = PoleOf(s.Attack * r);
  LevelFloor = s.LevelFloor;

  ZReleaseTimeParameters& p = ReleaseTimeParameters;
  p = ZReleaseTimeParameters{};
  p.MinRelease = std::max({s.Attack, 0.001, s.ReleaseMin});
  p.MaxRelease = s.Release;
  p.Threshold = s.Threshold;
  p.SampleRate = r;

  RMSSamples = s.RMSLength * r;
  TrueRMS = s.TrueRMS;
  PeakOnly = std::fabs(RMSSamples) < 1e-10;
  if (!PeakOnly && !TrueRMS) {
    const double g = std::exp(-1.0 / RMSSamples);
    RMSInputWeight = 1.0 - g;
    RMSFeedback = g;
  }

  const double h = s.PeakHold * r;
  HoldDecay = PoleOf(h);
  HoldSamples = DetectorHoldSamples(h);
  WindowedHold = HoldSamples >= 2 && s.TrueHold;
  LimitLevel = s.LimitLevel;

  const int32_t attackMode = ShapeMode(s.AttackMode);
  const int32_t releaseMode = ShapeMode(s.ReleaseMode);
  if (attackMode >= kShapeCustom) AttackShapeCurve.Build(AttackShape, false, false);
  if (releaseMode >= kShapeCustom) ReleaseShapeCurve.Build(ReleaseShape, false, false);
  AttackStep = kSteps[attackMode].attack;
  AttackInLogDomain = kSteps[attackMode].attackInLog;
  ReleaseStep = kSteps[releaseMode].release;
  ReleaseInLogDomain = kSteps[releaseMode].releaseInLog;

  ReleaseTimeMode = s.ReleaseTimeMode >= kReleaseManual && s.ReleaseTimeMode <= kReleaseOpto
                        ? s.ReleaseTimeMode
                        : kReleaseManual;
  const double span = std::max(1.0 - p.Threshold, 1e-10);
  switch (ReleaseTimeMode) {
    case kReleaseManual:
      ManualReleaseCoefficient = PoleOf(s.Release * r);
      ReleaseTimeStep = ManualReleaseTime;
      break;
    case kReleaseAutomatic:
    case kReleaseAutomaticFast:
      p.MaxRelease *= r;
      p.MinRelease *= r;
      p.StepAbove = 16.0 * s.AutoReleaseSpeed;
      p.StepBelow = -16.0 * s.AutoReleaseSpeed;
      ReleaseTimeStep = ReleaseTimeMode == kReleaseAutomatic ? EverySixteenth<AutomaticLength>
                                                             : EverySixteenth<AutomaticFastLength>;
      break;
    case kReleaseLinear1:
      p.StepBelow = 1.0 / span;
      p.StepAbove = std::max(0.0, p.MaxRelease - p.MinRelease);
      ReleaseTimeStep = EverySixteenth<Linear1Length>;
      break;
    case kReleaseLinear2:
      p.StepBelow = (p.MaxRelease - p.MinRelease) / span;
      ReleaseTimeStep = EverySixteenth<Linear2Length>;
      break;
    default:  // Opto: the release runs from Release at the threshold toward the minimum.
      p.StepBelow = (p.MinRelease - p.MaxRelease) / span;
      p.MinRelease = p.MaxRelease;
      ReleaseTimeStep = EverySixteenth<Linear2Length>;
      break;
  }
}

int32_t ZDynamicsDetector::AttachChannel(ZDetectorChannel& channel, bool sizeWindows) {
  channel.UpdateCounter = 0;
  channel.Detector = this;
  channel.AttackCoefficient = AttackCoefficient;
  if (sizeWindows && !PeakOnly && TrueRMS) channel.RMSWindow.SetLength(RMSSamples);
  if (sizeWindows && WindowedHold) channel.HoldWindow.Reset(HoldSamples + 1, false);
  if (ReleaseTimeMode == kReleaseAutomatic || ReleaseTimeMode == kReleaseAutomaticFast) {
    channel.AutoReleaseLength = 0.0;
  }
  if (ReleaseTimeMode == kReleaseManual) channel.ReleaseCoefficient = ManualReleaseCoefficient;
  return ReleaseTimeMode;
}

namespace {

// The hold window's room for a hold: AttachChannel sizes it one above the hold, for the sample
// being pushed.
int32_t HoldRoom(double peakHold, double sampleRate) {
  return std::max(DetectorHoldSamples(peakHold * sampleRate), 1) + 1;
}

// The RMS window's length for rmsLength seconds, as the window bounds it.
double RMSRoom(double rmsLength, double sampleRate) {
  return std::clamp(rmsLength * sampleRate, 1.0, 1073741824.0);
}

int64_t FloatBytes(int64_t floats) { return floats * static_cast<int64_t>(sizeof(float)); }

// The decaying hold of an RMS power: the window's mean, or the held power decayed, never below 0.
double HeldRMSPower(double power, double holdDecay, float mean) {
  return std::max({power * holdDecay, 0.0, static_cast<double>(mean)});
}

// The bytes of an RMS ring of ring samples and a hold window of hold samples (0: none).
int64_t WindowTableBytes(int32_t ring, int64_t hold) {
  // The hold window keeps two tables of its length, the values and their suffix maxima; a
  // hold past what a table can hold counts as the most it could.
  const int64_t held = std::min<int64_t>(hold, detail::kMaxArrayCount);
  return FloatBytes(ZAlignedBuffer::CapacityFor(ring)) +
         (held > 0 ? 2 * FloatBytes(detail::ZRoundedCapacity(held, 2)) : 0);
}

}  // namespace

int64_t ZDynamicsDetector::WindowBytesFor(double rmsLength, double peakHold,
                                          double sampleRate) {
  return WindowTableBytes(static_cast<int32_t>(RMSRoom(rmsLength, sampleRate)),
                          HoldRoom(peakHold, sampleRate));
}

int64_t ZDynamicsDetector::WindowBytesInUse() const noexcept {
  const bool rms = !PeakOnly && TrueRMS;
  return WindowTableBytes(rms ? static_cast<int32_t>(RMSRoom(RMSSamples, 1.0)) : 0,
                          WindowedHold ? HoldSamples + 1 : 0);
}

int64_t ZDynamicsDetector::WindowBytes(const ZDetectorChannel& channel) noexcept {
  return FloatBytes(int64_t{channel.RMSWindow.GetRing().Capacity()} +
                    channel.HoldWindow.GetValues().Capacity() +
                    channel.HoldWindow.GetSuffixes().Capacity());
}

void ZDynamicsDetector::ReserveWindows(ZDetectorChannel& channel, double rmsLength,
                                       double peakHold, double sampleRate) {
  channel.RMSWindow.Reserve(rmsLength * sampleRate);
  channel.HoldWindow.Reserve(HoldRoom(peakHold, sampleRate));
}

bool ZDynamicsDetector::HasWindowRoom(const ZDetectorChannel& channel, double rmsLength,
                                      double peakHold, double sampleRate) {
  const double rms = RMSRoom(rmsLength, sampleRate);
  return channel.RMSWindow.GetRing().Reserved() >= static_cast<int32_t>(rms) &&
         channel.HoldWindow.GetReserved() >= HoldRoom(peakHold, sampleRate);
}

bool ZDynamicsDetector::WindowsFit(const ZDetectorChannel& channel) const noexcept {
  const bool rms = PeakOnly || !TrueRMS || channel.RMSWindow.HasRoomFor(RMSSamples);
  return rms && (!WindowedHold || channel.HoldWindow.HasRoomFor(HoldSamples + 1));
}

void ZDynamicsDetector::ReserveWindowsInUse(ZDetectorChannel& channel) const {
  if (!PeakOnly && TrueRMS) channel.RMSWindow.Reserve(RMSSamples);
  if (WindowedHold) channel.HoldWindow.Reserve(HoldSamples + 1);
}

double ZDynamicsDetector::ProcessSample(ZDetectorChannel& channel, double power) {
  double x = power;
  if (PeakOnly) {
    if (DecayingHold()) x = channel.Power = std::max(power, channel.Power * HoldDecay);
  } else if (TrueRMS) {
    const float in = static_cast<float>(power);
    float mean = 0.0f;
    channel.RMSWindow.Process(&in, &mean, 1);
    channel.Power = DecayingHold()
                        ? std::max({channel.Power * HoldDecay, 0.0, static_cast<double>(mean)})
                        : mean;
    x = channel.Power;
  } else {
    const double q = RMSFeedback * channel.Power + RMSInputWeight * power;
    x = channel.Power = DecayingHold() ? std::max(q, channel.Power * HoldDecay) : q;
  }
  double v = std::sqrt(std::max(x, 0.0));
  if (WindowedHold) v = channel.HoldWindow.Push(static_cast<float>(v));

  const double e = channel.Envelope;
  const bool attack = v > e;
  const bool inLog = attack ? AttackInLogDomain : ReleaseInLogDomain;
  double le = inLog ? std::log(e + 1e-15) : 0.0;
  const double lv = inLog ? std::log(v + 1e-15) : 0.0;
  double r = (attack ? AttackStep : ReleaseStep)(
      channel, e, v, attack ? channel.AttackCoefficient : channel.ReleaseCoefficient, lv, &le);
  if (LimitLevel) r = std::min(r, 1.0);
  channel.ReleaseCoefficient =
      ReleaseTimeStep(ReleaseTimeParameters, channel, channel.ReleaseCoefficient, r);
  channel.Envelope = LevelFloor < 1e-5 ? r : std::max(r, LevelFloor);
  return channel.Envelope;
}

void ZDynamicsDetector::PowerStage(ZDetectorChannel& channel, float* values, int32_t count) {
  const bool decaying = DecayingHold();
  if (PeakOnly) {
    if (!decaying) return;
    double power = channel.Power;
    for (int32_t i = 0; i < count; ++i)
      values[i] =
          static_cast<float>(power = std::max(static_cast<double>(values[i]), power * HoldDecay));
    channel.Power = power;
  } else if (TrueRMS) {
    channel.RMSWindow.Process(values, values, count);
    if (!decaying) {
      channel.Power = values[count - 1];
      return;
    }
    double power = channel.Power;
    for (int32_t i = 0; i < count; ++i)
      values[i] = static_cast<float>(power = HeldRMSPower(power, HoldDecay, values[i]));
    channel.Power = power;
  } else if (!decaying) {
    channel.Power = VecOnePole(values, values, count, RMSInputWeight, RMSFeedback, channel.Power);
  } else {
    double power = channel.Power;
    for (int32_t i = 0; i < count; ++i) {
      const double q = RMSFeedback * power + RMSInputWeight * values[i];
      values[i] = static_cast<float>(power = std::max(q, power * HoldDecay));
    }
    channel.Power = power;
  }
}

namespace {

constexpr int32_t kDetectorLogPiece = 256;
// Channels whose envelope recursions share one loop.
constexpr int32_t kDetectorSideBySide = 2;
// The fully linked level goes a piece of this many samples at a time.
constexpr int32_t kLinkedPiece = 64;

// The envelope after a step: held at the floor when it is active, else at most 1 when the level
// is limited. Chosen by statements: a conditional expression of the references that std::max and
// std::min return kept the envelope in memory, a store and a load on every step's path.
double HeldEnvelope(double r, bool floorActive, double levelFloor, bool limitLevel) {
  if (floorActive) return std::max(r, levelFloor);
  if (limitLevel) return std::min(r, 1.0);
  return r;
}

// Runs every channel's steps over samples 0 .. count, two channels in one loop: their
// recursions are independent, so the processor overlaps them, while each channel's operations
// keep their order. The steps live in locals through the loop so that their state stays in
// registers.
template <class Steps>
void DetectorStepsSideBySide(Steps* steps, int32_t channels, int32_t count) {
  if (channels == kDetectorSideBySide) {
    Steps a = steps[0];
    Steps b = steps[1];
    for (int32_t i = 0; i < count; ++i) {
      a.Step(i);
      b.Step(i);
    }
    steps[0] = a;
    steps[1] = b;
    return;
  }
  Steps a = steps[0];
  for (int32_t i = 0; i < count; ++i) a.Step(i);
  steps[0] = a;
}

// The fast pair's steps on one piece (see LinearAttackLogReleaseStage).
struct DetectorLogReleaseSteps {
  double attackCoefficient;
  double release;
  double top;
  bool limitLevel;
  double e;
  // The envelope's logarithm while inLog; after an attack it is taken anew, as the general path
  // does, so that the output does not depend on where blocks start.
  double le = 0.0;
  bool inLog = false;
  float* v = nullptr;
  const float* logLevels;
  float* logs;
  bool* released;

  void Step(int32_t i) {
    const double level = v[i];
    const double lv = logLevels[i];
    if (inLog ? lv > std::min(le, top) : level > e) {
      if (attackCoefficient == 0.0) {
        e = level;
      } else {
        if (inLog) e = std::exp(std::min(le, top));
        e = level + attackCoefficient * (e - level);
      }
      if (limitLevel) e = std::min(e, 1.0);
      inLog = false;
      v[i] = static_cast<float>(e);
      logs[i] = 0.0f;
      released[i] = false;
    } else {
      if (!inLog) le = std::log(e + 1e-15);
      le = lv + release * (le - lv);
      inLog = true;
      logs[i] = static_cast<float>(std::min(le, top));
      released[i] = true;
    }
  }

  // Whether RunImmediately gives Step's bits on a piece of these levels: both coefficients 0,
  // and the envelope, its logarithm and the levels finite, so that the terms the coefficients
  // weigh are finite and add nothing.
  bool Immediate(int32_t count) const {
    return attackCoefficient == 0.0 && release == 0.0 && std::isfinite(e) && std::isfinite(le) &&
           ZAllFinite(v, count);
  }
  // Step on the whole piece with both coefficients 0: the envelope is the level, or while it
  // releases the level's logarithm. Then only the choice between attack and release links one
  // sample to the next: both comparisons are taken for every sample first, and the choice runs
  // as a recursion of bits, without the branch that noise would mispredict at every turn.
  void RunImmediately(int32_t count) {
    const float ceiling = limitLevel ? 1.0f : std::numeric_limits<float>::infinity();
    const float logTop = limitLevel ? 0.0f : std::numeric_limits<float>::infinity();
    // Locals apart from one another, so that the passes run in lanes.
    float* __restrict levels = v;
    const float* __restrict logLevel = logLevels;
    float* __restrict logOut = logs;
    bool* __restrict releases = released;
    uint8_t logRises[kDetectorLogPiece];
    uint8_t levelRises[kDetectorLogPiece];
    for (int32_t i = 1; i < count; ++i) {
      logRises[i] = logLevel[i] > std::min(logLevel[i - 1], logTop) ? 1 : 0;
      levelRises[i] = levels[i] > std::min(levels[i - 1], ceiling) ? 1 : 0;
    }
    const double level = levels[0];
    const double lv = logLevel[0];
    uint8_t attack = (inLog ? lv > std::min(le, top) : level > e) ? 1 : 0;
    releases[0] = attack == 0;
    for (int32_t i = 1; i < count; ++i) {
      // After an attack the level's comparison decides, after a release the logarithm's.
      attack = logRises[i] ^ (attack & (logRises[i] ^ levelRises[i]));
      releases[i] = attack == 0;
    }
    for (int32_t i = 0; i < count; ++i) {
      const bool r = releases[i];
      const float x = levels[i];
      const float y = logLevel[i];
      logOut[i] = r ? std::min(y, logTop) : 0.0f;
      levels[i] = r ? x : std::min(x, ceiling);
    }
    inLog = releases[count - 1];
    if (inLog)
      le = logLevel[count - 1];
    else
      e = levels[count - 1];
  }
};

struct DetectorLinearSteps {
  double attackCoefficient;
  double release;
  double levelFloor;
  bool floorActive;
  bool limitLevel;
  double e;
  float* values;

  static DetectorLinearSteps Of(const ZDynamicsDetector& detector, const ZDetectorChannel& channel,
                                float* values) {
    return {.attackCoefficient = channel.AttackCoefficient,
            .release = channel.ReleaseCoefficient,
            .levelFloor = detector.LevelFloor,
            .floorActive = detector.LevelFloor > 1e-5,
            .limitLevel = detector.LimitLevel,
            .e = channel.Envelope,
            .values = values};
  }
  void Step(int32_t i) { values[i] = static_cast<float>(Next(values[i])); }
  double Next(double level) {
    const double r = level + (level > e ? attackCoefficient : release) * (e - level);
    e = HeldEnvelope(r, floorActive, levelFloor, limitLevel);
    return e;
  }
};

// The general path: the steps through the detector's step functions.
struct DetectorGeneralSteps {
  const ZDynamicsDetector* detector;
  ZDetectorChannel* channel;
  float* values;
  bool floorActive;
  bool manualRelease;
  double e;
  double release;
  // The log envelope carries across the samples: a step outside the log domain leaves it stale,
  // and it is taken afresh from the envelope only when a step in the log domain needs it; the
  // log of a level too is taken for such a step only.
  double le = 0.0;
  bool stale = true;

  void Step(int32_t i) {
    const ZDynamicsDetector& d = *detector;
    const double level = values[i];
    const bool attack = level > e;
    const bool stepInLog = attack ? d.AttackInLogDomain : d.ReleaseInLogDomain;
    double lv = 0.0;
    if (stepInLog) {
      if (stale) le = std::log(e + 1e-15);
      stale = false;
      lv = std::log(values[i] + 1e-15f);
    }
    const double r = (attack ? d.AttackStep : d.ReleaseStep)(
        *channel, e, level, attack ? channel->AttackCoefficient : release, lv, &le);
    e = HeldEnvelope(r, floorActive, d.LevelFloor, d.LimitLevel);
    if (!manualRelease) release = d.ReleaseTimeStep(d.ReleaseTimeParameters, *channel, release, e);
    stale = stale || !stepInLog;
    values[i] = static_cast<float>(e);
  }
};

}  // namespace

// The pair of the fast shapes with a manual release and no floor, in pieces: the logarithms of
// the levels are taken on the whole piece first, and a release keeps the envelope as its
// logarithm, compared with the levels' logarithms, so that the exponentials too are taken on the
// whole piece afterwards. An attack needs the envelope itself only when its coefficient is not 0.
void ZDynamicsDetector::LinearAttackLogReleaseStage(ZDetectorChannel* const* channels,
                                                   float* const* values, int32_t channelCount,
                                                   int32_t count) {
  const double top = LimitLevel ? 0.0 : 1e300;
  float logLevels[kDetectorSideBySide][kDetectorLogPiece];
  float logs[kDetectorSideBySide][kDetectorLogPiece];
  bool released[kDetectorSideBySide][kDetectorLogPiece];
  DetectorLogReleaseSteps steps[kDetectorSideBySide];
  for (int32_t c = 0; c < channelCount; ++c) {
    const ZDetectorChannel& channel = *channels[c];
    steps[c] = DetectorLogReleaseSteps{.attackCoefficient = channel.AttackCoefficient,
                                       .release = channel.ReleaseCoefficient,
                                       .top = top,
                                       .limitLevel = LimitLevel,
                                       .e = channel.Envelope,
                                       .logLevels = logLevels[c],
                                       .logs = logs[c],
                                       .released = released[c]};
  }
  for (int32_t start = 0; start < count; start += kDetectorLogPiece) {
    const int32_t n = std::min(kDetectorLogPiece, count - start);
    // The kernels run on whole groups of 8, so that every element takes the lanes' polynomials
    // and the output does not depend on where pieces start.
    int32_t padded = n;
    for (int32_t c = 0; c < channelCount; ++c) {
      float* v = values[c] + start;
      float* levels = logLevels[c];
      for (int32_t i = 0; i < n; ++i) levels[i] = v[i] + 1e-15f;
      padded = ZPadToLaneGroups(levels, n, 1.0f);
      ZPadToLaneGroups(logs[c], n, 0.0f);
      VecLog(levels, levels, padded);
      steps[c].v = v;
    }
    bool immediate = true;
    for (int32_t c = 0; c < channelCount; ++c) immediate = immediate && steps[c].Immediate(n);
    if (immediate) {
      for (int32_t c = 0; c < channelCount; ++c) steps[c].RunImmediately(n);
    } else {
      DetectorStepsSideBySide(steps, channelCount, n);
    }
    for (int32_t c = 0; c < channelCount; ++c) {
      float* __restrict v = values[c] + start;
      float* __restrict exps = logLevels[c];
      const bool* __restrict taken = released[c];
      VecExp(exps, logs[c], padded);
      // Both values read unconditionally: the choice is then a blend, a register at a time.
      for (int32_t i = 0; i < n; ++i) {
        const float e = exps[i], x = v[i];
        v[i] = taken[i] ? e : x;
      }
    }
  }
  for (int32_t c = 0; c < channelCount; ++c) {
    const DetectorLogReleaseSteps& s = steps[c];
    channels[c]->Envelope = s.inLog ? std::exp(std::min(s.le, top)) : s.e;
  }
}

// Linear steps both ways with a manual release: the general path's one-pole steps, without a
// call per sample.
void ZDynamicsDetector::LinearStage(ZDetectorChannel* const* channels, float* const* values,
                                    int32_t channelCount, int32_t count) {
  DetectorLinearSteps steps[kDetectorSideBySide];
  for (int32_t c = 0; c < channelCount; ++c)
    steps[c] = DetectorLinearSteps::Of(*this, *channels[c], values[c]);
  DetectorStepsSideBySide(steps, channelCount, count);
  for (int32_t c = 0; c < channelCount; ++c) channels[c]->Envelope = steps[c].e;
}

bool ZDynamicsDetector::StepsLinearly() const noexcept {
  return ReleaseTimeStep == ManualReleaseTime && AttackStep == DetectorStepLinear &&
         ReleaseStep == DetectorStepLinear;
}

bool ZDynamicsDetector::RunsRMSLinear(const ZDetectorChannel& channel) const noexcept {
  return !PeakOnly && TrueRMS && !WindowedHold && channel.RMSWindow.GetLength() > 0 &&
         StepsLinearly();
}

namespace {

// RMSLinearStage's loop, with or without the decaying hold of the power.
template <bool kDecaying>
void RMSLinearSteps(ZDetectorChannel& channel, double holdDecay, float* values, int32_t count,
                    DetectorLinearSteps& steps) {
  double power = channel.Power;
  channel.RMSWindow.ProcessEach(values, count, [&](int32_t i, float mean) {
    float x = mean;
    if constexpr (kDecaying) {
      x = static_cast<float>(power = HeldRMSPower(power, holdDecay, x));
    } else {
      power = mean;
    }
    values[i] = static_cast<float>(steps.Next(std::sqrt(std::max(x, 0.0f))));
  });
  channel.Power = power;
}

}  // namespace

// The power, level and envelope stages of one channel in one loop, each sample as the stages
// give it: the window's running sum, the hold and the envelope are then recursions that
// overlap, where a pass of one after the other waits on each in turn.
void ZDynamicsDetector::RMSLinearStage(ZDetectorChannel& channel, float* values, int32_t count) {
  DetectorLinearSteps steps = DetectorLinearSteps::Of(*this, channel, values);
  if (DecayingHold())
    RMSLinearSteps<true>(channel, HoldDecay, values, count, steps);
  else
    RMSLinearSteps<false>(channel, HoldDecay, values, count, steps);
  channel.Envelope = steps.e;
}

void ZDynamicsDetector::EnvelopeStage(ZDetectorChannel* const* channels, float* const* values,
                                      int32_t channelCount, int32_t count) {
  const bool floorActive = LevelFloor > 1e-5;
  // A manual release time keeps its coefficient: no call per sample.
  const bool manualRelease = ReleaseTimeStep == ManualReleaseTime;
  if (manualRelease && !floorActive && AttackStep == DetectorStepLinear &&
      ReleaseStep == DetectorStepLog) {
    LinearAttackLogReleaseStage(channels, values, channelCount, count);
    return;
  }
  if (StepsLinearly()) {
    LinearStage(channels, values, channelCount, count);
    return;
  }
  DetectorGeneralSteps steps[kDetectorSideBySide];
  for (int32_t c = 0; c < channelCount; ++c) {
    ZDetectorChannel& channel = *channels[c];
    steps[c] = DetectorGeneralSteps{.detector = this,
                                    .channel = &channel,
                                    .values = values[c],
                                    .floorActive = floorActive,
                                    .manualRelease = manualRelease,
                                    .e = channel.Envelope,
                                    .release = channel.ReleaseCoefficient};
  }
  DetectorStepsSideBySide(steps, channelCount, count);
  for (int32_t c = 0; c < channelCount; ++c) {
    channels[c]->Envelope = steps[c].e;
    channels[c]->ReleaseCoefficient = steps[c].release;
  }
}

void ZDynamicsDetector::ProcessPieces(ZDetectorChannel* const* channels, float* const* values,
                                      int32_t channelCount, int32_t count, int32_t offset) {
  if (count <= 0) return;
  if (channelCount == 1 && RunsRMSLinear(*channels[0])) {
    RMSLinearStage(*channels[0], values[0], count);
  } else {
    for (int32_t c = 0; c < channelCount; ++c) {
      ZDetectorChannel& channel = *channels[c];
      PowerStage(channel, values[c], count);
      VecSqrtMax(values[c], values[c], count, 0.0f);
      if (WindowedHold) channel.HoldWindow.Process(values[c], count);
    }
    for (int32_t c = 0; c < channelCount; c += kDetectorSideBySide)
      EnvelopeStage(channels + c, values + c, std::min(kDetectorSideBySide, channelCount - c),
                    count);
  }
  for (int32_t c = 0; c < channelCount; ++c) {
    ZDetectorChannel& channel = *channels[c];
    const double peak = VecLargest(values[c], count);
    channel.BlockPeak = offset == 0 ? peak : std::max(channel.BlockPeak, peak);
  }
}

void ZDynamicsDetector::ProcessPiece(ZDetectorChannel& channel, float* values, int32_t count,
                                     int32_t offset) {
  ZDetectorChannel* const channels[] = {&channel};
  float* const pieces[] = {values};
  ProcessPieces(channels, pieces, 1, count, offset);
}

void ZDynamicsDetector::Process(ZDetectorChannel& channel, float* values, int32_t count) {
  ProcessPiece(channel, values, count, 0);
}

void ZDynamicsDetector::ProcessLinked(const float* const* in, float* const* out, int32_t count,
                                      int32_t channels, ZDetectorChannel* const* states,
                                      double link) {
  if (channels <= 0 || count <= 0) return;
  if (std::fabs(link - 1.0) < 1e-10) {
    const float share = static_cast<float>(1.0 / channels);
    // A piece at a time through scratch, which one loop only writes and the other only reads:
    // the first output may be the first input, and the loops still run in lanes.
    float sums[kLinkedPiece];
    for (int32_t start = 0; start < count; start += kLinkedPiece) {
      const int32_t n = std::min(kLinkedPiece, count - start);
      std::fill(sums, sums + n, 0.0f);
      for (int32_t c = 0; c < channels; ++c) {
        const float* x = in[c] + start;
        for (int32_t i = 0; i < n; ++i) sums[i] += x[i] * x[i];
      }
      float* y = out[0] + start;
      for (int32_t i = 0; i < n; ++i) y[i] = sums[i] * share;
    }
    Process(*states[0], out[0], count);
    for (int32_t c = 1; c < channels; ++c) std::copy(out[0], out[0] + count, out[c]);
    return;
  }
  if (channels == 1 || std::fabs(link) < 1e-10) {
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t i = 0; i < count; ++i) out[c][i] = in[c][i] * in[c][i];
    ProcessPieces(states, out, channels, count, 0);
    return;
  }
  const double w = static_cast<float>(1.0 / channels) * link;
  const float other = static_cast<float>(w);
  const float own = static_cast<float>(1.0 - link + w);
  // The sum over all channels is taken before any output of the sample is written, so the
  // outputs may be the inputs.
  for (int32_t i = 0; i < count; ++i) {
    float total = 0.0f;
    for (int32_t c = 0; c < channels; ++c) total += in[c][i] * in[c][i];
    for (int32_t c = 0; c < channels; ++c) {
      const float square = in[c][i] * in[c][i];
      out[c][i] = square * own + (total - square) * other;
    }
  }
  ProcessPieces(states, out, channels, count, 0);
}

bool ZDynamicsDetector::DetectorChannelsSettled(int32_t count, ZDetectorChannel* const* channels) {
  for (int32_t c = 0; c < count; ++c) {
    ZDetectorChannel& channel = *channels[c];
    if (channel.Envelope < channel.SettleMark - 1e-8) {
      channel.SettleMark = channel.Envelope;
      if (channel.Envelope >= 1e-5) return false;
    }
  }
  return true;
}
