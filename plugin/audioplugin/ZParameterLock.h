#pragma once
// ZParameterLock: the parameters that keep their values when the plug-in's settings are loaded.
// Its links name the locked parameters; around every store or load of the whole state the lock
// remembers their values and writes them back afterwards. Nested stores and loads act once, at
// the outermost level.
//
// Threads: [main thread]; the links are guarded by the lock's own lock, which the per-block
// modulation also takes.

#include <cstdint>

#include "core/ZLockable.h"
#include "plugin/audioplugin/ZPluginModulationParts.h"
#include "plugin/parameters/ZParameterLinkList.h"

class ZAudioPlugin;

class ZParameterLock : public ZPluginModulationPart {
 public:
  explicit ZParameterLock(ZAudioPlugin& owner) : owner_(owner) {}

  void Setup() override {}
  void AddHostParameters(int32_t) override {}
  bool RefreshHostParameters() override { return false; }
  void ClearLinks() override;
  void ResolveTargets() override;
  bool Drives(const ZParameterBase* parameter) const override;
  // Disabled, without links.
  void Reset() override;
  // "Enabled" (written only when on) and one "Parameter" element per link.
  void Store(const ZStoreContext& context) override;
  void RememberValues() override;
  void RestoreValues() override;

  bool Enabled = false;
  ZParameterLinkList& GetLinks() noexcept { return links_; }
  ZCriticalSection& GetLock() noexcept { return lock_; }

 private:
  ZAudioPlugin& owner_;
  ZParameterLinkList links_;
  ZCriticalSection lock_;
  int32_t depth_ = 0;
  // Enabled at the latest RememberValues; a lock enabled by the load itself restores nothing.
  bool recorded_ = false;
};
