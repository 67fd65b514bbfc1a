// Loads a block of outside bytes as a host state into a small plug-in: every block must end in
// true or false, never in an exception, and a refused block must leave the settings alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "platform/WarningBox.h"

namespace {

class FuzzPlugin : public ZAudioPluginBase {
 public:
  FuzzPlugin() : ZAudioPluginBase({nullptr, "Fuzz Plugin", "Tools"}) {
    ZParameter::SetupSimple(gain, this, "Gain", {}, {});
    ZParameter::SetupSimple(mix, this, "Mix", {}, {});
  }
  ZNumberParameter gain{ZValueRef<double>::Own(0.25), 0.0, 1.0};
  ZNumberParameter mix{ZValueRef<double>::Own(0.75), 0.0, 1.0};
};

class FuzzHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::SetWarningBoxPresenter([](const std::string&) {});
  FuzzHost host;
  auto owned = std::make_unique<FuzzPlugin>();
  FuzzPlugin* plugin = owned.get();
  host.AttachPlugin(std::move(owned), "VST3");
  const double gain = plugin->gain.GetNormalized();
  const double mix = plugin->mix.GetNormalized();
  if (!host.LoadState(data, static_cast<int64_t>(size)) &&
      (plugin->gain.GetNormalized() != gain || plugin->mix.GetNormalized() != mix))
    std::abort();
  return 0;
}
