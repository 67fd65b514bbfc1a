#pragma once
// A chorus on its own, set up for a rate and channel count, with functions that put a parameter's
// value and processing copy at a number without a ramp.

#include <cstdint>
#include <vector>

#include "modules/chorus/ZChorus.h"
#include "tests/modules/ZModuleUnit.h"

namespace chorustest {

struct ChorusUnit : moduletest::ModuleUnit<ZChorus> {
  explicit ChorusUnit(int32_t channels, bool sinc = false, double rate = 48000.0,
                      uint8_t productOptions = 0)
      : ModuleUnit("ZChorus", channels, sinc, rate, productOptions) {}

  void Set(ZIntParameter& parameter, int32_t value) { parameter.GetValue().Set(value); }
  void Set(ZSwitchParameter& parameter, int32_t index) { parameter.GetValue().SetIndex(index); }
};

}  // namespace chorustest
