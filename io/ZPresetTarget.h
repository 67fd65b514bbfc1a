#pragma once

// ZPresetTarget: an object whose state goes into preset nodes (every control, and the plug-in
// objects that have presets). Its operations open the virtual table of each such class in this
// order; the preset manager reaches them through this interface.

#include <cstdint>

#include "core/ZString.h"

class ZXMLItem;

class ZPresetTarget {
 public:
  ZPresetTarget() = default;
  ZPresetTarget(const ZPresetTarget&) = delete;
  ZPresetTarget& operator=(const ZPresetTarget&) = delete;
  virtual ~ZPresetTarget() = default;

  // The kind of target the preset manager serves; 0 for a plain target.
  virtual int32_t GetPresetTargetKind() const { return 0; }
  // The caption of a preset node: its "name", "Unnamed preset" when that is empty. False when
  // the node has no "name".
  virtual bool GetPresetCaption(ZXMLItem& node, ZString& caption) const;
  // Writes the target's state into a preset node; false when nothing was stored.
  virtual bool Store(ZXMLItem& node) = 0;
  // Reads the target's state from a preset node; false when nothing was loaded.
  virtual bool LoadState(ZXMLItem& node) = 0;
  // Told after a preset was applied to the target.
  virtual void OnPresetApplied() {}
  // Reads the target's description (a GUI-description element for a control).
  virtual void LoadFromDescription(ZXMLItem& node) = 0;
  // Told before the preset manager stores the target.
  virtual void OnPresetStoring() {}
};
