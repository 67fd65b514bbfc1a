// A container runs each module's direct processing under the module's own locks, tried and
// never waited for. A module that is being set up holds its processing lock exclusively: it then
// outputs silence for the block. A busy automation lock (a parameter edit in progress) only
// means the block runs with the parameters as they are, so no audio is dropped for it.

#include <algorithm>
#include <atomic>

#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

// The holds of one locked call, released in reverse order however the call ends.
class ZModuleLocks {
 public:
  ZModuleLocks(ZAudioPlugin& module, bool locking, bool shareLock)
      : module_(module), locking_(locking), shared_(shareLock) {
    processing_ = !locking_ || module_.GetProcessingLock().Lock(false, false, false);
    if (!processing_) return;
    if (shared_) module_.GetAutomationLockUsers().fetch_add(1, std::memory_order_acq_rel);
    automation_ = locking_ && module_.GetAutomationLock().Lock(false, false, false);
  }
  ZModuleLocks(const ZModuleLocks&) = delete;
  ZModuleLocks& operator=(const ZModuleLocks&) = delete;
  ~ZModuleLocks() {
    if (!processing_) return;
    if (automation_) module_.GetAutomationLock().Unlock(false);
    if (shared_) module_.GetAutomationLockUsers().fetch_sub(1, std::memory_order_acq_rel);
    if (locking_) module_.GetProcessingLock().Unlock(false);
  }

  // The call may go ahead.
  bool IsHeld() const { return processing_; }

 private:
  ZAudioPlugin& module_;
  bool locking_;
  bool shared_;
  bool processing_ = false;
  bool automation_ = false;
};

}  // namespace

int32_t ZAudioPlugin::ProcessChildLocked(void* a, void* b, float** inputs, float** outputs,
                                         int32_t count, bool shareLock) {
  const ZModuleLocks locks(*this, !GetSharedSettings().NoLock, shareLock);
  if (locks.IsHeld()) return ProcessModuleDirect(a, b, inputs, outputs, count, shareLock);
  const int32_t stride = GetChannelStride();
  const int32_t channels = std::min(ProcessChannelCount, stride);
  for (int32_t bus = 0; bus < GetOutputBusCount(); ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      float* out = outputs[bus * stride + c];
      if (out != nullptr) std::fill(out, out + count, 0.0f);
    }
  }
  return 0;
}
