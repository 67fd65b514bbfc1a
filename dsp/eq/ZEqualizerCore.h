#pragma once
// ZEqualizerCore: the equaliser engine's run-time band set: the band instances built from the
// band records, a detector per instance and the kept dynamic gains. A band update starts with
// BeginBandInstances, hands every enabled band record to AddBandInstances and ends with
// EndBandInstances; instance indices are dense across all bands of one update.
//
// The update runs under the engine's exclusive lock, on the audio thread before a block when an
// update is pending: an update allocates nothing while its instances fit the room that
// ReserveInstances made (CountBandInstances tells beforehand what a band needs).

#include <algorithm>
#include <cstdint>

#include "dsp/eq/ZEqBandLists.h"

class EqShape;

class ZEqualizerCore {
 public:
  // Most instances one band makes: its fundamental and 16 harmonics.
  static constexpr int32_t kMaxInstancesPerBand = 17;

  ZEqualizerCore() = default;
  ZEqualizerCore(const ZEqualizerCore&) = delete;
  ZEqualizerCore& operator=(const ZEqualizerCore&) = delete;
  virtual ~ZEqualizerCore() = default;

  // [not the audio thread] Constructs instances, detectors and gain rows until count of each
  // exist, and gives every instance chains with room for any design on the channel count.
  void ReserveInstances(int32_t count);
  // Instances an update can make without allocating.
  int32_t InstanceRoom() const noexcept {
    return std::min(Instances.Constructed(), Detectors.Constructed());
  }
  // [not the audio thread] Gives every instance, made and to be made, records for a gain shape
  // of points points.
  void ReserveGainShapes(int32_t points);
  // The most gain-shape points every instance can copy without allocating.
  int32_t GainShapeRoom() const noexcept { return gainShapeRoom_; }
  // The gain-shape points the band's instances copy at an update.
  static int32_t GainShapePoints(const EqShape& band);
  void BeginBandInstances() noexcept { usedInstances_ = usedDetectors_ = 0; }
  // Turns one band record into its run-time instances (or, while listening, its listening
  // instance). gainScale (> 0) multiplies every band gain. True when the band's design depends on
  // gain and its scaled dynamic gain is at least 1e-10 in magnitude.
  bool AddBandInstances(EqShape& band, float gainScale);
  // The instances AddBandInstances would make of the band, making none.
  int32_t CountBandInstances(EqShape& band, float gainScale);
  // The instances and detectors beyond those added leave use.
  void EndBandInstances() noexcept;
  int32_t InstanceCount() const noexcept { return usedInstances_; }

  // A gain in dB bent through the nonlinear gain curve (0 and ±24 dB stay) and scaled.
  double CurveGain(double gain, float gainScale) const noexcept;
  bool IsListening() const noexcept { return (AutoListenEnabled || WidthDrag) && ActiveBand >= 0; }

  double SampleRate = 44100.0;
  int32_t Channels = 2;
  // 2^(Shift/12) of the engine's shift, 1 without one.
  double ShiftRatio = 1.0;
  double NonlinearGainValue = 0.0;
  bool AutoListenEnabled = false;
  bool WidthDrag = false;
  int32_t ActiveBand = -1;
  // A block was processed since the last reset: InstanceGains holds current dynamic gains.
  bool Processed = false;
  ZEqBandList Instances;
  ZEqBandValueList InstanceGains;
  ZEqBandDetectorList Detectors;

 protected:
  // What the instances design into before swapping a design in (ZEqBand::Setup); reserved with
  // them.
  ZEqFilterChain DesignSpare;

  // The next instance slot, in use from now on.
  ZEqBand& NextInstance();

 private:
  // AddBandInstances, or with build false only its count; dynamic gets its result.
  int32_t MakeBandInstances(EqShape& band, float gainScale, bool build, bool& dynamic);

  int32_t usedInstances_ = 0;
  int32_t usedDetectors_ = 0;
  int32_t gainShapeRoom_ = 0;
};
