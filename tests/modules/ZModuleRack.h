#pragma once
// A one-module rack for the module tests: a modular container with the module's type
// registered, set up for 48 kHz stereo, the module on line 0, and helpers that run signals
// through it, find its latency with an impulse and round-trip its stored state.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "plugin/containers/ZAudioPluginMB.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace moduletest {

using Stereo = std::vector<std::vector<float>>;

// One module type of a table of cases: the name it is registered under, its factory and its
// input buses (2 with a side-chain).
struct ModuleCase {
  const char* type;
  ZModuleFactory factory;
  int32_t inputs;
};

class ModuleRack {
 public:
  // inputs: the module type's input buses (2 with a side-chain).
  ModuleRack(const char* typeName, ZModuleFactory factory, int32_t maxBlock = 512,
             int32_t inputs = 1)
      : maxBlock_(maxBlock), inputs_(inputs) {
    const ZModuleTypeEntry& type = container.AddModuleType(
        std::make_unique<ZModuleTypeEntry>(ZString::FromCString(typeName), ZString(), ZString(),
                                           ZString("Test"), factory, inputs, 1, false));
    container.Initialize();
    container.SetSampleRate(48000.0);
    container.HostMaxBlockSize = maxBlock;
    container.SetChannelCount(2);
    container.Setup();
    record = &container.CreateModule({0, 0}, type);
    module = &record->GetModule();
    container.RebuildRoutingLocked();
  }
  ~ModuleRack() { container.Uninitialize(); }

  // From now on the rack renders as a host's offline render does: a redesign that a change asks
  // for is in force in the next block whatever the clock does.
  void RenderOffline() {
    container.SetRunFlags(
        static_cast<uint8_t>(container.GetRunFlags() | ZAudioPluginBase::kRunOffline));
    container.RebuildRoutingLocked();
  }
  ModuleRack(const ModuleRack&) = delete;
  ModuleRack& operator=(const ModuleRack&) = delete;

  // A plain gain module on line 1 of the module's stage, mixed with it: the stage's delay keeps
  // its line aligned with the module's.
  ZAudioPluginModular::Processor& AddBeside() {
    const ZModuleTypeEntry& gain = container.AddModuleType(containertest::GainType());
    ZAudioPluginModular::Processor& beside = container.CreateModule({1, 0}, gain);
    container.RebuildRoutingLocked();
    return beside;
  }

  // Runs the two channels through the rack in blocks of block samples.
  Stereo Run(const Stereo& input, int32_t block = 512) {
    const size_t length = input[0].size();
    Stereo output(2, std::vector<float>(length));
    std::vector<float> in[2], out[2];
    for (size_t start = 0; start < length; start += static_cast<size_t>(block)) {
      const size_t n = std::min(length - start, static_cast<size_t>(block));
      float* inPointers[2];
      float* outPointers[2];
      for (int c = 0; c < 2; ++c) {
        in[c].assign(input[c].begin() + static_cast<std::ptrdiff_t>(start),
                     input[c].begin() + static_cast<std::ptrdiff_t>(start + n));
        out[c].assign(n, 0.0f);
        inPointers[c] = in[c].data();
        outPointers[c] = out[c].data();
      }
      container.ProcessBlock(inPointers, outPointers, static_cast<int32_t>(n), ZTransportInfo());
      for (int c = 0; c < 2; ++c)
        std::copy(out[c].begin(), out[c].end(),
                  output[c].begin() + static_cast<std::ptrdiff_t>(start));
    }
    return output;
  }

  // The position of the largest output sample after an impulse at 0 on both channels.
  int32_t MeasuredLatency(int32_t length = 4096) {
    Stereo impulse(2, std::vector<float>(static_cast<size_t>(length)));
    impulse[0][0] = impulse[1][0] = 1.0f;
    const Stereo out = Run(impulse, maxBlock_);
    size_t best = 0;
    for (size_t i = 0; i < out[0].size(); ++i)
      if (std::fabs(out[0][i]) > std::fabs(out[0][best])) best = i;
    return static_cast<int32_t>(best);
  }

