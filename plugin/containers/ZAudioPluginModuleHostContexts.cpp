// The context operations that every module host shares.

#include <algorithm>
#include <cstring>

#include "core/ZLockable.h"
#include "plugin/containers/ZAudioPluginModuleHost.h"
#include "plugin/containers/ZModuleRecord.h"

namespace {

// Sub-contexts start on 8-byte boundaries: each begins with a pointer.
constexpr int32_t AlignContext(int32_t size) { return (size + 7) & ~7; }

// The module's processing lock tried shared, then its second lock taken shared, for a scope.
class ZModuleVisit {
 public:
  explicit ZModuleVisit(ZAudioPlugin& module) : module_(module) {
    held_ = module_.GetProcessingLock().Lock(false, false, false);
    if (held_) module_.GetAutomationLock().Lock(true, false, false);
  }
  ZModuleVisit(const ZModuleVisit&) = delete;
  ZModuleVisit& operator=(const ZModuleVisit&) = delete;
  ~ZModuleVisit() {
    if (!held_) return;
    module_.GetAutomationLock().Unlock(false);
    module_.GetProcessingLock().Unlock(false);
  }
  bool Held() const { return held_; }

 private:
  ZAudioPlugin& module_;
  bool held_ = false;
};

}  // namespace

int32_t ZAudioPluginModuleHost::BuildProcessContext(void*) { return 0; }

int32_t ZAudioPluginModuleHost::BuildHostContext(void* buffer, int32_t offsetsAt,
                                                 const ZContextOperations& operations) {
  const int32_t count = GetModuleCount();
  int32_t size = offsetsAt + AlignContext(4 * count);
  for (int32_t i = 0; i < count; ++i)
    size += AlignContext(
        std::max(ZContextHeader::kSize, GetModule(i)->GetModule().BuildProcessContext(nullptr)));
  if (buffer == nullptr) return size;

  auto* block = static_cast<unsigned char*>(buffer);
  std::memset(block, 0, static_cast<size_t>(offsetsAt));
  auto* context = static_cast<ZHostContext*>(buffer);
  context->Header.Operations = &operations;
  context->Header.Owner = this;
  context->Serial = RoutingSerial.load(std::memory_order_acquire);
  context->Offsets = reinterpret_cast<int32_t*>(block + offsetsAt);
  int32_t offset = AlignContext(4 * count);
  for (int32_t i = 0; i < count; ++i) {
    ZAudioPlugin& module = GetModule(i)->GetModule();
    const ZModuleVisit visit(module);
    if (!visit.Held()) {
      // Why the count: destroying the context must visit only the sub-contexts built.
      context->Serial -= 1;
      context->Count = i;
      return size;
    }
    context->Offsets[i] = offset;
    unsigned char* at = block + offsetsAt + offset;
    int32_t built = module.BuildProcessContext(at);
    if (built < ZContextHeader::kSize) {
      ZProcessContexts::WriteEmpty(at, module);
      built = ZContextHeader::kSize;
    }
    reinterpret_cast<ZContextHeader*>(at)->Owner = &module;
    offset += AlignContext(built);
    context->Count = i + 1;
  }
  return size;
}

bool ZAudioPluginModuleHost::StartNoteInContext(const ZMIDINoteEvent& note,
                                                ZContextHeader& header) {
  auto& context = reinterpret_cast<ZHostContext&>(header);
  if (context.Serial != RoutingSerial.load(std::memory_order_acquire)) return false;
  for (int32_t i = 0; i < context.Count; ++i) {
    ZAudioPlugin& module = GetModule(i)->GetModule();
    const ZModuleVisit visit(module);
    if (!visit.Held()) return false;
    ZContextHeader& sub = context.SubContext(i);
    sub.TakingPart = AcceptsNote(i, note) && module.StartNoteInContext(note, sub);
  }
  return true;
}

void ZAudioPluginModuleHost::ContextEvent(int32_t which, int64_t argument,
                                          ZContextHeader& header) {
  auto& context = reinterpret_cast<ZHostContext&>(header);
  if (context.Serial != RoutingSerial.load(std::memory_order_acquire)) return;
  for (int32_t i = 0; i < context.Count; ++i) {
    ZAudioPlugin& module = GetModule(i)->GetModule();
    const ZModuleVisit visit(module);
    ZContextHeader& sub = context.SubContext(i);
    if (visit.Held() && sub.TakingPart != 0) module.ContextEvent(which, argument, sub);
  }
}

void ZAudioPluginModuleHost::PrepareContextBlock(int32_t length) {
  ZAudioPlugin::PrepareBlock();
  UpdateModulatorBlockSize(length);
  for (int32_t i = 0; i < GetModuleCount(); ++i)
    GetModule(i)->GetModule().PrepareContextBlock(length);
}

void ZAudioPluginModuleHost::FinishContextBlock(int64_t argument) {
  for (int32_t i = 0; i < GetModuleCount(); ++i)
    GetModule(i)->GetModule().FinishContextBlock(argument);
}
