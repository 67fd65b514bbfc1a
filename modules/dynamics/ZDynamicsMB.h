#pragma once
// ZDynamicsMB: the multiband dynamics module, six ZDynamics bands in a multiband container.
// Beyond the container it only decides how much of a positive "Temporary gain" its output
// reverses: the gain a band's compression already takes off is not given back twice.

#include <cstdint>
#include <memory>

#include "modules/dynamics/ZMultiBandModule.h"

class ZDynamics;

class ZDynamicsMB : public ZMultiBandModule {
 public:
  explicit ZDynamicsMB(const ZPluginCreationContext& context);
  ~ZDynamicsMB() override;

  // The registry's factory ("DynamicsMB"); the instance keeps its own modulation.
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  // The container's update, then the temp-gain reversal factor.
  void UpdateModulatorBlockSize(int32_t count) override;
  // F = 1 / max(S / n, 1) over the n bands in use whose "Processor 1" is on, S the sum of their
  // raw "Ratio" values; 1 without such a band or with a negative "Temporary gain".
  double ComputeReversalFactor() const;

  ZDynamics& Band(int32_t index) const;
};
