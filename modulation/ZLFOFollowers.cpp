// The modulator set's analysis of audio: the level follower of mode Envelope, its detector
// chain (shared with the audio trigger of mode MIDI Envelope), the pitch and transient blends
// of the power signal and the pitch follower of mode Pitch.

#include <algorithm>
#include <cmath>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "plugin/audioplugin/ZRefusalReport.h"

namespace {

// The floor below every logarithm of a power value.
constexpr float kFollowerPowerFloor = 0.0001f;

bool FollowerDiffers(double a, double b) { return std::fabs(a - b) >= 1e-10; }

// Replaces field by value when they differ; true when it did.
bool FollowerReplace(double& field, double value) {
  if (!FollowerDiffers(field, value)) return false;
  field = value;
  return true;
}

void FollowerLogInPlace(float* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) s[i] = std::log(std::max(s[i], kFollowerPowerFloor));
}

void FollowerExpInPlace(float* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) s[i] = std::exp(s[i]);
}

// The pitch detector's frame overlap for a "Detection accuracy".
double FollowerPitchOverlap(double detectionAccuracy) {
  const double a = 1.0 - detectionAccuracy;
  return 0.995 - 0.295 * a * a;
}

// The follower's delay in samples; the line holds ZLFOFollower::kMaxDelay at most, and a delay
// below one sample is none.
int32_t FollowerDelaySamples(double seconds, double rate) {
  const double delay = std::min(seconds, ZLFOFollower::kMaxDelay) * rate;
  return std::isfinite(delay) ? static_cast<int32_t>(std::clamp(delay, 0.0, 2e9)) : 0;
}

int32_t FollowerPitchFrame(const ZLFOPitch& p, double rate) {
  return ZPitchFrameSize(rate, p.FFTSize.GetValue().Get() & 0xFF);
}

}  // namespace

double ZAudioPlugin::ZLFO::ProjectSource(double v, bool project, double phase,
                                         double interval) const {
  return project ? Shape.Lookup(v * interval + phase) : std::clamp(2.0 * v - 1.0, -1.0, 1.0);
}

double ZAudioPlugin::ZLFO::ProcessFollower(double m, float** inputs, int32_t length,
                                           int32_t channels) {
  ZLFOFollower& f = Follower;
  const double y = ProjectSource(FollowerOutput, f.Project, f.Phase.GetProcessing(),
                                 f.IntervalSize.GetProcessing());
  m = y + (m - y) * f.LFOModulation.GetProcessing();
  if (FollowerDetectorDirty.exchange(false, std::memory_order_relaxed)) SetupFollowerDetector();
  if (length >= 1 && analyzer_ != nullptr) {
    RunFollowerDetector(inputs, length, channels, f.FollowerMode == 3, f.BandpassMin.GetProcessing(),
                        f.BandpassMax.GetProcessing(), f.BandpassQ.GetProcessing(), f.Maximize);
    f.Meters.Feeds[0].FeedConstant(0, static_cast<float>(std::sqrt(std::max(FollowerOutput, 0.0))),
                                   length);
    f.Meters.Feeds[1].FeedConstant(0, static_cast<float>(0.5 * m + 0.5), length);
    if (inputs != nullptr && channels >= 1) f.Meters.Feeds[2].FeedAudio(inputs, length, 1);
  }
  // Used by the next block: detection reaches the targets one block later.
  FollowerOutput = MapFollowerLevel(FollowerOutput);
  return m;
}

double ZAudioPlugin::ZLFO::MapFollowerLevel(double x) const {
  const ZLFOFollower& f = Follower;
  const double lmin = f.LevelMin.GetProcessing();
  const double lmax = std::max(lmin + 1.0, f.LevelMax.GetProcessing());
  const double a = std::pow(10.0, lmin / 20.0);
  const double b = std::pow(10.0, lmax / 20.0);
  double y = 0.0;
  switch (f.FollowerMode) {
    case 0:
      y = (x - a) / (b - a);
      break;
    case 1:
      // The root, not the square: the curve rises fast from the bottom of the range.
      y = std::sqrt(std::clamp((x - a) / (b - a), 0.0, 1.0));
      break;
    case 2:
      y = (20.0 * std::log10(std::clamp(x, a, b)) - lmin) / (lmax - lmin);
      break;
    case 3:
      // Sums, not differences: a direct level of 0 still maps above 0.
      y = (x + a) / (b + a);
      break;
    default:
      break;
  }
  return std::isnan(y) ? 0.0 : std::clamp(y, 0.0, 1.0);
}

