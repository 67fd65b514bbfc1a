#pragma once
// One block straight through a module's ProcessBasicPlugin with buffers the test owns, at the
// channel count the test asks for: the module's own processing without the container's.

#include <cstdint>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"

namespace moduletest {

using Channels = std::vector<std::vector<float>>;

// Each channel of in holds the same sample count; outputs are fresh buffers of that length.
// Input pointer k is in[k] (so a side-chain or further inputs follow at the caller's stride).
inline Channels ProcessDirect(ZAudioPlugin& module, Channels in, int32_t outputChannels) {
  const size_t length = in.empty() ? 0 : in[0].size();
  Channels out(static_cast<size_t>(outputChannels), std::vector<float>(length));
  std::vector<float*> inPointers, outPointers;
  for (auto& channel : in) inPointers.push_back(channel.data());
  for (auto& channel : out) outPointers.push_back(channel.data());
  module.ProcessBasicPlugin(inPointers.data(), outPointers.data(), static_cast<int32_t>(length));
  return out;
}

// Sets a number parameter as the user would, with no ramp pending.
template <class P>
void SetStill(P& parameter, double value) {
  parameter.GetValue().Set(value);
  parameter.ApplyNow();
}

// Moves a number parameter's processing value; the next block ramps from where it was.
template <class P>
void Move(P& parameter, double value) {
  parameter.GetValue().Set(value);
  parameter.SetProcessing(value);
}

}  // namespace moduletest
