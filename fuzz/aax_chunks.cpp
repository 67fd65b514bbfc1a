// Hands a block of outside bytes to an AAX instance as one of its chunks: the first byte picks
// the parameter chunk (even) or the state chunk (odd), the rest is the chunk's data. Every block
// must be taken or refused without an exception, and a refused block must leave the values
// alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hosts/aax/ZAudioPluginAAXAdapter.h"
#include "platform/WarningBox.h"
#include "platform/aax/AaxController.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

class FuzzPlugin : public ZAudioPlugin {
 public:
  FuzzPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Fuzz"), ZString()}) {
    ZParameter::SetupSimple(gain, this, ZString("Gain"), ZString("Gain"), ZString());
  }
  ZNumberParameter gain{ZValueRef<double>::Own(0.25), 0.0, 1.0};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  platform::SetWarningBoxPresenter([](const std::string&) {});
  platform::aax::Controller controller;
  auto owned = std::make_unique<FuzzPlugin>();
  FuzzPlugin* plugin = owned.get();
  ZAudioPluginAAXAdapter adapter(std::move(owned));
  adapter.Initialize({&controller, nullptr, nullptr});

  const platform::aax::AAX_CTypeID id = (data[0] & 1) != 0
                                            ? ZAudioPluginAAXAdapter::kStateChunkID
                                            : platform::aax::kParameterChunkID;
  std::vector<char> buffer(sizeof(platform::aax::AAX_SPlugInChunk) + size);
  auto* chunk = reinterpret_cast<platform::aax::AAX_SPlugInChunk*>(buffer.data());
  chunk->fSize = static_cast<int32_t>(size - 1);
  std::memcpy(chunk->fData, data + 1, size - 1);

  const double gain = plugin->gain.GetNormalized();
  const double bypass =
      adapter.Parameters().GetParameterByID(platform::aax::MasterBypassID)->GetNormalizedValue();
  if (adapter.SetChunk(id, chunk) != platform::aax::AAX_SUCCESS &&
      (plugin->gain.GetNormalized() != gain ||
       adapter.Parameters().GetParameterByID(platform::aax::MasterBypassID)
               ->GetNormalizedValue() != bypass)) {
    std::abort();
  }
  return 0;
}
