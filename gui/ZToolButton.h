#pragma once

// ZToolButton: a lightweight button an editor places in its bar. It is no child control but an
// entry of its owner's subObjects, which deletes it. The toolkit reads what it needs for state
// and help; the editors' bars give it its look and its input.

#include <cstdint>

#include "core/ZString.h"

class ZControl;
class ZXMLItem;

class ZToolButton {
 public:
  // Flag bits.
  static constexpr uint8_t kHelpMark = 0x01;  // its help is listed in the owner's help
  static constexpr uint8_t kSaveState = 0x20;

  virtual ~ZToolButton() = default;
  // The owner's style changed (ZControl::ApplyStyle); nothing for a plain tool button.
  virtual void UpdateStyle() {}

  // The attribute of its name, 0 or 1, when it saves its state.
  void StoreState(ZXMLItem& element) const;
  // The toggle byte from the attribute (left alone when missing); marks the button loaded and
  // fires nothing.
  void LoadState(ZXMLItem& element);

  ZControl* owner = nullptr;
  bool ownColour = false;
  uint32_t colour = 0;
  ZString name;
  uint8_t* toggleState = nullptr;
  uint8_t flags = 0;
  bool loaded = false;
  ZString helpText;
};
