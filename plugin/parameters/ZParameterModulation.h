#pragma once
// The per-parameter modulation settings as the parameter family sees them: created on demand by
// ZSimpleParameter::GetModulation through a factory that the modulation subsystem installs at
// start-up, owned by the parameter, asked to modulate a block and to store itself.

#include <cstdint>
#include <memory>

#include "plugin/parameters/ZValue.h"

class ZModulationContext;
class ZParameterOwner;
class ZSimpleParameter;

class ZParameterModulation {
 public:
  virtual ~ZParameterModulation() = default;

  // Adds the modulation to a block of normalized positions. [audio thread]
  virtual void ModulateBlock(ZModulationContext* context, float* values, int32_t count) = 0;
  // Stores or loads the settings on the context's item.
  virtual void Store(const ZStoreContext& context) = 0;
};

using ZParameterModulationFactory = std::unique_ptr<ZParameterModulation> (*)(
    ZModulationContext* context, ZSimpleParameter& parameter, ZParameterOwner* owner);

// Installed once at start-up; without a factory parameters carry no modulation settings.
void SetParameterModulationFactory(ZParameterModulationFactory factory) noexcept;
ZParameterModulationFactory GetParameterModulationFactory() noexcept;
