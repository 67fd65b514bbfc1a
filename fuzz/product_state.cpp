// Loads a block of outside bytes as a host state into the product: every block must end in true
// or false, never in an exception, and a refused block must leave the product's state as it was.
// The product is made once and brought back to its first state before each input.
#include <cstddef>
#include <cstdint>

#include "fuzz/ProductFuzz.h"

namespace {

class ProductFuzzHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

ProductFuzzHost& Host() {
  static ProductFuzzHost* host = [] {
    auto* made = new ProductFuzzHost;
    made->AttachPlugin(MakeFuzzProduct(), "VST3");
    return made;
  }();
  return *host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ProductFuzzHost& host = Host();
  static FuzzRestorePoint restore(host);
  restore.Restore();
  restore.After(host.LoadState(data, static_cast<int64_t>(size)), data, size);
  return 0;
}
