// Loads a block of outside bytes as a host state into the product: every block must end in true
// or false, never in an exception, and a refused block must leave the product's state as it was.
// A taken block is a project as it would be saved again: what the product stores then must load
// into a second product, as a reopened project does, and be stored back byte for byte. The two
// products are made once and brought back to their first state before each input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/ProductFuzz.h"

namespace {

class ProductFuzzHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

ProductFuzzHost* MakeHost() {
  auto* made = new ProductFuzzHost;
  made->AttachPlugin(MakeFuzzProduct(), "VST3");
  return made;
}

ProductFuzzHost& Host(int which) {
  static ProductFuzzHost* hosts[2] = {MakeHost(), MakeHost()};
  return *hosts[which];
}

// The state the first product stores now, loaded into the second, which stores the same bytes.
void RequireReopenedAlike(ProductFuzzHost& first, FuzzRestorePoint& second) {
  const std::vector<uint8_t> saved = SavedHostState(first);
  second.Restore();
  ProductFuzzHost& reopened = Host(1);
  const bool taken = reopened.LoadState(saved.data(), static_cast<int64_t>(saved.size()));
  second.After(taken, saved.data(), saved.size());
  if (!taken || SavedHostState(reopened) != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ProductFuzzHost& host = Host(0);
  static FuzzRestorePoint restore(host);
  static FuzzRestorePoint reopenedRestore(Host(1));
  restore.Restore();
  const bool taken = host.LoadState(data, static_cast<int64_t>(size));
  restore.After(taken, data, size);
  if (taken) RequireReopenedAlike(host, reopenedRestore);
  return 0;
}
