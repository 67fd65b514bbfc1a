#pragma once
// Drives every parameter a module registered through its whole range while noise runs through
// the rack: each parameter alone at both ends and between, then all of them moving at random
// between short blocks. Every output sample must be finite. A failure names the parameter and
// the knob position that broke it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/modules/ZModuleRack.h"

namespace moduletest {

// The first sample that is not finite, or -1.
inline int64_t FirstNonFinite(const Stereo& signal) {
  for (const auto& channel : signal)
    for (size_t i = 0; i < channel.size(); ++i)
      if (!std::isfinite(channel[i])) return static_cast<int64_t>(i);
  return -1;
}

// As a host sets it: the value, then the change (processing copy, listeners, re-setup mark).
inline void SetKnob(ZParameter& parameter, double normalized) {
  if (parameter.SetNormalized(normalized)) parameter.Changed(normalized);
}

// Every parameter of the module at a knob position drawn from seed: the same settings for the
// same seed in every rack.
inline void DrawSettings(ZAudioPlugin& module, uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> knob(0.0, 1.0);
  for (ZParameter* parameter : module.GetRegisteredParameters())
    SetKnob(*parameter, knob(generator));
}

inline std::string SweepLabel(const ZParameter& parameter) {
  return parameter.GetKey().ToUtf8() + " (" + parameter.GetDisplayName().ToUtf8() + ")";
}

// seed drives the random phase; blocks of 1 and of odd lengths are part of it. The parameters
// are those given (for example proxies that only the host list holds).
inline void SweepParameters(ModuleRack& rack, const std::vector<ZParameter*>& parameters,
                            uint32_t seed = 54) {
  SCOPED_TRACE("sweep seed " + std::to_string(seed));
  const Stereo noise = Noise(1024, 0.7f, seed);
  ASSERT_FALSE(parameters.empty());

  static constexpr double kPositions[] = {0.0, 1.0, 0.5, 0.001, 0.999, 0.25, 0.75};
  for (ZParameter* parameter : parameters) {
    const double start = parameter->GetNormalized();
    for (const double position : kPositions) {
      SetKnob(*parameter, position);
      const Stereo out = rack.Run(noise, 256);
      const int64_t bad = FirstNonFinite(out);
      if (bad >= 0) {
        ADD_FAILURE() << SweepLabel(*parameter) << " at " << position << ": sample " << bad
                      << " is not finite";
        return;
      }
    }
    SetKnob(*parameter, start);
  }

  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> knob(0.0, 1.0);
  std::uniform_int_distribution<size_t> which(0, parameters.size() - 1);
  static constexpr int32_t kBlocks[] = {1, 17, 64, 256, 511};
  for (int round = 0; round < 200; ++round) {
    ZParameter& parameter = *parameters[which(generator)];
    const double position = round % 5 == 0 ? double(round / 5 % 2) : knob(generator);
    SetKnob(parameter, position);
    const Stereo block = Noise(static_cast<size_t>(kBlocks[round % 5]), 0.7f, seed + 1 + round);
    const int64_t bad = FirstNonFinite(rack.Run(block, kBlocks[round % 5]));
    if (bad >= 0) {
      ADD_FAILURE() << "round " << round << ", " << SweepLabel(parameter) << " moved to "
                    << position << ": sample " << bad << " is not finite";
      return;
    }
  }
}

// Every parameter the module registered.
inline void SweepParameters(ModuleRack& rack, uint32_t seed = 54) {
  SweepParameters(rack, rack.module->GetRegisteredParameters(), seed);
}

}  // namespace moduletest
