#pragma once

// ZToolButton: the description of a button a control wants in its frame (title bar): name,
// captions, help text, options and a click event. It is no child control but an entry of its
// owner's subObjects, which deletes it; the owner's frame builds a real button from it
// (CreateFrameButtons) and the two refer to each other through their tagged slots.

#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZBoolRef.h"
#include "gui/ZControlExtensions.h"
#include "gui/ZHelpExportPayload.h"
#include "values/ZCaption.h"

class ZButton;
class ZControl;
class ZXMLItem;
struct ZClickEventPayload;

// The click event's payload: the owner control and the tool button.
struct ZToolButtonPayload {
  ZEventQueue* queue = nullptr;
  ZControl* control = nullptr;
  class ZToolButton* toolButton = nullptr;
};

class ZToolButton : public ZEventLinks {
 public:
  // Flag bits.
  static constexpr uint8_t kHelpMark = 0x01;  // its help is listed in the owner's help
  static constexpr uint8_t kSaveState = 0x20;
  // Option bits; bits 6 and 7 are passed on to the frame button.
  static constexpr uint8_t kVisible = 0x01;
  static constexpr uint8_t kEnabled = 0x02;
  static constexpr uint8_t kWithoutBackground = 0x08;
  static constexpr uint8_t kOwnerEnabledOnly = 0x10;
  static constexpr uint8_t kSwitchable = 0x20;
  static constexpr uint8_t kDefaultOptions = 0xD3;
  // Second option bits; bits 1 and 3 are passed on.
  static constexpr uint8_t kAutoMinimalSize = 0x01;
  static constexpr uint8_t kSpacerFollows = 0x04;
  static constexpr uint8_t kCheckedCaption = 0x10;
  static constexpr uint8_t kFourthCaption = 0x20;
  static constexpr uint8_t kFullCaptionOpacity = 0x40;
  // A colour of alpha 0 takes the owner's colour.
  static constexpr uint32_t kOwnerColour = 0x00808080;
  // The tool button's slot naming its frame button ('CSBC'), and the frame button's slot naming
  // its tool button ('CCBI').
  static constexpr uint32_t kFrameButtonTag = 0x43425343;
  static constexpr uint32_t kToolButtonTag = 0x49424343;
  // The spacer before a button that asks for one, in style units.
  static constexpr int32_t kSpacerWidth = 8;
  static constexpr uint8_t kFaintCaptionAlpha = 180;

  ZToolButton() = default;
  // Shares the caption; the checked state is the caller's bool, or the tool button's own.
  ZToolButton(const ZString& buttonName, const ZCaptionRef& caption, bool switchable,
              bool* checkedTarget);
  ~ZToolButton() override;
  // A copy member by member for another owner: the captions shared, a flag kept in this
  // button's own storage kept in the copy's own, no frame button, events without listeners.
  std::unique_ptr<ZToolButton> CopyFor(ZControl& newOwner) const;
  // The owner's style changed (ZControl::ApplyStyle); nothing for a plain tool button.
  virtual void UpdateStyle() {}

  // The attribute of its name, 0 or 1, when it saves its state.
  void StoreState(ZXMLItem& element) const;
  // The toggle byte from the attribute (left alone when missing); marks the button loaded and
  // fires nothing.
  void LoadState(ZXMLItem& element);

  // The frame buttons of the owner's tool buttons under row, in ascending order values (equal
  // ones as added), each followed by a spacer where the next asks for one.
  static void CreateFrameButtons(ZControl& owner, ZControl& row);
  // The frame button of this tool button under row.
  ZButton& CreateFrameButton(ZControl& row);
  // Enabled by its options, and by its owner's tool-button flag when kOwnerEnabledOnly is set.
  bool IsFrameButtonEnabled() const noexcept;
  // The frame button's click: the checked state from its switch state, then clickEvent at once.
  void OnFrameButtonClick(ZClickEventPayload* payload);

  ZControl* owner = nullptr;
  uint32_t colour = kOwnerColour;
  ZString name;
  uint8_t* toggleState = nullptr;
  uint8_t flags = 0;
  bool loaded = false;
  ZString helpText;

  ZCaptionRef caption;
  // The frame button's checked-state caption (kCheckedCaption), a caption it shows as its
  // alternate one, and its second caption (kFourthCaption).
  ZCaptionRef secondCaption;
  ZCaptionRef thirdCaption;
  ZCaptionRef fourthCaption;
  ZBoolRef checked;
  ZBoolRef active;
  ZControlExtensions properties;
  ZButton* frameButton = nullptr;
  ZEvent<ZToolButtonPayload> clickEvent;
  // Fired by the help export after the button's section, with the owner and the context; a
  // listener that opens a window for the button exports it (ZControl::ShowAndExportHelp).
  ZEvent<ZHelpExportPayload> helpExportEvent;
  int32_t minimalWidth = 0;
  int32_t maximalWidth = 0x7fffffff;
  uint8_t options = kDefaultOptions;
  uint8_t options2 = kAutoMinimalSize;
  uint8_t order = 0;
  int32_t layoutRatio = 0;
};
