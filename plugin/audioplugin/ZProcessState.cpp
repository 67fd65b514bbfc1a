#include "plugin/audioplugin/ZProcessState.h"

#include <new>

#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

// Records hold aligned channel arrays; the storage is aligned as generously as they are.
constexpr std::align_val_t kRecordAlignment{64};

}  // namespace

ZProcessStateRecord::ZProcessStateRecord(ZAudioPlugin& plugin) {
  const size_t size = plugin.CreateProcessState(nullptr);
  if (size == 0) return;
  memory_ = ::operator new(size, kRecordAlignment);
  try {
    plugin.CreateProcessState(memory_);
  } catch (...) {
    ::operator delete(memory_, kRecordAlignment);
    throw;
  }
  state_ = static_cast<ZProcessState*>(memory_);
}

ZProcessStateRecord::~ZProcessStateRecord() {
  if (state_ != nullptr) state_->~ZProcessState();
  if (memory_ != nullptr) ::operator delete(memory_, kRecordAlignment);
}
