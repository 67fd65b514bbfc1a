#pragma once
// ZCabinetProcessor: the cabinet's click-free convolution, and the owner of everything its
// impulse is built from: the sixteen profile slots, the two work profiles, the resonator and
// widener records, the smoothers, and what the build leaves for the displays (the response and
// phase curves, the published impulse). The FFTs, the windows and the curve scratch exist only
// while a build runs: an instance spends nearly all its life between builds.
//
// Building (BuildEngines, on a pool worker or the set-up thread): the profile mix with its
// shaping, plus the resonator curves scaled by the profile's deviation, smoothed, flattened and
// pitch-shifted on the 8192-point log axis; moved to the bins of a 16384-point FFT, turned into a
// minimum-phase impulse at 48 kHz; the widener curves rotate the phases of a 65536-point
// spectrum; then normalised, trimmed, resampled to the host rate and matched in loudness.
//
// Threads: the profile slots and work profiles are guarded by the profile lock, which the mix
// (view and build), profile loads and presets take; a build mixes under it into its own copy.
// The display curves and the published impulse are written under their own locks. The audio
// thread takes none of them.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "dsp/blocks/ZSmoothingKernel.h"
#include "dsp/blocks/ZVariableSmoother.h"
#include "dsp/cabinet/ZCabinetProfileSet.h"
#include "dsp/convolution/ZConvolutionProcessor.h"
#include "io/audio/ZSampleBuffer.h"
#include "modules/cabinet/ZCabinetCurves.h"

class ZXMLItem;

// The parameter values one build or mix reads, taken at its start.
struct ZCabinetSettings {
  static constexpr int32_t kResonators = 4;
  static constexpr int32_t kWideners = 2;

  struct Block {
    bool enabled = false;
    bool stereo = false;
    double depth = 0.0;
    ZCabinetBlockValues values;
  };

  bool profileMixer = false;
  int32_t profile = 1;  // 1 .. 16
  std::array<double, ZCabinetProfileSet::kSlots> mix{};
  double profileSmoothing = 0.0;
  double tilt = 0.0;  // dB
  double smoothing = 0.0;
  double flattening = 0.0;
  double pitch = 0.0;        // semitones
  double maxLatency = 0.01;  // seconds
  // Resonators 1 to 4, then wideners 1 and 2.
  std::array<Block, kResonators + kWideners> blocks{};
};

// Where the processor reads its settings: the cabinet module's parameters.
class ZCabinetSettingsSource {
 public:
  virtual ZCabinetSettings ReadCabinetSettings() const = 0;

 protected:
  ~ZCabinetSettingsSource() = default;
};

class ZCabinetProcessor final : public ZConvolutionProcessor {
 public:
  static constexpr int32_t kPoints = ZCabinetAxis::kPoints;
  static constexpr double kBuildRate = 48000.0;
  static constexpr int32_t kBuildLength = 65536;
  static constexpr int32_t kImpulseOffset = 32768;
  static constexpr int32_t kSpectrumSize = 16384;

  ZCabinetProcessor();
  ~ZCabinetProcessor() override;

  // [main thread] Set once, before the first set-up; the source outlives the processor.
  void SetSettingsSource(const ZCabinetSettingsSource* source) { source_ = source; }

  void BuildEngines(ZConvolutionChannelSet& set) override;

  // The work profile (tables 2 and 3 freshly shaped): with the mixer off the selected slot (a
  // default profile is created in an empty one), with it on the view or the build work profile.
  // The caller holds the profile lock while it uses the result.
  ZCabinetProfile& MixProfiles(bool forView, const ZCabinetSettings& settings);
  // Tables 2 and 3 from tables 0 and 1: Prof-smoothing, then Tilt on the magnitude.
  void PostProcessProfile(ZCabinetProfile& profile, const ZCabinetSettings& settings);

  // The "Profile" element: the slots, "MinSmoothness" and "SmoothnessEnv". A load reads the
  // slots aside, then waits for a running rebuild, so that no build reads a slot while the slots
  // are replaced; it returns one line per slot whose stream was refused (the slot kept its
  // profile).
  std::vector<ZString> StoreProfiles(const ZStoreContext& context);
  // Profile presets: the work profile of the view into or from a preset item. With the mixer on
  // the stored preset is the encoded mix. Loading with the mixer on fills the view work profile,
  // which the next mix replaces; a refused stream throws ZException and changes nothing.
  bool StorePreset(ZXMLItem& item);
  bool LoadPreset(ZXMLItem& item);

  std::mutex& GetProfileLock() { return profileLock_; }
  ZCabinetProfileSet& GetProfiles() { return profiles_; }

  // [any thread] Copies of what the last build left for the displays: per channel the response
  // in dB and the widener phase curve (in turns) on the log axis.
  bool CopyDisplayCurves(std::array<std::vector<float>, 2>& response,
                         std::array<std::vector<float>, 2>& phase);
  // [any thread] Copies the published impulse into out.
  void CopyPublishedImpulse(ZSampleBuffer& out);
  // [any thread] True once after each build that published an impulse.
  bool TakeImpulseDisplayRefresh() noexcept {
    return impulseDisplayRefresh_.exchange(0, std::memory_order_acq_rel) != 0;
  }

 private:
  // The transforms and scratch of one build (ZCabinetProcessor.cpp).
  struct BuildWork;

  void BuildChannel(int32_t channel, const ZCabinetSettings& settings, BuildWork& work);
  void AddResonators(int32_t channel, const ZCabinetSettings& settings, float* w,
                     BuildWork& work);
  void ShapeCurve(const ZCabinetSettings& settings, float* w, BuildWork& work);
  void MakeMinimumPhase(float* w, BuildWork& work);
  void Widen(int32_t channel, const ZCabinetSettings& settings, float* samples, BuildWork& work);
  // Spreads a log-axis curve over the first 8192 bins of the 16384-point grid; bins no point
  // reaches hold fill.
  void TransferToBins(const float* curve, float* bins, float fill);
  void FinishImpulse();
  void InitializeEngines(ZConvolutionChannelSet& set);

  const ZCabinetSettingsSource* source_ = nullptr;

  std::mutex profileLock_;
  ZCabinetProfileSet profiles_;
  ZCabinetProfile buildWork_;
  ZCabinetProfile viewWork_;
  // The build's private copy of the work profile's tables 2 and 3.
  std::vector<float> magnitude_;
  std::vector<float> deviation_;

  std::mutex displayLock_;
  std::array<std::vector<float>, 2> responseCurves_;
  std::array<std::vector<float>, 2> phaseCurves_;
  bool widenerCurvesValid_ = false;

  std::mutex impulseLock_;
  ZSampleBuffer buildBuffer_;
  ZSampleBuffer publishedImpulse_;
  std::atomic<uint8_t> impulseDisplayRefresh_{0};

  ZVariableSmoother smoother_;
  ZSmoothingKernel profileKernel_{1.0};

  // The minimum-phase conversions used last, by their bins: a set-up mostly rebuilds an impulse
  // built before (a load's after-load set-up, a recalled preset), two channels of two states.
  struct MinimumPhaseResult {
    std::vector<float> bins;     // kPoints
    std::vector<float> impulse;  // kSpectrumSize, empty until the conversion finished
    uint64_t used = 0;
  };
  std::array<MinimumPhaseResult, 4> minimumPhaseResults_;
  uint64_t minimumPhaseUses_ = 0;
};
