#include "dsp/eq/ZEqualizerEngine.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "dsp/dynamics/ZDynamicsDetector.h"
#include "dsp/eq/EqCutCascade.h"
#include "dsp/eq/EqResponseLevel.h"
#include "dsp/eq/EqBandDynamics.h"
#include "dsp/eq/EqDynamicsDisplay.h"

namespace {

// Releases a lock taken without waiting (or nothing when none was taken).
class EqHeldLock {
 public:
  EqHeldLock(ZLockable* lock, bool exclusive)
      : lock_(lock), exclusive_(exclusive), held_(lock == nullptr || lock->Lock(false, exclusive, false)) {}
  EqHeldLock(const EqHeldLock&) = delete;
  EqHeldLock& operator=(const EqHeldLock&) = delete;
  ~EqHeldLock() {
    if (held_ && lock_ != nullptr) lock_->Unlock(exclusive_);
  }
  bool Held() const noexcept { return held_; }

 private:
  ZLockable* lock_;
  bool exclusive_;
  bool held_;
};

}  // namespace

ZEqualizerEngine::ZEqualizerEngine() {
  SampleRate = 0.0;
  Channels = 1;
}

ZEqualizerEngine::~ZEqualizerEngine() = default;

void ZEqualizerEngine::SetupEngine(int32_t channels, double sampleRate) {
  SampleRate = sampleRate;
  Channels = channels;
  if (std::fabs(DisplayRate - sampleRate) >= 1e-10) {
    DisplayRate = sampleRate;
    if (LevelDisplay != nullptr) LevelDisplay->SetSampleRate(sampleRate);
    if (GainDisplay != nullptr) GainDisplay->SetSampleRate(sampleRate);
  }
  const int32_t grid = std::max(channels, 2);
  for (const std::unique_ptr<EqShape>& band : Bands) band->Dynamics.LinkGrid.Resize(grid, grid);
  UpdatePending = true;
}

void ZEqualizerEngine::CommitBands() {
  for (const std::unique_ptr<EqShape>& band : Bands) band->CommitApplied();
}

void ZEqualizerEngine::ReserveStates(ZEqChannelStateList& states, int32_t channels,
                                     bool everyRow) {
  // An instance for every band, so that switching bands on never waits; harmonic copies are
  // made by the updates that need them. Every instance takes chains for the channel count.
  ReserveInstances(std::max({BandCount(), InstanceRoom(), 1}));
  // Rows for every instance the bands can make, so that an update's growth needs none.
  const int32_t rows = std::max(BandCount(), 1) * kMaxInstancesPerBand;
  for (int32_t c = 0; c < states.Count(); ++c) {
    ZEqChannelState& state = states[c];
    state.InstanceStates.Reserve(rows);
    state.DetectorChainStates.Reserve(rows);
    if (static_cast<int32_t>(state.DetectorDelays.size()) < rows)
      state.DetectorDelays.resize(static_cast<size_t>(rows));
    // Room for the longest windows, so that a band's times move on the audio thread without
    // allocating: in every row, or as far as the owner admits it where a detector in use
    // measures through them.
    state.DetectorChannels.Reserve(rows);
    for (int32_t i = 0; i < state.DetectorChannels.Constructed(); ++i) {
      ZDetectorChannel& channel = state.DetectorChannels[i];
      if (everyRow)
        ReserveDetectorWindows(channel);
      else if (i < Detectors.Count() && Detectors[i].UsesWindows() &&
               !ZDynamicsDetector::HasWindowRoom(channel, EqBandDynamics::kLongestWindow,
                                                 EqBandDynamics::kLongestWindow, SampleRate))
        GrowWindows(i, channel);
    }
  }
  const auto width = static_cast<size_t>(std::max(channels, 1));
  pieceIn_.resize(width);
  pieceSide_.resize(width);
  pieceOut_.resize(width);
  pieceStates_.resize(width);
  pieceRows_.resize(width);
}

void ZEqualizerEngine::ClearChannelState(ZEqChannelState& state) {
  // Rows keep their storage: the audio thread refits them without allocating.
  for (ZEqStateRow& row : state.InstanceStates) row.Clear();
  std::fill(std::begin(state.HighPassStates), std::end(state.HighPassStates), ZFilterState{});
  std::fill(std::begin(state.LowPassStates), std::end(state.LowPassStates), ZFilterState{});
}

void ZEqualizerEngine::ResetChannelState(ZEqChannelState& state) {
  ClearChannelState(state);
  Processed = false;
  state.DetectorChannels.Resize(Detectors.Count());
  for (int32_t i = 0; i < Detectors.Count(); ++i) state.DetectorChannels[i].Reset();
  // The delays keep their storage: a reset may come on the audio thread.
  for (ZDelayLine& delay : state.DetectorDelays) delay.ClearToLength(0);
  AttachDetectors(state);
  for (ZEqStateRow& row : state.DetectorChainStates) row.Clear();
  state.DetectorHighPassState = state.DetectorLowPassState = ZFilterState{};
}

