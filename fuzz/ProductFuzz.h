#pragma once
// The product for the fuzzers that restore host states into it, and the state it stores. A
// fuzzer makes it once and keeps it, as a host keeps its instance across restores: making it
// costs far more than a load.

#include <cstdint>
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
