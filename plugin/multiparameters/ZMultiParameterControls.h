#pragma once
// What a multiparameter asks of the editor controls built for it. The GUI toolkit's controls
// implement these interfaces; the editor owns the controls, a multiparameter only refers to them
// while the editor is open.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"

class ZParameter;
struct ZParameterEvent;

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

// An order control as a multiparameter fills it from its Info text: captioned, coloured items,
// optionally each with a switch parameter, in an order read from the bound value.
class ZMultiParameterOrderControl : public ZMultiParameterControl {
 public:
  static constexpr int32_t kMaxItems = 12;

  // The colour of a category name of the style; false for any other text.
  virtual bool FindCategoryColor(const ZString& name, uint32_t& color) const = 0;
  // Empties the items and the switches; the order becomes the identity of count items (at
  // most kMaxItems).
  virtual void SetItemCount(int32_t count) = 0;
  // False, changing nothing, once the control holds kMaxItems items.
  virtual bool AddItem(const ZString& caption, uint32_t color) = 0;
  // The switch of the next item; null for an item without one.
  virtual bool AddItemSwitch(ZParameter* parameter) = 0;
  // The order from the bound value.
  virtual void ReadValue() = 0;
  // Listener of a switch parameter's posted change.
  virtual void OnSwitchChanged(ZParameterEvent*) = 0;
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
