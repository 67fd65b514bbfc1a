#include "plugin/base/ZPluginObject.h"

ZPluginObject::ZPluginObject(const ZPluginCreationContext& context)
    : automationLock_(std::make_unique<ZCriticalSection>()),
      processingLock_(std::make_unique<ZCriticalSection>()),
      module_(context.module),
      creationName_(context.name),
      secondCreationName_(context.secondName) {
  SetNames(creationName_, ZString());
  category_ = secondCreationName_;
}

ZPluginObject::~ZPluginObject() = default;

void ZPluginObject::Uninitialize() {
  registered_.clear();
  registered_.shrink_to_fit();
}

void ZPluginObject::SetNames(const ZString& className, const ZString& category) {
  displayName_ = className;
  hostName_ = className;
  category_ = category;
}

ZScratchPool& ZPluginObject::EnsureScratchPool() {
  if (resources_->scratchPool == nullptr)
    resources_->scratchPool = std::make_unique<ZScratchPool>();
  return *resources_->scratchPool;
}
