#pragma once

// ZCheckBox: a two- or three-state check box, optionally a radio button in a ZCheckBoxGroup.
// Its state is a byte (0 off, 1 on, 2 greyed) that it owns or that another object owns and the
// box edits in place. A left click or Enter toggles it; a right click offers "Default value" and
// "Help"; Ctrl with a right click resets it to its default state. The state is saved as "check".
//
// Threads: [main thread] everything.

#include <cstdint>
#include <vector>

#include "gui/ZCaptionControl.h"

class ZCheckBox;

// The state handed to a check box: a byte another object owns, a value, or neither.
struct ZCheckStateRef {
  int8_t* byte = nullptr;
  bool hasValue = false;
  int8_t value = 0;

  static ZCheckStateRef Bound(int8_t* target) noexcept { return {target, false, 0}; }
  static ZCheckStateRef Of(int32_t state) noexcept {
    return {nullptr, true, static_cast<int8_t>(state)};
  }
};

// Radio buttons: at most one member is on. The code that forms the group owns it, and it must
// outlive its members or they leave it first (a destroyed member leaves by itself).
class ZCheckBoxGroup {
 public:
  ZCheckBoxGroup() = default;
  ZCheckBoxGroup(const ZCheckBoxGroup&) = delete;
  ZCheckBoxGroup& operator=(const ZCheckBoxGroup&) = delete;
  ~ZCheckBoxGroup();

  // With a selected member the box is switched off (no repaint); otherwise a box that is on
  // becomes the selected member.
  void AddMember(ZCheckBox& box);
  // Forgets the members; the selected pointer stays.
  void Clear() noexcept;

  std::vector<ZCheckBox*> members;
  ZCheckBox* selected = nullptr;
};

class ZCheckBox : public ZCaptionControl {
 public:
  // A box whose state starts from the reference, normalised: negative 1, 2 or more 2; the
  // default state is that state.
  ZCheckBox(ZControl* parent, const ZString& id, const ZCaptionRef& caption,
            ZCheckStateRef state = {});
  // The caption shows the title in bold over the description, "left,center".
  ZCheckBox(ZControl* parent, const ZString& id, const ZString& title,
            const ZString& description, ZCheckStateRef state = {});
  ~ZCheckBox() override;

  // A byte of another object is used from now on; a value is stored into the byte in use; an
  // empty reference returns to the own byte. A change repaints and updates the group.
  void SetState(ZCheckStateRef state);
  int8_t GetState() const noexcept { return *inUse_; }
  // Off becomes on (three-state: off, on, greyed in turn); always notifies the change.
  void Toggle();
  // A plain right click shows the context menu; Ctrl with it, or no event, resets. True when
  // the state was reset or a menu command was chosen.
  bool ResetOrShowMenu(const ZInputEvent* event);
  bool ShowContextMenu();
  // The image to paint for the state, or null for the style's own mark. A byte its owner set
  // to anything but 0, 1 or 2 is painted as on.
  const ZCaptionRef* GetStateImage(int32_t state) const noexcept;

  // --- Control operations ---
  // The caption's attributes, then "threestate", "default", "check", "radiobutton".
  void LoadFromDescription(ZXMLItem& node) override;
  int32_t OnEvent(ZInputEvent& event) override;
  // Always the link cursor.
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  bool StoreControlState(ZXMLItem& node) override;
  // "check", else the default state; no repaint, no group update.
  void LoadControlState(ZXMLItem& node) override;
  void UpdateSubControlStates() override;
  // The caption keeps its own alignment.
  void OnCaptionChanged(ZCaptionRef&) override {}
  // The control's state plus "checked" (8) while the box is not off.
  uint32_t GetPaintState() override;

  ZCheckBoxGroup* group = nullptr;
  ZCaptionRef onImage;
  ZCaptionRef offImage;
  ZCaptionRef grayedImage;
  bool hasOnImage = false;
  bool hasOffImage = false;
  bool hasGrayedImage = false;
  bool radioButton = false;
  bool threeState = false;
  int32_t defaultState = 0;
  // Set on every store into the state byte.
  uint8_t changed = 0;

 private:
  friend class ZCheckBoxGroup;
  // Stores the state; when it differs, repaints and updates the group.
  void StoreState(int32_t state);
  // Every member off but this one, which becomes the selected member.
  void UpdateGroup();
  void ResetToDefault();
  void NotifyChange();

  int8_t own_ = 0;
  int8_t* inUse_ = &own_;
};
