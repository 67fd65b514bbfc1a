#pragma once
// The product for the fuzzers that restore host states into it, and the state it stores. A
// fuzzer makes it once and keeps it, as a host keeps its instance across restores: making it
// costs far more than a load.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ZMemoryStream.h"
#include "hosts/ZHostEntry.h"
#include "io/ZXMLItem.h"
#include "platform/WarningBox.h"
#include "platform/ipp/IppFFTPlanner.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"

// A new product, with no warning box shown and FFTs planned by estimate: measured plans would
// spend the time limit planning, estimated ones are made at once and alike on every run.
inline std::unique_ptr<ZAudioPlugin> MakeFuzzProduct() {
  platform::SetWarningBoxPresenter([](const std::string&) {});
  ipp::FFTSetPlanning(ipp::FFTPlanning::Estimated);
  return CreatePlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()});
}

// What the host side would save now.
inline std::vector<uint8_t> SavedHostState(ZAudioPluginInterface& host) {
  ZMemoryStream stream;
  host.SaveState(stream);
  return {stream.GetData(), stream.GetData() + stream.GetSize()};
}

// The root element of a host state document, or an empty name when the bytes hold none.
inline ZString FuzzStateRoot(const uint8_t* data, size_t size) {
  ZXMLItem root;
  try {
    ZMemoryStream bytes;
    bytes.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size));  // only read
    root.LoadFromStream(bytes);
  } catch (...) {
    return ZString();
  }
  return root.GetName();
}

// A kept product's way back to its first state before each input. A refused input must leave the
// product storing what it stored before (checked here), so after one the product is there still:
// only a taken input costs the next one a restoring load and a save.
class FuzzRestorePoint {
 public:
  explicit FuzzRestorePoint(ZAudioPluginInterface& host)
      : host_(host),
        initial_(SavedHostState(host)),
        root_(FuzzStateRoot(initial_.data(), initial_.size())) {
    // Without the root every refusal would go unchecked.
    if (root_.Length() == 0) std::abort();
  }

  // Brings the product back to its first state; returns what it stores then.
  const std::vector<uint8_t>& Restore() {
    if (changed_) {
      if (!host_.LoadState(initial_.data(), static_cast<int64_t>(initial_.size()))) std::abort();
      before_ = SavedHostState(host_);
      changed_ = false;
    }
    return before_;
  }
  // After the load of state: a taken one changed the product, a refused one left it whole. Bytes
  // that hold no document with the product's root are refused before anything of the product is
  // stored into, so only the others need a save to show the product whole.
  void After(bool taken, const uint8_t* state, size_t size) {
    if (taken) {
      changed_ = true;
    } else if (FuzzStateRoot(state, size) == root_ && SavedHostState(host_) != before_) {
      std::abort();
    }
  }

 private:
  ZAudioPluginInterface& host_;
  const std::vector<uint8_t> initial_;
  const ZString root_;
  std::vector<uint8_t> before_;
  bool changed_ = true;
};