float* ZAudioPlugin::ZLFO::RunFollowerDetector(float** inputs, int32_t n, int32_t channels,
                                               bool direct, double minFrequency,
                                               double maxFrequency, double q, bool maximize) {
  if (n <= 0 || analyzer_ == nullptr) return nullptr;
  ZFollowerAnalyzer& a = *analyzer_;
  const double rate = owner_.GetProcessingSampleRate();
  bool changed = FollowerReplace(a.MinFrequency, minFrequency);
  changed = FollowerReplace(a.MaxFrequency, maxFrequency) || changed;
  changed = FollowerReplace(a.Resonance, q) || changed;
  changed = FollowerReplace(a.MaxQ, q) || changed;
  if (changed) a.UpdateBandPass(rate);

  float* s = a.Levels(n);
  // Missing channels analyse as silence.
  const int32_t count = inputs != nullptr ? std::min(channels, a.GetChannelStateCount()) : 0;
  float** analysed = inputs;
  if (count >= 1 && a.IsActive()) {
    float* filtered = a.FilteredChannels(n, count);
    float** pointers = a.ChannelPointers();
    for (int32_t c = 0; c < count; ++c) {
      pointers[c] = filtered + static_cast<ptrdiff_t>(c) * n;
      a.ProcessBlock(a.GetChannelState(c), inputs[c], pointers[c], n, true);
    }
    analysed = pointers;
  }
  if (direct) {
    float high = 0.0f;
    float low = 0.0f;
    if (count >= 1) {
      high = low = analysed[0][0];
      for (int32_t c = 0; c < count; ++c) {
        const auto [lo, hi] = std::minmax_element(analysed[c], analysed[c] + n);
        low = std::min(low, *lo);
        high = std::max(high, *hi);
      }
    }
    FollowerOutput = 0.5 * (static_cast<double>(high) + low);
    return nullptr;
  }
  if (count >= 1) {
    VecPowerSpectrum(s, analysed, count, n);
    if (maximize) {
      const auto threshold = static_cast<float>(Follower.Threshold.GetProcessing());
      for (int32_t i = 0; i < n; ++i) s[i] = s[i] >= threshold ? 1.0f : 0.0f;
    }
    const float scale = 1.0f / static_cast<float>(count);
    for (int32_t i = 0; i < n; ++i) s[i] *= scale;
  } else {
    std::fill(s, s + n, 0.0f);
  }
  // The blends analyse the unfiltered input.
  const bool transients = ApplyPitchAndTransient(inputs, n, s);
  a.Detector.Process(a.DetectorChannel, s, n);
  a.Delay.ProcessInPlace(s, n);
  if (transients) {
    for (int32_t i = 0; i < n; ++i) s[i] *= s[i];
  }
  FollowerOutput = s[n - 1];
  return s;
}

bool ZAudioPlugin::ZLFO::ApplyPitchAndTransient(float** inputs, int32_t n, float* s) {
  const double p = PitchModulation.GetProcessing();
  if (std::fabs(p) >= 1e-10) {
    const double q = ProcessPitch(inputs, n, true);
    if (q >= 0.0) {
      const double q2 = q * q;
      if (FollowerDiffers(p, 1.0)) {
        // s^(1 - p) x q2^p, mixed as logarithms.
        FollowerLogInPlace(s, n);
        VecScaleOffset(s, s, n, static_cast<float>(1.0 - p),
                       static_cast<float>(p * std::log(std::max(q2, 0.0001))));
        FollowerExpInPlace(s, n);
      } else {
        std::fill(s, s + n, static_cast<float>(q2));
      }
    }
  }
  const double t = TransientModulation.GetProcessing();
  if (std::fabs(t) < 1e-10 || analyzer_ == nullptr) return false;
  const bool partial = FollowerDiffers(t, 1.0);
  float* d = partial ? analyzer_->TransientBuffer(n) : s;
  ZTransientDetector& detector = analyzer_->Transient;
  bool detected = true;
  switch (TransientMode.load(std::memory_order_relaxed)) {
    case 0:
      detector.Process(s, d, n, true);
      break;
    case 1:
      detector.Process(s, d, n, false);
      break;
    case 2:
      detector.ProcessAttacks(s, d, n, true);
      break;
    case 3:
      detector.ProcessAttacks(s, d, n, false);
      break;
    default:
      detected = false;
  }
  for (int32_t i = 0; i < n; ++i) s[i] = std::max(s[i], kFollowerPowerFloor);
  if (partial) {
    // s^(1 - t) x d^t.
    FollowerLogInPlace(s, n);
    VecScaleOffset(s, s, n, static_cast<float>(1.0 - t), 0.0f);
    FollowerLogInPlace(d, n);
    VecAddScaled(s, d, n, static_cast<float>(t));
    FollowerExpInPlace(s, n);
  }
  return detected;
}

