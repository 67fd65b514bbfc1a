#pragma once
// ZParameterLock: the parameters that keep their values when the plug-in's settings or a preset
// are loaded. Each link names one locked parameter and keeps its value in the link's first range
// value; BeginLoad takes the values before a load and EndLoad puts them back after it. Nested
// loads act once, at the outermost level.
//
// Threads: [main thread]; the links are guarded by the owner's link lock, which the per-block
// modulation also takes.

#include <cstdint>

#include "plugin/audioplugin/ZPluginModulationParts.h"
#include "plugin/parameters/ZParameterLinkOwner.h"

class ZAudioPlugin;

class ZParameterLock : public ZParameterLinkOwner, public ZPluginModulationPart {
 public:
  explicit ZParameterLock(ZAudioPlugin& owner);

  void Setup() override {}
  void AddHostParameters(int32_t) override {}
  bool RefreshHostParameters() override { return UpdateRangeParameters(); }
  void ClearLinks() override;
  void ResolveTargets() override;
  bool Drives(const ZParameterBase* parameter) const override;
  // Deletes every link and switches the lock off.
  void Clear();
  void Reset() override { Clear(); }
  // "Enabled" (written only when on) and one "Parameter" element per link; a load replaces the
  // links whole or not at all.
  void Store(const ZStoreContext& context) override;

  // Before a load: records Enabled; when on and no load is open, every link keeps its target's
  // value (clamped into the link's first range value; 0 without a target).
  void BeginLoad();
  // After a load: when the matching BeginLoad found the lock on and this closes the outermost
  // load, every enabled link puts its kept value back.
  void EndLoad();
  // The names under which the plug-in core brackets its loads.
  void CaptureValues() { BeginLoad(); }
  void RememberValues() override { BeginLoad(); }
  void RestoreValues() override { EndLoad(); }

  // The links from a preset node, under the plug-in's lock: built aside and put in place whole;
  // the replacement log is shown either way. False when the node could not be read (the links
  // stay as they were).
  bool LoadPreset(const ZXMLItem& node) override;

  bool Enabled = false;

 private:
  ZAudioPlugin& owner_;
  int32_t depth_ = 0;
  // Enabled at the latest BeginLoad; a lock enabled by the load itself restores nothing.
  bool enabledAtBegin_ = false;
};
