#pragma once
// The per-parameter modulation settings as the parameter family sees them: created on demand by
// ZSimpleParameter::GetModulation through a factory that the modulation subsystem installs at
// start-up, owned by the parameter, asked to modulate a block and to store itself.

#include <cstdint>
#include <memory>

#include "values/ZValue.h"

class ZModulationContext;
class ZParameterOwner;
class ZSimpleParameter;

class ZParameterModulation {
 public:
  virtual ~ZParameterModulation() = default;

  // Adds the modulation to a block of normalized positions, then wraps them into [0, 1) or
  // clamps them to [0, 1]. [audio thread]
  virtual void ModulateBlock(ZModulationContext* context, float* values, int32_t count) = 0;
  // The same for a block of doubles; the base goes through ModulateBlock in float pieces.
  virtual void AddToRamp(ZModulationContext* context, double* values, int32_t count);
  // The amount this block adds to a normalized position; 0 while the modulation is off or has
  // no depth. [audio thread]
  virtual double GetBlockAmount(ZModulationContext* /*context*/, int32_t /*count*/) { return 0.0; }
  // The position is read on the logarithmic 20 Hz to 20 kHz scale and moved by 10 kHz per unit.
  virtual bool IsFrequencyMode() const { return false; }
  // Positions wrap around into [0, 1) instead of being clamped.
  virtual bool WrapsAround() const { return false; }
  // Stores or loads the settings on the context's item.
  virtual void Store(const ZStoreContext& context) = 0;
};

using ZParameterModulationFactory = std::unique_ptr<ZParameterModulation> (*)(
    ZModulationContext* context, ZSimpleParameter& parameter, ZParameterOwner* owner);

// Installed once at start-up; without a factory parameters carry no modulation settings.
void SetParameterModulationFactory(ZParameterModulationFactory factory) noexcept;
ZParameterModulationFactory GetParameterModulationFactory() noexcept;
