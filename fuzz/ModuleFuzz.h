#pragma once
// One module on its own for the state fuzzers: set up at 48 kHz stereo for blocks of
// kFuzzModuleBlock samples, storing and loading through the store lock as a rack does.

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "platform/ipp/IppFFTPlanner.h"
#include "plugin/base/ZPluginCreationContext.h"
#include "values/ZValue.h"

constexpr int32_t kFuzzModuleBlock = 256;

// Measured FFT plans would spend the first input's time limit planning; estimated ones are made
// at once and are the same on every run. A base, so that it comes before the module's own FFTs.
struct FuzzEstimatedPlanning {
  FuzzEstimatedPlanning() { ipp::FFTSetPlanning(ipp::FFTPlanning::Estimated); }
};

template <class Module>
struct FuzzModule : FuzzEstimatedPlanning {
  FuzzModule() {
    module.Initialize();
    module.SetSampleRate(48000.0);
    module.HostMaxBlockSize = kFuzzModuleBlock;
    module.SetChannelCount(2);
    module.Setup();
    Store(initial, true);
  }
  ~FuzzModule() { module.Uninitialize(); }
  FuzzModule(const FuzzModule&) = delete;
  FuzzModule& operator=(const FuzzModule&) = delete;

  // notify false: a load without the after-load notifications, whose second set-up would only
  // repeat the load's own (the harness's restores).
  void Store(ZXMLItem& document, bool storing, bool notify = true) {
    ZStoreContext context{static_cast<uint8_t>(storing ? ZStoreContext::kStoring : 0), &document};
    module.StoreLock(context, true, notify);
  }

  // Loads outside bytes as the module's state, normally or with a ZException, never changing the
  // document; a refused load must leave the module storing what it stored before. True when the
  // load went through.
  bool Load(ZXMLItem& document) {
    ZXMLItem before(ZString("Module"));
    Store(before, true);
    if (LoadLeavesDocument(document, [this](ZXMLItem& d) { Store(d, false); })) return true;
    ZXMLItem after(ZString("Module"));
    Store(after, true);
    FuzzRequire(SameZBX(before, after));
    return false;
  }

  // One block of sines on the main and side-chain inputs, at a level gates let through; every
  // output sample must be finite.
  void RequireFiniteBlock() {
    std::vector<float> channels[4];
    float* inputs[4];
    for (int c = 0; c < 4; ++c) {
      channels[c].assign(kFuzzModuleBlock, 0.0f);
      for (int32_t i = 0; i < kFuzzModuleBlock; ++i)
        channels[c][static_cast<size_t>(i)] = 0.25f * std::sin(0.05f * float(i + 7 * c));
      inputs[c] = channels[c].data();
    }
    std::vector<float> out[2] = {std::vector<float>(kFuzzModuleBlock),
                                 std::vector<float>(kFuzzModuleBlock)};
    float* outputs[2] = {out[0].data(), out[1].data()};
    module.ProcessBasicPlugin(inputs, outputs, kFuzzModuleBlock);
    for (const std::vector<float>& channel : out)
      for (const float sample : channel) FuzzRequire(std::isfinite(sample));
  }

  // Back to the state the module stored once set up, so that each input starts alike.
  void Restore() { Store(initial, false, false); }

  Module module{ZPluginCreationContext{nullptr, ZString("Fuzz"), ZString()}};
  ZXMLItem initial{ZString("Module")};
};

// The two modules of a module type that its state target loads into: made once per process and
// kept, as a host keeps its instance across restores, since setting a module up (FFT plans, an
// impulse) costs far more than a load. Each comes back restored to its first state.
template <class Module>
FuzzModule<Module>& KeptFuzzModule(int which) {
  static FuzzModule<Module>* modules[2] = {new FuzzModule<Module>, new FuzzModule<Module>};
  modules[which]->Restore();
  return *modules[which];
}

// The state the first kept module stores loads into the second, which stores the same bytes.
template <class Module>
void FuzzRequireStateRoundTrip(FuzzModule<Module>& first) {
  ZXMLItem stored(ZString("Module"));
  first.Store(stored, true);
  FuzzModule<Module>& second = KeptFuzzModule<Module>(1);
  second.Store(stored, false);
  ZXMLItem again(ZString("Module"));
  second.Store(again, true);
  FuzzRequire(SameZBX(stored, again));
}

// The whole body of a module state target: outside bytes load as the module's state (see
// FuzzModule::Load); a module that loaded processes a finite block and round-trips its state
// byte for byte.
template <class Module>
int FuzzModuleState(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  FuzzModule<Module>& first = KeptFuzzModule<Module>(0);
  if (!first.Load(document)) return 0;
  first.module.PrepareBlock();
  first.RequireFiniteBlock();
  FuzzRequireStateRoundTrip(first);
  return 0;
}