void ZAudioPlugin::ZLFO::SetupFollowerDetector() {
  if (!HasAudioInput()) return;
  if (analyzer_ == nullptr) return;
  const int32_t mode = Mode.load(std::memory_order_relaxed);
  analyzerMode_ = mode;
  ZFollowerAnalyzer& a = *analyzer_;
  const double rate = owner_.GetProcessingSampleRate();
  // Off the audio thread the room follows the lengths, before the times are read: a time the
  // memory budget refuses is set back first. On it, lengths without room wait for the deferred
  // growth and the windows and the line keep the lengths they have.
  if (!ZAudioThreadScope::Active()) ReserveAnalysisLengths(rate);
  ZDetectorSettings& d = a.DetectorSettings;
  d.SampleRate = rate;
  int32_t delay = 0;
  if (mode == kEnvelope) {
    const ZLFOEnvelope& e = Envelope;
    d.Attack = e.DetectorAttack.GetProcessing();
    d.Release = e.DetectorRelease.GetProcessing();
    d.RMSLength = e.RMSLength.GetProcessing();
    d.PeakHold = e.DetectorHold.GetProcessing();
    d.ReleaseTimeMode = e.ReleaseTimeMode;
  } else {
    const ZLFOFollower& f = Follower;
    d.Attack = f.Attack.GetProcessing();
    d.Release = f.Release.GetProcessing();
    d.RMSLength = f.RMSLength.GetProcessing();
    d.PeakHold = f.Hold.GetProcessing();
    d.ReleaseTimeMode = f.ReleaseTimeMode;
    delay = FollowerDelaySamples(f.Delay.GetProcessing(), rate);
  }
  a.Detector.SetTimes(d);
  const bool fits = a.Detector.WindowsFit(a.DetectorChannel) && a.Delay.HasRoomFor(delay);
  // Room the budget refused is not asked for again until the lengths change.
  const bool held = !fits && !AnalysisRoomRefused(rate);
  windowsHeld_.store(held, std::memory_order_relaxed);
  if (held && roomGrowth_ != nullptr) roomGrowth_->Defer();
  a.Detector.AttachChannel(a.DetectorChannel, fits);
  if (fits) a.Delay.SetLength(delay);
  a.Enabled = true;
  a.UpdateBandPass(rate);
  a.ResizeChannels(owner_.ProcessChannelCount);
}

ZAudioPlugin::ZLFO::AnalysisLengths ZAudioPlugin::ZLFO::LengthsOf(const RoomTimes& times,
                                                                  double rate) const {
  // Both sections, so that a switch of mode finds its room; a window the settings do not
  // measure through needs none.
  const ZDetectorSettings& d = analyzer_->DetectorSettings;
  AnalysisLengths lengths;
  if (d.TrueRMS) lengths.RMSLength = std::max(times[0], times[3]);
  if (d.TrueHold) lengths.PeakHold = std::max(times[1], times[4]);
  lengths.Delay = FollowerDelaySamples(times[2], rate);
  return lengths;
}

ZAudioPlugin::ZLFO::AnalysisLengths ZAudioPlugin::ZLFO::LengthsInForce(double rate) const {
  return LengthsOf(RoomTimesInForce(), rate);
}

