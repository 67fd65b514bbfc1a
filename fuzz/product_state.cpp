// Loads a block of outside bytes as a host state into the product: every block must end in true
// or false, never in an exception, and a refused block must leave the product's state as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ZMemoryStream.h"
#include "hosts/ZHostEntry.h"
#include "platform/WarningBox.h"
#include "platform/ipp/IppFFTPlanner.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"

namespace {

class ProductFuzzHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

std::vector<uint8_t> SavedState(ProductFuzzHost& host) {
  ZMemoryStream stream;
  host.SaveState(stream);
  return {stream.GetData(), stream.GetData() + stream.GetSize()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::SetWarningBoxPresenter([](const std::string&) {});
  // Measured FFT plans would spend the time limit planning; estimated ones are made at once.
  ipp::FFTSetPlanning(ipp::FFTPlanning::Estimated);
  ProductFuzzHost host;
  std::unique_ptr<ZAudioPlugin> product =
      CreatePlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()});
  host.AttachPlugin(std::move(product), "VST3");
  const std::vector<uint8_t> before = SavedState(host);
  if (!host.LoadState(data, static_cast<int64_t>(size)) && SavedState(host) != before) std::abort();
  return 0;
}