void ZEqualizerEngine::AttachChannelState(ZEqChannelState& state) { AttachDetectors(state); }

bool ZEqualizerEngine::MayAllocate() const { return !ZAudioThreadScope::Active(); }

void ZEqualizerEngine::ReserveDetectorWindows(ZDetectorChannel& channel) const {
  ZDynamicsDetector::ReserveWindows(channel, EqBandDynamics::kLongestWindow,
                                    EqBandDynamics::kLongestWindow, SampleRate);
}

bool ZEqualizerEngine::GrowWindows(int32_t detector, ZDetectorChannel& channel) {
  // The longest windows, so that the band's times move on the audio thread without allocating;
  // where they are refused, the windows of the times in use.
  const ZDynamicsDetector& d = Detectors[detector];
  if (AdmitDetectorGrowth(ZDynamicsDetector::WindowBytesFor(
          EqBandDynamics::kLongestWindow, EqBandDynamics::kLongestWindow, SampleRate))) {
    ReserveDetectorWindows(channel);
    return true;
  }
  if (AdmitDetectorGrowth(d.WindowBytesInUse())) {
    d.ReserveWindowsInUse(channel);
    return true;
  }
  DetectorGrowthRefused(detector, false, channel.RMSWindow.GetLength() / SampleRate);
  return false;
}

void ZEqualizerEngine::AttachDetectors(ZEqChannelState& state) {
  state.DetectorChannels.Resize(Detectors.Count());
  bool mayAllocate = false;
  bool asked = false;
  for (int32_t i = 0; i < Detectors.Count(); ++i) {
    ZDetectorChannel& channel = state.DetectorChannels[i];
    bool room = !Detectors[i].UsesWindows() || Detectors[i].WindowsFit(channel);
    if (!room) {
      if (!asked) mayAllocate = MayAllocate();
      asked = true;
      if (mayAllocate)
        room = GrowWindows(i, channel);
      else
        GrowthWanted.store(true, std::memory_order_release);
    }
    Detectors[i].AttachChannel(channel, room);
  }
  // The detector delays take their lengths here, after room for them where the thread may
  // allocate; without it they keep their last lengths until the growth.
  const int32_t delays =
      std::min(InstanceCount(), static_cast<int32_t>(state.DetectorDelays.size()));
  for (int32_t b = 0; b < delays; ++b) {
    const int32_t length = Instances[b].DetectorDelay;
    ZDelayLine& delay = state.DetectorDelays[static_cast<size_t>(b)];
    if (length <= 0) continue;
    if (!delay.HasRoomFor(length)) {
      if (!asked) mayAllocate = MayAllocate();
      asked = true;
      if (!mayAllocate)
        GrowthWanted.store(true, std::memory_order_release);
      else if (AdmitDetectorGrowth(ZDelayLine::StorageBytesFor(length)))
        delay.Reserve(length);
      else
        DetectorGrowthRefused(b, true, delay.GetRequestedLength() / SampleRate);
    }
    if (delay.GetRequestedLength() != length) delay.ClearToLength(length);
  }
}

void ZEqualizerEngine::UpdateFilters(const ZEqFilterSetting* highPass,
                                     const ZEqFilterSetting* lowPass) {
  const ZPairedSections<kCascadeSections> highBefore = HighPassSections;
  const int32_t highBeforeCount = HighPassOn ? HighPassCount : 0;
  const ZPairedSections<kCascadeSections> lowBefore = LowPassSections;
  const int32_t lowBeforeCount = LowPassOn ? LowPassCount : 0;
  HighPassOn = LowPassOn = false;
  double highF = 0.0;
  double lowF = 0.0;
  // While a band is held for listening the cascades would colour what is heard.
  if (!Listening && !IsListening()) {
    const double top = 0.499 * SampleRate;
    if (highPass != nullptr && highPass->Type >= 1) {
      highF = std::pow(10.0, highPass->Frequency);
      if (highF >= 21.0 && highF <= top) {
        const int32_t count = EqDesignCutCascade(HighPassSections, ZFilter::HighPass6,
                                                 ZFilter::HighPass, highPass->Type, highF, SampleRate);
        if (count > 0) HighPassCount = count;
        HighPassOn = count > 0;
      }
    }
    if (lowPass != nullptr && lowPass->Type >= 1) {
      lowF = std::pow(10.0, lowPass->Frequency);
      if (lowF <= 19999.0 && lowF <= top) {
        const int32_t count = EqDesignCutCascade(LowPassSections, ZFilter::LowPass6,
                                                 ZFilter::LowPass, lowPass->Type, lowF, SampleRate);
        if (count > 0) LowPassCount = count;
        LowPassOn = count > 0;
      }
    }
  }
  if (HighPassDesign.Note(HighPassOn ? highPass->Type : 0, highF)) {
    HighPassBefore = highBefore;
    HighPassBeforeCount = highBeforeCount;
  }
  if (LowPassDesign.Note(LowPassOn ? lowPass->Type : 0, lowF)) {
    LowPassBefore = lowBefore;
    LowPassBeforeCount = lowBeforeCount;
  }
}

