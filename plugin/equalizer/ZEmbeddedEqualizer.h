#pragma once
// ZEmbeddedEqualizer: the equaliser sub-processor that the cabinet, the large compressor and the
// dynamic equaliser carry as a member: the engine with the parameters a module exposes for it
// (input and output gain, dry/wet, soft saturation, analog colouring, nonlinear gain, shift and
// the filter parameters), the per-band host parameters, the channel states and the saturators.
//
// Life: Attach (once, from the module's parameter creation), the module parameter creators, then
// Setup on every format change; before each block the module clears UpdatePending when set and
// calls Update; Process once per block; RefreshDisplay on the GUI timer; StoreGraphSettings from
// the module's own Store.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/eq/ZEqualizerEngine.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/equalizer/ZEqBandParameters.h"
#include "plugin/equalizer/ZEqModuleParameters.h"
#include "plugin/parameters/ZNumberParameters.h"

class ZAudioPlugin;
struct ZStoreContext;

class ZEmbeddedEqualizer : public ZEqualizerEngine {
 public:
  ZEmbeddedEqualizer();
  ~ZEmbeddedEqualizer() override;

  // Binds the equaliser to its module's plug-in with bandCount bands (at most kMaxBands; more
  // throw ZException): creates the band records and their host parameters.
  void Attach(ZAudioPlugin* host, int32_t bandCount);
  // Creates or deletes band records to match the band count, giving all of them their defaults
  // when reset or when the count changed; then takes the applied copies and binds the band
  // parameters.
  void EnsureBands(bool reset);
  void BindBandParameters();

  // [set-up] Rate and channel count: the channel states are made and reset, and the bands built
  // so that the detectors in use find their windows' room.
  virtual void Setup(int32_t channels, double sampleRate);
  // [audio thread] Rebuilds the run-time bands from the parameters and band records; when the
  // lock is held elsewhere it keeps the last build and leaves UpdatePending set. An update that
  // needs more band instances than were made keeps the last build, and a detector whose windows
  // lack room keeps their lengths, until the update is repeated off the audio thread (the host's
  // deferred growth).
  virtual void Update();
  // [audio thread] One block: input gain, cascades and bands, soft saturation, output gain.
  // external: the caller's own channel states (null: States). in, side and out may be the same.
  void Process(float* const* in, float* const* side, float* const* out, int32_t n,
               int32_t channels, ZEqChannelStateList* external);
  // Stores the band records and filter settings into the context's element, or loads them. A
  // load reads everything aside and takes it over only when the whole element was read.
  void StoreGraphSettings(const ZStoreContext& context);

  int32_t ConfiguredBandCount() const noexcept { return bandCount_; }
  // [set-up] What the detectors in use would add to the windows' storage at sampleRate (Hz).
  int64_t DetectorGrowthAt(double sampleRate);
  // [not the audio thread] Runs a growth that a block asked for, now.
  void RunPendingGrowth() {
    if (growth_ != nullptr) growth_->RunPending();
  }

  ZDecibelParameter InputGain;
  ZDecibelParameter OutputGain;
  ZNumberParameter DryWet;
  ZNumberParameter SoftSaturation;
  ZNumberParameter Analog;
  ZNumberParameter NonlinearGain;
  ZSignedParameter Shift;
  double PreviousSaturation = 0.0;
  // Appended to every key the creators build.
  ZString ParameterSuffix;
  ZAudioPlugin* Host = nullptr;
  double DryWetScale = 1.0;
  // Counts updates: owners of external channel-state lists re-attach them when it moved.
  std::atomic<int32_t> Revision{0};
  ZEqChannelStateList States;
  ZWaveshaper Saturator;
  ZWaveshaper ExternalSaturator;
  ZEqBandParameterGroup BandParameters;
  std::unique_ptr<EqHighPassFrequencyParameter> HighPassFrequency;
  std::unique_ptr<EqLowPassFrequencyParameter> LowPassFrequency;
  std::unique_ptr<ZSwitchParameter> HighPassType;
  std::unique_ptr<EqLowPassTypeParameter> LowPassType;

 protected:
  bool MayAllocate() const override;
  // The detectors' growth within the host's memory budget, beside what was admitted since the
  // last claim.
  bool AdmitDetectorGrowth(int64_t bytes) override;
  void DetectorGrowthRefused(int32_t instance, bool delay, double keptSeconds) override;
  // The band members' writes that found the lock busy.
  void BeforeBandsBuilt() override;

 private:
  // The engine's Lock: the host's parameter-list lock.
  void BindLock();
  // Which of the seven parameters a creator has named, read at set-up (so that the audio
  // thread never builds a key text).
  enum Named : uint32_t {
    kInputGain = 1,
    kOutputGain = 2,
    kDryWet = 4,
    kSoftSaturation = 8,
    kAnalog = 16,
    kNonlinearGain = 32,
    kShift = 64,
  };
  void RefreshNamed();
  // [not the audio thread] The update repeated under the host's processing lock, so that the
  // band instances and detector windows grow; false when the lock is busy.
  bool GrowRoom();
  bool IsNamed(Named which) const noexcept { return (named_ & which) != 0; }
  // The bytes the channel states' detector windows and delays hold.
  int64_t DetectorBytes();
  // [not the audio thread] Tells the load report and the log of the bands whose detector room
  // the budget refused in the last attach, each once while it stays refused.
  void ReportRefusedRoom();
  void Saturate(float* const* out, int32_t n, int32_t channels, ZEqChannelStateList* external);
  void StoreBands(const ZStoreContext& context);
  void LoadGraphSettings(const ZStoreContext& context);
  // The defaults of count fresh band records.
  static void GiveDefaults(std::vector<std::unique_ptr<EqShape>>& bands);

  int32_t bandCount_ = 0;
  uint32_t named_ = 0;
  // The detectors' storage, claimed of the host's memory budget.
  ZMemoryBudgetShare detectorShare_;
  // What the budget admitted for the detectors since the storage was last claimed.
  int64_t admittedGrowth_ = 0;
  // A band's detector room refused: its windows (the RMS length) or its delay, the bit of the
  // band in each mask, and the time each keeps. Those refused by the last attach, and those
  // already told.
  struct RefusedRoom {
    uint32_t windows = 0;
    uint32_t delays = 0;
  };
  RefusedRoom refused_;
  RefusedRoom told_;
  std::array<double, kMaxBands> keptWindows_{};
  std::array<double, kMaxBands> keptDelays_{};
  // Made with the host, last so that it stops before the members it reads go.
  std::unique_ptr<ZDeferredRedesign> growth_;
};
