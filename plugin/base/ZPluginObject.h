#pragma once
// ZPluginObject: the lower layer of every plug-in object: its names, the parameters registered
// with it, its state flags and the locks that keep the audio thread apart from the others.
//
// Locks, in the order they are taken when several are needed: the parameter-list lock (of
// ZAudioPluginBase), the processing lock, the automation lock. The audio thread only tries the
// processing lock, then the automation lock shared, and holds both for the block.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZLockable.h"
#include "core/ZString.h"
#include "plugin/base/ZPluginCreationContext.h"
#include "plugin/base/ZScratchPool.h"

class ZModule;
class ZParameter;
class ZValueAttachment;
class ZPluginObject;

struct ZPluginEvent {
  ZEventQueue* queue;
  ZPluginObject* sender;
  void* data;
};

class ZPluginObject : public ZEventLinks {
 public:
  // State flags.
  static constexpr uint8_t kStateRebuildDeferred = 0x08;
  static constexpr uint8_t kStateCopy = 0x80;  // a copy made by the plug-in class
  // Set-up flags.
  static constexpr uint8_t kSetupDone = 0x04;

  explicit ZPluginObject(const ZPluginCreationContext& context);
  ~ZPluginObject() override;

  // [main thread]
  virtual void Initialize() {}
  // Forgets the registered parameters. [main thread]
  virtual void Uninitialize();

  // The display name, the host (class) name and the three name fields become className.
  void SetNames(const ZString& className, const ZString& category);
  // The name fields 0 to 2: alternative names under which settings and registry entries find the
  // class; the class name that IsParentClass compares is the host name, never one of these.
  static constexpr int32_t kNameFieldCount = 3;
  const ZString& GetNameField(int32_t index) const { return nameFields_[ClampField(index)]; }
  void SetNameField(int32_t index, const ZString& name) { nameFields_[ClampField(index)] = name; }
  const ZString& GetDisplayName() const { return displayName_; }
  // The name the editor shows alone (a class may show another than its host name).
  void SetDisplayName(const ZString& name) { displayName_ = name; }
  // The name towards hosts and in the host state.
  const ZString& GetHostName() const { return hostName_; }
  const ZString& GetCategory() const { return category_; }
  // Set by the plug-in classes; empty here.
  const ZString& GetExtraText() const { return extraText_; }
  void SetExtraText(const ZString& text) { extraText_ = text; }

  const ZString& GetCreationName() const { return creationName_; }
  const ZString& GetSecondCreationName() const { return secondCreationName_; }
  ZModule* GetModule() const { return module_; }

  // In registration order; not owned.
  const std::vector<ZParameter*>& GetRegisteredParameters() const { return registered_; }
  void RegisterParameter(ZParameter* parameter) { registered_.push_back(parameter); }

  uint8_t GetStateFlags() const { return stateFlags_; }
  void SetStateFlags(uint8_t flags) { stateFlags_ = flags; }
  bool IsCopy() const { return (stateFlags_ & kStateCopy) != 0; }
  uint8_t GetSetupFlags() const { return setupFlags_; }
  void SetSetupFlags(uint8_t flags) { setupFlags_ = flags; }

  ZLockable& GetAutomationLock() { return *automationLock_; }
  ZCriticalSection& GetEditorLock() { return editorLock_; }
  ZLockable& GetProcessingLock() { return *processingLock_; }
  // A lock owned through the interface; each kind is deleted as itself.
  using LockPtr = std::unique_ptr<ZLockable, void (*)(ZLockable*)>;
  template <class L>
  static LockPtr MakeLock() {
    return LockPtr(new L(), [](ZLockable* lock) { delete static_cast<L*>(lock); });
  }
  // Gives the plug-in new processing and second (automation) locks; the old ones are freed.
  // [main thread, before processing starts]
  void ReplaceLocks(LockPtr processing, LockPtr automation);
  // [any thread] Threads currently sharing the automation lock for module processing.
  std::atomic<int32_t>& GetAutomationLockUsers() { return automationLockUsers_; }

  // The resources a plug-in shares with the copies the plug-in class makes of it: a copy takes
  // the original's record, which stays owned by the original.
  struct Resources {
    std::unique_ptr<ZScratchPool> scratchPool;
  };
  void ShareResourcesOf(ZPluginObject& original) { resources_ = original.resources_; }
  Resources& GetResources() { return *resources_; }
  // The record's scratch pool, created on first use.
  ZScratchPool& EnsureScratchPool();

  // Attachment slots: up to kAttachmentSlots objects kept under an index of the owner's choice
  // (ZValue::kAttachmentOwned: the plug-in deletes the object). Attaching under an index in use
  // replaces its object (an owned one is deleted); false when every slot is taken.
  static constexpr int32_t kAttachmentSlots = 8;
  bool Attach(int32_t index, ZValueAttachment* object, int32_t kind);
  ZValueAttachment* FindAttachment(int32_t index) const noexcept;
  void Detach(int32_t index);

  // Posted by the set-up.
  ZEvent<ZPluginEvent> OnPluginChanged;

 private:
  struct AttachmentSlot {
    int32_t index = -1;
    int32_t kind = 0;
    ZValueAttachment* object = nullptr;
  };
  static void ReleaseAttachment(AttachmentSlot& slot) noexcept;

  static size_t ClampField(int32_t index) noexcept {
    return static_cast<size_t>(index < 0 ? 0 : index >= kNameFieldCount ? kNameFieldCount - 1
                                                                        : index);
  }

  // The deleter of the locks held inline.
  static void KeepLock(ZLockable*) noexcept {}

  // Every block call tries both locks: the pointers come right after the table pointer that the
  // block's virtual calls read anyway, the plug-in's own locks inline after them, so that the
  // tries read two neighbouring lines instead of two heap blocks. ReplaceLocks may put others
  // in force.
  LockPtr processingLock_{&ownProcessingLock_, &KeepLock};
  LockPtr automationLock_{&ownAutomationLock_, &KeepLock};
  std::atomic<int32_t> automationLockUsers_{0};
  ZCriticalSection ownProcessingLock_;
  ZCriticalSection ownAutomationLock_;
  std::vector<ZParameter*> registered_;
  std::array<ZString, kNameFieldCount> nameFields_;
  uint8_t stateFlags_ = 16;
  uint8_t setupFlags_ = 2;
  ZCriticalSection editorLock_;
  ZModule* module_;
  ZString creationName_;
  ZString secondCreationName_;
  ZString displayName_;
  ZString hostName_;
  ZString extraText_;
  ZString category_;
  std::array<AttachmentSlot, kAttachmentSlots> attachments_{};
  Resources ownResources_;
  Resources* resources_ = &ownResources_;
};
