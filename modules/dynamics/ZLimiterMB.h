#pragma once
// ZLimiterMB: the multiband limiter, six ZLimiter bands in a multiband container with a
// limiter-context ZSaturator as its master stage ("Saturation"). Beyond the container it sets
// every band's threshold offset from the band count and a frequency tilt ("Slope"), so that the
// bands' limit levels fall (or rise) across the audio range in a fixed way; it compensates the
// summed level of the bands at the output or in the thresholds ("LimiterMode"); and it answers
// the output ceiling of its master stage.
//
// Threads: parameters are created and settings stored on the main thread. The offsets and the
// two compensation factors are recomputed on the audio thread, before each block's pieces; the
// bands read them in their re-setup, which runs on the same thread.

#include <cstdint>
#include <memory>

#include "modules/dynamics/ZMultiBandModule.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "values/ZChoiceValue.h"

class ZLimiter;

namespace detail {

struct ZLimiterModeNames {
  static constexpr const char* kNames[] = {"Manual", "Automatic output gain compensation",
                                           "Automatic threshold compensation"};
};

}  // namespace detail

// How the summed level of the bands is compensated; empty and unknown names read as "Manual".
class ZLimiterModeValue : public ZStaticChoiceValue<detail::ZLimiterModeNames> {
 public:
  static constexpr int32_t kManual = 0;
  static constexpr int32_t kOutputCompensation = 1;
  static constexpr int32_t kThresholdCompensation = 2;

  using ZStaticChoiceValue::ZStaticChoiceValue;
};

class ZLimiterMB : public ZMultiBandModule {
 public:
  // The base offset of every band in dB, by the number of bands (1 to 6).
  static constexpr double kBaseOffsets[] = {0.0, -3.0, -5.0, -6.0, -6.7, -7.2};

  explicit ZLimiterMB(const ZPluginCreationContext& context);
  ~ZLimiterMB() override;

  // The registry's factory ("LimiterMB"); the instance keeps its own modulation.
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  // The bands (each pointed at the threshold compensation factor), the master saturator, the
  // container's parameters, then "Slope".
  void CreateParameters() override;
  // The container's keys, then "LimiterSlope" and "LimiterMode".
  void Store(ZStoreContext& context) override;
  // "LimiterSlope" (the slope is kept apart from the parameters' store) and "LimiterMode" (a
  // value of its own, no parameter).
  void StoreModuleData(const ZStoreContext& context) override;
  // A stored "Threshold" is the master saturator's.
  bool ReplaceParameterName(ZString& name) override;
  // The master saturator's ceiling; -1 while the master stage is switched off.
  double GetOutputCeiling() const override;
  // [audio thread] The container's update, then the band offsets and the compensation factors;
  // every band is asked for a re-setup when any of them moved.
  void UpdateModulatorBlockSize(int32_t count) override;

  // The offset in dB of band i of n whose edges are lower and upper (log10 Hz), for a tilt of
  // slope dB across 20 Hz .. 20 kHz.
  static double BandOffset(int32_t n, double lower, double upper, double slope);

  ZLimiter& Band(int32_t index) const;

  // --- Members, in construction order ---
  // The factor every band's limit level is multiplied by.
  double ThresholdCompensation = 1.0;
  ZLimiterModeValue Mode;
  ZDecibelParameter Slope;
  // The number of limiter bands created and handled.
  int32_t LimiterBandCount = kModuleBandCount;

 private:
  // Appends the limiter bands missing up to count (a second parameter creation keeps the ones
  // there are).
  void CreateBands(int32_t count);
};
