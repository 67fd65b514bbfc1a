#pragma once
// What a multiparameter asks of the editor controls built for it. The GUI toolkit's controls
// implement these interfaces; the editor owns the controls, a multiparameter only refers to them
// while the editor is open.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"

class ZMultiParameterControl : public ZEventLinks {
 public:
  // Also the attached label; disabling moves the keyboard focus away.
  virtual void SetEnabled(bool enabled) = 0;
  // Also the attached label; true when the visibility changed.
  virtual bool SetVisible(bool visible) = 0;
  // Marks the control for repainting.
  virtual void Invalidate() = 0;
  virtual void SetHelpText(const ZString& text) = 0;
};

// An entry of a value or bank selector; the multiparameter owns its selector's entries.
class ZSelectorItem {
 public:
  virtual ~ZSelectorItem() = default;
};

// A selector's selection: where its selected index lives, a changed mark, and the update that
// shows a new index.
class ZSelectionRecord {
 public:
  virtual ~ZSelectionRecord() = default;
  virtual void Update() = 0;

  int32_t* Selected = nullptr;
  bool Changed = false;
};
