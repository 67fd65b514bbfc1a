#pragma once

// The standard class factory a VST3 module hands to its host: it holds the module's factory
// information and, per class, the class record and the function that creates an instance. It
// answers all three factory versions and derives the older and the Unicode class records from
// the registered second-version record.

#include <atomic>
#include <vector>

#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3PluginBase.h"

namespace platform::vst3 {

class PluginFactory final : public RefCounted<IPluginFactory3> {
 public:
  // Returns a new object with one reference, or null; context is the pointer given at
  // registration.
  using CreateFunction = FUnknown* (*)(void* context);

  // Starts with one reference, the creator's. When registration is given, the destructor clears
  // it if it still names this factory, so a process-wide pointer never outlives its factory.
  explicit PluginFactory(const PFactoryInfo& info,
                         std::atomic<PluginFactory*>* registration = nullptr);

  // Lists the class after those registered before. False, and nothing registered, when create
  // is null or a class with the same id is registered already. [main thread, before the factory
  // is shared]
  bool RegisterClass(const PClassInfo2& info, CreateFunction create, void* context);

  // [any thread]
  tresult queryInterface(const TUID interfaceId, void** obj) override;

  // [main thread]
  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override;
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  // Creates an instance of class cid and answers its interface interfaceId. An unknown class, a
  // failed creation or an interface the instance lacks give kNoInterface, no object and no leak.
  tresult createInstance(FIDString cid, FIDString interfaceId, void** obj) override;
  // The host's context is of no use to the factory itself.
  tresult setHostContext(FUnknown* context) override;

 private:
  struct Class {
    PClassInfo2 info;
    CreateFunction create;
    void* context;
  };

  ~PluginFactory() override;
  const Class* FindClass(int32 index) const;

  PFactoryInfo info_;
  std::vector<Class> classes_;
  std::atomic<PluginFactory*>* registration_;
};

}  // namespace platform::vst3