  // The module's stored state, as document text.
  std::string StoredState() {
    ZXMLItem item(ZString("Module"));
    storetest::StoreInto(*module, item);
    return storetest::ToText(item);
  }
  // Stores this module, loads the state into a fresh rack's module, and returns both texts.
  std::pair<std::string, std::string> RoundTrip(const char* typeName, ZModuleFactory factory) {
    ZXMLItem item(ZString("Module"));
    storetest::StoreInto(*module, item);
    ModuleRack other(typeName, factory, maxBlock_, inputs_);
    storetest::LoadFrom(*other.module, item);
    return {storetest::ToText(item), other.StoredState()};
  }

  ZAudioPluginModular container{containertest::Context("Rack")};
  ZAudioPluginModular::Processor* record = nullptr;
  ZAudioPlugin* module = nullptr;

 private:
  int32_t maxBlock_;
  int32_t inputs_;
};

// Uniform noise in [-amplitude, amplitude] on both channels, from a fixed seed.
inline Stereo Noise(size_t length, float amplitude, uint32_t seed = 1234) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
  Stereo signal(2, std::vector<float>(length));
  for (auto& channel : signal)
    for (float& sample : channel) sample = uniform(generator);
  return signal;
}

// One signal on both channels of a module outside any rack (and on its side-chain bus), straight
// through ProcessBasicPlugin in blocks of 512; the left output, checked equal to the right one.
inline std::vector<float> RunDirect(ZAudioPlugin& module, const std::vector<float>& input) {
  std::vector<float> left(input.size()), right(input.size());
  std::vector<float> in0(input), in1(input);
  for (size_t start = 0; start < input.size(); start += 512) {
    const auto n = static_cast<int32_t>(std::min<size_t>(512, input.size() - start));
    float* inputs[4] = {in0.data() + start, in1.data() + start, in0.data() + start,
                        in1.data() + start};
    float* outputs[2] = {left.data() + start, right.data() + start};
    module.ProcessBasicPlugin(inputs, outputs, n);
  }
  EXPECT_EQ(left, right);
  return left;
}

// Counts the latency-changed announcements of a module from construction on.
class LatencyAnnouncements : public ZEventLinks {
 public:
  explicit LatencyAnnouncements(ZAudioPlugin& module) {
    module.LatencyChanged.AddListener(this, &LatencyAnnouncements::On);
  }
  int Count() const { return count_; }

 private:
  void On(ZPluginEvent* /*event*/) { ++count_; }
  int count_ = 0;
};

// For a multiband module on the rack: with the parallel split (no delay) and the linear-phase
// one (the bank's delay), an impulse arrives at the latency the module reports.
inline void ExpectSplitLatenciesMeasured(ModuleRack& rack, ZAudioPluginMB& mb) {
  for (const int32_t type : {ZAudioPluginMB::kParallel, ZAudioPluginMB::kLinearPhase}) {
    SCOPED_TRACE(type);
    mb.CrossoverTypeParameter.GetValue().SetIndex(type);
    mb.ReInitializeCrossover(true);
    rack.Run(Stereo(2, std::vector<float>(512)));
    EXPECT_EQ(rack.MeasuredLatency(16384), mb.GetLatency());
  }
}

inline float Peak(const Stereo& signal, size_t from = 0) {
  float peak = 0.0f;
  for (const auto& channel : signal)
    for (size_t i = from; i < channel.size(); ++i) peak = std::max(peak, std::fabs(channel[i]));
  return peak;
}

// Checks that the module registered names in this order, from the first of them on; returns
// the index of the first (the parameter count when the run does not fit).
template <size_t N>
size_t ExpectParameterOrder(ZAudioPlugin& module, const char* const (&names)[N]) {
  const auto& parameters = module.GetRegisteredParameters();
  size_t first = 0;
  while (first < parameters.size() && parameters[first]->GetDisplayName().ToUtf8() != names[0])
    ++first;
  if (first + N > parameters.size()) {
    ADD_FAILURE() << "the parameters from " << names[0] << " on do not fit";
    return parameters.size();
  }
  for (size_t i = 0; i < N; ++i)
    EXPECT_EQ(parameters[first + i]->GetDisplayName().ToUtf8(), names[i]) << i;
  return first;
}

}  // namespace moduletest
