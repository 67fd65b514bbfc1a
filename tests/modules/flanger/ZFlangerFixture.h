#pragma once
// A flanger on its own, set up for a rate and channel count.

#include <cstdint>
#include <vector>

#include "modules/flanger/ZFlanger.h"
#include "tests/modules/ZModuleUnit.h"

namespace flangertest {

using Channels = std::vector<std::vector<float>>;

struct FlangerUnit : moduletest::ModuleUnit<ZFlanger> {
  explicit FlangerUnit(int32_t channels, bool sinc = false, double rate = 48000.0,
                       uint8_t productOptions = 0)
      : ModuleUnit("ZFlanger", channels, sinc, rate, productOptions) {}
};

}  // namespace flangertest