bool ZEqualizerEngine::UpdateBands(const ZEqFilterSetting* highPass,
                                   const ZEqFilterSetting* lowPass) {
  if (SampleRate < 1.0) return true;
  const EqHeldLock lock(Lock, true);
  if (!lock.Held()) return false;
  BeforeBandsBuilt();
  if (!MakeInstanceRoom()) return false;
  UpdateFilters(highPass, lowPass);
  BuildBands();
  return true;
}

void ZEqualizerEngine::BandRange(int32_t& first, int32_t& last) const {
  first = 0;
  last = BandCount() - 1;
  if (IsListening()) first = last = std::max(0, std::min(last, ActiveBand));
}

bool ZEqualizerEngine::MakeInstanceRoom() {
  int32_t needed = 1;
  int32_t points = 0;
  if (!Listening) {
    needed = 0;
    int32_t first = 0;
    int32_t last = 0;
    BandRange(first, last);
    if (EffectiveDryWet - 1e-10f > 0.0f) {
      for (int32_t i = first; i <= last; ++i) {
        EqShape& band = Band(i);
        if (!band.Enabled || band.Mute) continue;
        needed += CountBandInstances(band, EffectiveDryWet);
        points = std::max(points, GainShapePoints(band));
      }
    }
  }
  if (needed <= InstanceRoom() && points <= GainShapeRoom()) return true;
  if (!MayAllocate()) {
    GrowthWanted.store(true, std::memory_order_release);
    return false;
  }
  ReserveGainShapes(points);
  ReserveInstances(needed);
  return true;
}

void ZEqualizerEngine::BuildBands() {
  BeginBandInstances();
  ListenInstance = MeterInstance = -1;
  NeedsDry = false;
  bool stereoDependent = false;
  bool dynamic = false;
  if (Listening) {
    ZEqBand& instance = NextInstance();
    instance.SetupFixed(EqDesignCase::BandPass, 0.0, std::min(0.499 * SampleRate, ListenFrequency),
                        SampleRate, EqQOfPosition(ListenShape), ListenShape, 1.0, DesignSpare);
    instance.HasDynamics = false;
  } else {
    int32_t first = 0;
    int32_t last = 0;
    BandRange(first, last);
    if (EffectiveDryWet - 1e-10f > 0.0f) {
      for (int32_t i = first; i <= last; ++i) {
        if (i == ListenBand) ListenInstance = InstanceCount();
        if (i == MeterBand) MeterInstance = InstanceCount();
        EqShape& band = Band(i);
        if (!band.Enabled || band.Mute) continue;
        const EqBandDynamics& d = band.Dynamics;
        if (d.InputMeasurement) NeedsDry = true;
        dynamic |= AddBandInstances(band, EffectiveDryWet);
        if (Channels >= 2 &&
            (!(band.Left && band.Right) ||
             ((d.LinkGridEnabled || std::fabs(d.LinkChannels - 1.0) >= 1e-10) &&
              std::fabs(d.Depth) >= 1e-4))) {
          stereoDependent = true;
        }
      }
    }
    GraphDirty = true;
  }
  EndBandInstances();
  StereoDependent = stereoDependent;
  HasDynamicBands = dynamic;
}

void ZEqualizerEngine::ResponseDb(const double* frequencies, double* out, int32_t count,
                                  int32_t channel) const {
  for (int32_t i = 0; i < count; ++i) {
    EqResponsePoint point(frequencies[i]);
    std::complex<double> h = 1.0;
    if (HighPassOn) point.MultiplySections(h, HighPassSections, HighPassCount);
    if (LowPassOn) point.MultiplySections(h, LowPassSections, LowPassCount);
    if (BandsEnabled) {
      for (int32_t b = 0; b < InstanceCount(); ++b)
        point.MultiplyInstance(h, EqInstanceResponse::Of(Instances[b]), channel);
    }
    out[i] = EqLevelDb(h);
  }
}

void ZEqualizerEngine::RefreshDisplay() {
  if (GraphDirty) {
    GraphDirty = false;
    if (GraphView != nullptr) GraphView->Invalidate();
  }
  if (DynamicsView != nullptr) {
    if (LevelDisplay != nullptr) LevelDisplay->Refresh();
    if (GainDisplay != nullptr) GainDisplay->Refresh();
    DynamicsView->Invalidate();
  }
}
