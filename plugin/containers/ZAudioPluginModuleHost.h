#pragma once
// ZAudioPluginModuleHost: the base of the containers that build a rack of modules by type name
// (the modular and the list container). It holds the module-type registry (the registered types
// in registration order, the alias dictionary followed when a name matches no type, and the
// import aliases of a single-effect import), the container flags, the routing serial, the
// load report of a container load, and the module enumeration that the generic container code
// calls.
//
// Threads: the registry is filled inside the product-facing constructors, before any other
// thread can reach the container, and only read afterwards, so it takes no lock of its own.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/ZStringMap.h"
#include "plugin/audioplugin/ZAudioPluginWithFX.h"
#include "plugin/containers/ZModuleTypeEntry.h"
#include "plugin/containers/ZProcessContext.h"
#include "plugin/midi/ZMIDINoteEvent.h"

class ZModuleRecord;

class ZAudioPluginModuleHost : public ZAudioPluginWithFX {
 public:
  // Container flags. A module's latency-changed event is linked to the container's own.
  static constexpr uint8_t kForwardModuleLatency = 0x02;
  // Module meters are measured and offered to the host.
  static constexpr uint8_t kMetersEnabled = 0x04;

  explicit ZAudioPluginModuleHost(const ZPluginCreationContext& context);
  // Empties the import aliases, then the aliases, then deletes the type entries; the records
  // go with the base.
  ~ZAudioPluginModuleHost() override;

  using ZAudioPluginWithFX::GetModule;

  // --- Registry ---
  // Appends a type; the registration order is the search order of the lookups.
  const ZModuleTypeEntry& AddModuleType(std::unique_ptr<ZModuleTypeEntry> entry);
  // The first entry whose type name equals name (case ignored); else the first whose short name
  // or default instance name does; null when none.
  const ZModuleTypeEntry* FindModuleType(const ZString& name) const;
  // FindModuleType, then the alias chain from name: at most one step per registered type; an
  // alias that leads back to name, or no alias, gives null.
  const ZModuleTypeEntry* FindModuleTypeOrAlias(const ZString& name);

  // --- Module enumeration (callers hold the container's locks where needed) ---
  // The modules in the container's processing order; here the records in list order.
  virtual int32_t GetModuleCount() const;
  // Index 0 to GetModuleCount() - 1, not checked.
  virtual ZModuleRecord* GetModule(int32_t index) const;
  // The record at index of Modules (creation order), not checked.
  ZModuleRecord& RecordAt(int32_t index) const;
  // Whether module index takes the note; every module takes every note here.
  virtual bool AcceptsNote(int32_t index, const ZMIDINoteEvent& note) const;
  bool BuildsModulesOnLoad() const override { return true; }

  // --- Processing contexts (ZProcessContext.h) [audio thread] ---
  // The context's size in bytes (0: none needed); with a buffer of that size, builds it there.
  int32_t BuildProcessContext(void* buffer) override;
  // Marks the sub-context of every module that takes the note; false when the context is stale
  // or a module was busy.
  bool StartNoteInContext(const ZMIDINoteEvent& note, ZContextHeader& context) override;
  // Event 0 to 3 (A to D) to the modules that take part; nothing for a stale context.
  void ContextEvent(int32_t which, int64_t argument, ZContextHeader& context) override;
  // A pending reset, the modulators' block size, then every module's preparation.
  void PrepareContextBlock(int32_t length) override;
  void FinishContextBlock(int64_t argument) override;

  // --- Module ids ---
  // base, a blank and the first number from 1 that no module's id equals (case ignored).
  ZString MakeUniqueModuleId(const ZString& base) const;
  // Later modules that repeat an earlier id (case ignored) get a new one from their type's
  // default instance name; the earlier keeps it.
  void MakeIdsUnique();

  // --- Loading ---
  // Names and ids compare without regard to case.
  static bool SameText(const ZString& a, const ZString& b);
  // The type of a stored module element: its required "Name" (a missing one throws) found by
  // type name or alias; null, reported as "Module not found: " and the name, for none.
  const ZModuleTypeEntry* FindStoredModuleType(const ZXMLItem& element);
  // A load of the module set, announced by OnModulesChanging: load runs under a guard; a
  // ZException empties the set with clear and keeps its message. Then the ids are made unique,
  // OnModulesChanged fires, then runs, and the kept message goes to the load report.
  void LoadModuleSet(const std::function<void()>& load, const std::function<void()>& clear,
                     const std::function<void()>& then);

  // The context this container was created in; modules are created in the same one.
  ZPluginCreationContext GetCreationContext() const;

  // [audio thread] The core's block, marked as running on this thread for its span.
  void ProcessOversampled(float** inputs, float** outputs, int32_t count,
                          const ZTransportInfo& info) override;
  // Whether the calling thread is inside a block of some rack. Why: a rack's locks are
  // re-entrant, so a try-lock on the audio thread would succeed and rebuild the rack, with its
  // allocations, in the middle of a block.
  static bool InsideRackBlock() noexcept;

  // Fired at once around a change of the whole module set (a load); payload sender: the
  // container.
  ZEvent<ZPluginEvent> OnModulesChanging;
  ZEvent<ZPluginEvent> OnModulesChanged;

  uint8_t ContainerFlags = 0;
  // Raised by every routing rebuild; processing contexts built before are stale.
  std::atomic<int32_t> RoutingSerial{0};
  std::vector<std::unique_ptr<ZModuleTypeEntry>> ModuleTypes;
  // Other name -> type name (or a further alias).
  ZStringDictionary Aliases;
  // Root element name of an imported single-effect document -> type name.
  ZStringDictionary ImportAliases;

 protected:
  // Builds a module host's context with its offsets array at offsetsAt: every module's
  // sub-context in processing order, each under the module's locks; a busy module stops the
  // build, which leaves the context one serial behind holding only what was built.
  int32_t BuildHostContext(void* buffer, int32_t offsetsAt, const ZContextOperations& operations);

  // Fills the registry with the product's module types and aliases; the side-chain flag
  // chooses the side-chain variants of the nested modular types.
  void RegisterModuleTypes(bool sideChain);
};
