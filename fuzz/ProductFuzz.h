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

// A kept product's way back to its first state before each input. A refused input must leave the
// product storing what it stored before (checked here), so after one the product is there still:
// only a taken input costs the next one a restoring load and a save.
class FuzzRestorePoint {
 public:
  explicit FuzzRestorePoint(ZAudioPluginInterface& host)
      : host_(host), initial_(SavedHostState(host)) {}

  // Brings the product back to its first state; returns what it stores then.
  const std::vector<uint8_t>& Restore() {
    if (changed_) {
      if (!host_.LoadState(initial_.data(), static_cast<int64_t>(initial_.size()))) std::abort();
      before_ = SavedHostState(host_);
      changed_ = false;
    }
    return before_;
  }
  // After the input's load: a taken one changed the product, a refused one left it whole.
  void After(bool taken) {
    if (taken) {
      changed_ = true;
    } else if (SavedHostState(host_) != before_) {
      std::abort();
    }
  }

 private:
  ZAudioPluginInterface& host_;
  const std::vector<uint8_t> initial_;
  std::vector<uint8_t> before_;
  bool changed_ = true;
};
