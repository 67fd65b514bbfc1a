#include "plugin/base/ZPluginObject.h"

#include <utility>

#include "values/ZValue.h"

ZPluginObject::ZPluginObject(const ZPluginCreationContext& context)
    : module_(context.module),
      creationName_(context.name),
      secondCreationName_(context.secondName) {
  SetNames(creationName_, ZString());
  category_ = secondCreationName_;
}

ZPluginObject::~ZPluginObject() {
  for (AttachmentSlot& slot : attachments_) ReleaseAttachment(slot);
}

void ZPluginObject::ReplaceLocks(LockPtr processing, LockPtr automation) {
  processingLock_ = std::move(processing);
  automationLock_ = std::move(automation);
}

bool ZPluginObject::Attach(int32_t index, ZValueAttachment* object, int32_t kind) {
  AttachmentSlot* free = nullptr;
  for (AttachmentSlot& slot : attachments_) {
    if (slot.index == index) {
      if (slot.object != object) ReleaseAttachment(slot);
      slot = {index, kind, object};
      return true;
    }
    if (slot.index < 0 && free == nullptr) free = &slot;
  }
  if (free == nullptr) return false;
  *free = {index, kind, object};
  return true;
}

ZValueAttachment* ZPluginObject::FindAttachment(int32_t index) const noexcept {
  for (const AttachmentSlot& slot : attachments_)
    if (slot.index == index && index >= 0) return slot.object;
  return nullptr;
}

void ZPluginObject::Detach(int32_t index) {
  for (AttachmentSlot& slot : attachments_) {
    if (slot.index != index || index < 0) continue;
    ReleaseAttachment(slot);
    slot = AttachmentSlot{};
  }
}

void ZPluginObject::ReleaseAttachment(AttachmentSlot& slot) noexcept {
  ZValueAttachment* object = slot.object;
  slot.object = nullptr;
  if (slot.kind == ZValue::kAttachmentOwned) delete object;
}

void ZPluginObject::Uninitialize() {
  registered_.clear();
  registered_.shrink_to_fit();
}

void ZPluginObject::SetNames(const ZString& className, const ZString& category) {
  displayName_ = className;
  hostName_ = className;
  nameFields_.fill(className);
  category_ = category;
}

ZScratchPool& ZPluginObject::EnsureScratchPool() {
  if (resources_->scratchPool == nullptr)
    resources_->scratchPool = std::make_unique<ZScratchPool>();
  return *resources_->scratchPool;
}