void ZAudioPlugin::ZLFO::ReserveAnalysisLengths(double rate) {
  const std::optional<AnalysisLengths> lengths = AdmitAnalysisLengths(rate);
  if (!lengths) return;
  ZDynamicsDetector::ReserveWindows(analyzer_->DetectorChannel, lengths->RMSLength,
                                    lengths->PeakHold, rate);
  analyzer_->Delay.Reserve(std::max(lengths->Delay, 1));
  // What the storage really holds; it only grows, so the count is the most it ever held.
  const int64_t held = ZDynamicsDetector::WindowBytes(analyzer_->DetectorChannel) +
                       analyzer_->Delay.GetStorageBytes();
  owner_.ClaimMemoryBudget(roomShare_, std::max(HeldRoomBytes(), held));
}

bool ZAudioPlugin::ZLFO::HasAnalysisRoom() const {
  if (analyzer_ == nullptr) return true;
  const double rate = owner_.GetProcessingSampleRate();
  const AnalysisLengths lengths = LengthsInForce(rate);
  return ZDynamicsDetector::HasWindowRoom(analyzer_->DetectorChannel, lengths.RMSLength,
                                          lengths.PeakHold, rate) &&
         analyzer_->Delay.HasRoomFor(lengths.Delay);
}

void ZAudioPlugin::ZLFO::RequestAnalysisRoom() {
  if (roomGrowth_ == nullptr) return;
  // The growth makes the analysis object and its room under the processing lock: the room is
  // asked about under it too, only tried (links and macros ask from the audio thread). A busy
  // lock leaves the question to the growth, which asks it again under the lock.
  bool room = false;
  {
    const ZTryLockGuard processing(owner_.GetProcessingLock(), false);
    room = processing.Held() && HasAnalysisRoom();
    // Times within the room held are good ones: a refusal later goes back to them.
    if (room) admittedTimes_ = RoomTimesInForce();
  }
  if (!room) roomGrowth_->Request();
}

void ZAudioPlugin::ZLFO::SetupPitchDetector() {
  ZLFOPitch& p = Pitch;
  const double rate = owner_.GetProcessingSampleRate();
  if (p.Detector == nullptr || rate < 1.0) return;
  PitchSetupPending.store(false, std::memory_order_relaxed);
  if (!AdmitPitchFrame(rate)) return;
  ZPitchDetector& detector = *p.Detector;
  const int32_t size = FollowerPitchFrame(p, rate);
  detector.SetOverlap(FollowerPitchOverlap(p.DetectionAccuracy.GetProcessing()));
  detector.SetSize(size);
  detector.GetEstimator().Setup(detector.GetOverlap(), rate, size);
  detector.Clear();
  // The detector's buffers only grow: the claim is the most they held.
  owner_.ClaimMemoryBudget(pitchShare_, std::max(pitchShare_.Bytes(), ZPitchDetectorBytes(size)));
}

bool ZAudioPlugin::ZLFO::AdmitPitchFrame(double rate) {
  ZPowerOfTwoParameter& size = Pitch.FFTSize;
  const int64_t others = owner_.MemoryBudgetUsed() - pitchShare_.Bytes();
  const auto fits = [&] {
    const int64_t bytes = ZPitchDetectorBytes(FollowerPitchFrame(Pitch, rate));
    return bytes <= pitchShare_.Bytes() || others + bytes <= detail::kOversamplingBudgetBytes;
  };
  if (fits()) {
    refusedPitchFrame_.store(0, std::memory_order_relaxed);
    return true;
  }
  // Told when it was refused; asked again when the frame or the rate changes.
  if (PitchFrameRefused(rate)) return false;
  // The largest frame that fits, down to the smallest the setting offers.
  const ZString wanted = size.GetValueText();
  auto& value = size.GetValue();
  while (value.Get() > value.GetMin() && !fits()) value.Set(value.Get() - 1);
  size.NotifyChanged(false, true, true);
  const bool fitted = fits();
  // A frame that does not fit at its smallest is not set up at all.
  if (fitted)
    owner_.ReportRefusedSetting(size, wanted, size.GetValueText(), ZString("its settings"));
  else
    ZReportRefusal(owner_, size, wanted, ZString("its settings"), ZString("it gives no pitch"));
  refusedPitchFrame_.store(fitted ? 0 : FollowerPitchFrame(Pitch, rate), std::memory_order_relaxed);
  return fitted;
}

bool ZAudioPlugin::ZLFO::PitchFrameRefused(double rate) const {
  return refusedPitchFrame_.load(std::memory_order_relaxed) == FollowerPitchFrame(Pitch, rate);
}

