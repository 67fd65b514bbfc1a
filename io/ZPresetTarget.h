#pragma once

// ZPresetTarget: an object whose state goes into preset nodes (every control, and the plug-in
// objects that have presets). Its operations open the virtual table of each such class in this
// order; the preset manager reaches them through this interface.

#include <cstdint>

#include "core/ZString.h"

class ZControl;
class ZXMLItem;

class ZPresetTarget {
 public:
  ZPresetTarget() = default;
  ZPresetTarget(const ZPresetTarget&) = delete;
  ZPresetTarget& operator=(const ZPresetTarget&) = delete;
  virtual ~ZPresetTarget() = default;

  // The kind of target the preset manager serves; 0 for a plain target.
  virtual int32_t GetPresetTargetKind() const { return 0; }
  // Whether a compressed preset is expanded before GetPresetCaption sees it.
  virtual bool NeedsExpandedPreset() const { return false; }
  // The caption of a preset node: its "name", "Unnamed preset" when that is empty. False when
  // the node has no "name".
  virtual bool GetPresetCaption(ZXMLItem& node, ZString& caption) const;
  // Writes the target's state into a preset node; false when nothing was stored.
  virtual bool Store(ZXMLItem& /*node*/) { return false; }
  // Reads the target's state from a preset node; false when nothing was loaded.
  virtual bool LoadState(ZXMLItem& /*node*/) { return false; }
  // Told after a preset was applied to the target.
  virtual void OnPresetApplied() {}
  // Reads the target's description (a GUI-description element for a control).
  virtual void LoadFromDescription(ZXMLItem& /*node*/) {}
  // Told before the preset manager stores the target.
  virtual void OnPresetStoring() {}
  // A new or replaced preset: EditNewPresetInfo names it (index is the count of presets in the
  // caller's list, for the default name), then Store writes the state. False when the user
  // cancelled the naming; nothing is written then.
  virtual bool StorePreset(ZXMLItem& node, int32_t index, ZControl* parent, bool silent,
                           const ZString& proposedName);
  // Applies a preset node (expanded, with the preset-document mark on its root); false when
  // nothing was applied. A ZException counts as false for the preset manager.
  virtual bool LoadPreset(ZXMLItem& node, ZControl* /*parent*/) { return LoadState(node); }
  // Gives the target random settings of its own.
  virtual void Randomize() {}

  // Unless silent, asks for the preset's name (proposedName, else "Preset " and index + 1) and
  // information until the name is not empty, then writes "name" and "info". False when the
  // user cancelled or no naming dialog is installed; the node is untouched then.
  static bool EditNewPresetInfo(ZXMLItem& node, int32_t index, ZControl* parent, bool silent,
                                const ZString& proposedName);
};
