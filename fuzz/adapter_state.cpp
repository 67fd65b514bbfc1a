// Hands a block of outside bytes to the product through an adapter's state entry, as a host
// restoring a project does: the first byte picks the VST3 component's setState, a VST2 chunk
// (bank or program) or an AAX state chunk, the rest is the state. Every block must be taken or
// refused without an exception, and a refused one must leave the product storing what it stored
// before. The product behind each adapter is made once, as a host keeps its instance across
// restores (making it costs far more than a load), and brought back to its first state before
// each input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/ProductFuzz.h"
#include "hosts/aax/ZAudioPluginAAXAdapter.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "platform/aax/AaxController.h"
#include "platform/vst3/Vst3MemoryStream.h"

namespace {

platform::vst2::VstIntPtr SilentHost(platform::vst2::AEffect*, platform::vst2::VstInt32,
                                     platform::vst2::VstInt32, platform::vst2::VstIntPtr, void*,
                                     float) {
  return 0;
}

struct Adapters {
  Adapters() {
    vst3 = new ZAudioPluginVST3Adapter(MakeFuzzProduct());
    vst3->initialize(nullptr);
    vst2 = new ZAudioPluginVSTAdapter(&SilentHost, MakeFuzzProduct(), 0x4C646674);
    aax = std::make_unique<ZAudioPluginAAXAdapter>(MakeFuzzProduct());
    aax->Initialize({&controller, nullptr, nullptr});
  }
  // Never destroyed: the process ends with them, as a host's instances may.
  ZAudioPluginVST3Adapter* vst3;
  ZAudioPluginVSTAdapter* vst2;
  platform::aax::Controller controller;
  std::unique_ptr<ZAudioPluginAAXAdapter> aax;
};

Adapters& Instances() {
  static Adapters* adapters = new Adapters;
  return *adapters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Adapters& adapters = Instances();
  std::vector<uint8_t> state(data + 1, data + size);
  const auto length = static_cast<int32_t>(state.size());
  bool taken = false;
  static FuzzRestorePoint restores[3] = {FuzzRestorePoint(*adapters.vst3),
                                         FuzzRestorePoint(*adapters.vst2),
                                         FuzzRestorePoint(*adapters.aax)};
  FuzzRestorePoint& restore = restores[data[0] % 4 == 0 ? 0 : data[0] % 4 == 3 ? 2 : 1];
  restore.Restore();
  switch (data[0] % 4) {
    case 0: {
      auto stream = platform::vst3::InterfacePtr<platform::vst3::MemoryStream>::Adopt(
          new platform::vst3::MemoryStream(std::vector<char>(state.begin(), state.end())));
      taken = adapters.vst3->setState(stream.get()) == platform::vst3::kResultOk;
      break;
    }
    case 1:
    case 2:
      taken = adapters.vst2->setChunk(state.data(), length, data[0] % 4 == 2) != 0;
      break;
    default: {
      std::vector<char> buffer(sizeof(platform::aax::AAX_SPlugInChunk) + state.size());
      auto* chunk = reinterpret_cast<platform::aax::AAX_SPlugInChunk*>(buffer.data());
      chunk->fSize = length;
      if (length > 0) std::memcpy(chunk->fData, state.data(), state.size());
      taken = adapters.aax->SetChunk(ZAudioPluginAAXAdapter::kStateChunkID, chunk) ==
              platform::aax::AAX_SUCCESS;
      break;
    }
  }
  restore.After(taken, state.data(), state.size());
  return 0;
}