int64_t ZAudioPlugin::ZLFO::PitchGrowthAt(double rate) const {
  if (!HasAudioInput()) return 0;
  return std::max<int64_t>(ZPitchDetectorBytes(FollowerPitchFrame(Pitch, rate)) - pitchShare_.Bytes(),
                           0);
}

void ZAudioPlugin::ZLFO::ProcessUpdate() {
  if (!PitchSetupPending.load(std::memory_order_relaxed)) return;
  // The instance's parameter list first, in the lock order: a refused frame names its setting by
  // the list's entry, which a rack building its modules rebuilds. Busy: the next tick tries again.
  const ZTryLockGuard list(owner_.GetRoot()->GetParameterListLock(), true);
  if (!list.Held()) return;
  const ZTryLockGuard processing(owner_.GetProcessingLock(), true);
  if (processing.Held()) SetupPitchDetector();
}

double ZAudioPlugin::ZLFO::ProcessPitch(float** inputs, int32_t n, bool linear) {
  ZLFOPitch& p = Pitch;
  const double rate = owner_.GetProcessingSampleRate();
  // A frame the budget refused is not set up: no pitch, and no asking again every block.
  if (p.Detector == nullptr || PitchFrameRefused(rate)) return PitchOutput;
  ZPitchDetector& detector = *p.Detector;
  ZPitchEstimator& e = detector.GetEstimator();
  // Setting the frame up allocates: it waits for a thread that may.
  if (detector.GetSize() != FollowerPitchFrame(p, rate) ||
      FollowerDiffers(e.GetSampleRate(), rate) ||
      FollowerDiffers(FollowerPitchOverlap(p.DetectionAccuracy.GetProcessing()),
                      detector.GetOverlap()))
    PitchSetupPending.store(true, std::memory_order_relaxed);
  const double threshold = p.Threshold.GetProcessing();
  e.SetLevelThreshold(threshold * threshold);
  e.SetFrequencyRange(std::pow(10.0, p.MinRecognizedFrequency.GetProcessing()),
                      std::pow(10.0, p.MaxRecognizedFrequency.GetProcessing()));
  e.SetMode(p.PitchDetectionMode.GetValue().GetIndex());
  e.UpdateFrequencyRange();
  if (FollowerDiffers(p.Stabilization.GetProcessing(), e.GetStabilizationTime())) {
    e.SetStabilizationTime(p.Stabilization.GetProcessing());
    e.UpdateStabilization();
  }
  if (FollowerDiffers(p.Speed.GetProcessing(), e.GetSmoothingSpeed())) {
    e.SetSmoothingSpeed(p.Speed.GetProcessing());
    e.UpdateSmoothing();
  }
  if (n > 0 && inputs != nullptr && inputs[0] != nullptr) detector.Feed(inputs[0], n);

  double f = e.GetPitch();
  // No pitch found: the last value holds.
  if (!(f >= 20.0)) return PitchOutput;
  if (p.AutoTuneEnable) {
    ZPitchCorrector& c = p.Corrector;
    const double depth = p.AutoTuneDepth.GetProcessing();
    const double speed = p.AutoTuneSpeed.GetProcessing();
    if (FollowerDiffers(depth, c.Depth) || FollowerDiffers(speed, c.Speed)) {
      c.Depth = depth;
      c.Speed = speed;
      c.Update();
    }
    const double note = std::log(f / 440.0) * 17.31234049066756 + 69.0;
    f = 440.0 * std::exp2(c.Process(note, n) / 12.0 - 5.75);
  }
  f *= std::exp2(p.Shift.GetSemitones() / 12.0);
  double lo = p.MinFrequency.GetProcessing();
  double hi = p.MaxFrequency.GetProcessing();
  if (!(hi > lo + 1e-10)) {
    lo = ZLFOPitch::kLog20;
    hi = ZLFOPitch::kLog20000;
  }
  double r;
  if (linear) {
    const double bottom = std::pow(10.0, lo);
    const double top = std::max(bottom + 0.00001, std::pow(10.0, hi));
    r = (f - bottom) * static_cast<double>(0.9999f) / (top - bottom) +
        static_cast<double>(0.0001f);
    r = std::clamp(r, 0.0, 1.0);
  } else {
    r = 2.0 * std::clamp((std::log10(f) - lo) / (hi - lo), 0.0, 1.0) - 1.0;
  }
  PitchOutput = r;
  return r;
}
