#pragma once
// A modulation for tests: adds a fixed amount (per sample, plus slope times the sample's index
// counted over every call) and then wraps or clamps, as the modulation settings do.

#include <algorithm>
#include <cmath>
#include <memory>

#include "plugin/parameters/ZParameter.h"

class ZFixedModulation : public ZParameterModulation {
 public:
  void ModulateBlock(ZModulationContext*, float* values, int32_t count) override {
    for (int32_t i = 0; i < count; ++i, ++position) {
      double e = values[i] + amount + slope * position;
      e = wraps ? (e + 10.0) - std::floor(e + 10.0) : std::clamp(e, 0.0, 1.0);
      values[i] = static_cast<float>(e);
    }
  }
  void Store(const ZStoreContext&) override {}
  double GetBlockAmount(ZModulationContext*, int32_t) override { return amount; }
  bool IsFrequencyMode() const override { return frequency; }
  bool WrapsAround() const override { return wraps; }

  // Gives parameter its modulation settings: a ZFixedModulation.
  static ZFixedModulation* Attach(ZSimpleParameter& parameter) {
    SetParameterModulationFactory(&Make);
    parameter.GetModulation(nullptr);
    SetParameterModulationFactory(nullptr);
    return static_cast<ZFixedModulation*>(parameter.GetModulationObject());
  }
  static std::unique_ptr<ZParameterModulation> Make(ZModulationContext*, ZSimpleParameter&,
                                                    ZParameterOwner*) {
    return std::make_unique<ZFixedModulation>();
  }

  double amount = 0.0;
  double slope = 0.0;
  bool frequency = false;
  bool wraps = false;
  int32_t position = 0;
};
