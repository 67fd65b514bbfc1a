#pragma once
// ZButtonBase: the base of every clickable button, a captioned control with a reset event and a
// help-export event. ZButton: the clickable control: the push button, the switch button, the
// member of a radio group sharing one integer, the default button answering Enter for its
// window, and the dialog button ending a modal run with its modal value.
// ZClickHandler: the handler record a button is built with, a listener and its method or none.

#include <array>
#include <functional>

#include "gui/ZBoolRef.h"
#include "gui/ZCaptionControl.h"
#include "gui/ZHelpExportPayload.h"

class ZClickHandler {
 public:
  ZClickHandler() = default;
  template <class L, class R>
  ZClickHandler(L* listener, R (L::*method)(ZClickEventPayload*))
      : connect_([listener, method](ZClickEvent& event) { event.AddListener(listener, method); }) {}

  bool IsEmpty() const noexcept { return !connect_; }
  // Adds the listener to the event; an empty handler adds nothing.
  void ConnectTo(ZClickEvent& event) const {
    if (connect_) connect_(event);
  }

 private:
  std::function<void(ZClickEvent&)> connect_;
};

class ZButtonBase : public ZCaptionControl {
 public:
  // A captioned control with a new default caption and both events empty.
  ZButtonBase(ZControl* parent, const ZString& id);
  ~ZButtonBase() override;

  // The control's reset, then resetEvent at once.
  void ResetToDefaults() override;
  // helpExportEvent at once, every listener in the order of connection.
  void ExportHelp(ZHelpExportContext& context) override;

  ZControlEvent resetEvent;
  ZEvent<ZHelpExportPayload> helpExportEvent;
};

class ZButton : public ZButtonBase {
 public:
  static constexpr int32_t kAlternativeCaptions = 3;
  // The alternative captions by index.
  static constexpr int32_t kSwitchedCaption = 0;
  static constexpr int32_t kAlternateCaption = 1;
  static constexpr int32_t kWideCaption = 2;
  // Standard dialog buttons: "Ok" 1, "Cancel" 2, "Close" 2, "Yes" 3, "No" 4 (their modal
  // values), "Process" none.
  enum Kind : int32_t { kOk, kCancel, kClose, kYes, kNo, kProcess };
  // The modal values by their description names "none", "ok", "cancel", "yes", "no".
  static constexpr int32_t kModalValueCount = 5;
  static constexpr int32_t kDialogButtonHeight = 24;
  // The link cursor buttons show.
  static constexpr int32_t kButtonCursor = 4;

  // Shows the caller's caption, centred, in a copy of its own; connects the handler to
  // clickEvent unless it is empty.
  ZButton(ZControl* parent, const ZString& id, const ZCaptionRef& caption,
          const ZClickHandler& handler);
  // A standard dialog button of the kind; any other kind has no caption and no modal value.
  ZButton(ZControl* parent, const ZString& id, int32_t kind);
  ~ZButton() override;
  // A switch button under parent that toggles the caller's bool, or its own with null.
  static ZButton& InitSwitch(ZControl& parent, const ZString& id, const ZCaptionRef& caption,
                             bool* target);

  // Bit of buttonFlags: the window's default button, which takes the keys nothing else used.
  static constexpr uint8_t kDefaultButton = 0x04;

  // Makes the button its window's default button, in the emphasised font.
  void SetDefault();

  // --- State and appearance ---
  // In a radio group the group value (as a click selects), else the switch state.
  bool IsSwitched() const noexcept;
  // Outside a group: the switch state; in a group the argument is not consulted and the
  // button becomes the selected member.
  void SetSwitched(bool on);
  void SetSwitchedValue(int32_t value);
  void SetUnswitchedValue(int32_t value);
  void SetRadioGroup(int32_t* group);
  void SetSwitchedCaption(const ZCaptionRef& caption);
  void ClearSwitchedCaption();
  void SetAlternateCaption(const ZCaptionRef& caption);
  void SetWideCaption(const ZCaptionRef& caption);
  // kButton with a frame, kNoBackground a highlight only.
  void SetButtonLook(bool framed);
  // The switch or alternate state in the other object's bool (own with null); repaints when
  // that changed what the button shows.
  void BindSwitchState(bool* target);
  void BindAlternateState(bool* target);
  const ZBoolRef& SwitchState() const noexcept { return switchState_; }
  const ZBoolRef& AlternateState() const noexcept { return alternateState_; }
  bool IsPressed() const noexcept { return pressedByMouse || pressedByKey; }

  // --- Clicks ---
  // Selects or toggles (switchable buttons), posts the change event and, for a plain button,
  // the click event; a modal button fires its click at once and ends its window's modal run.
  virtual void Click(ZPoint point);
  // True keeps the button pressed.
  virtual bool OnPress(ZPoint point);
  // Clicks when the point (window pixels) lies on the button.
  virtual void OnRelease(ZPoint point);
  virtual void OnKeyPress(ZPoint point);
  virtual void OnKeyRelease(ZPoint point);

  // --- Control operations ---
  // "switchable", "unswitchable", "buttoncolored", "switched", "switchedvalue",
  // "unswitchedvalue", "modalvalue", "showbackground" after the caption's attributes.
  void LoadFromDescription(ZXMLItem& node) override;
  void ApplyStyle() override;
  uint32_t GetPaintState() override;
  bool PaintStyleBackground(ZDrawer& drawer) override;
  // Enter for a default button, wherever in the window it was pressed.
  int32_t OnUnhandledEvent(ZInputEvent& event) override;
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;
  // Every caption the button takes is its own copy, centred both ways.
  void OnCaptionChanged(ZCaptionRef& holder) override;
  // The wide caption when it fits the area painted, else the alternate, switched or normal one.
  ZCaptionRef GetCaption(ZDrawer* drawer, ZPoint available) override;

  uint64_t valueWord = 0;
  uint8_t buttonFlags = 0;
  std::array<ZCaptionRef, kAlternativeCaptions> alternativeCaptions;
  ZClickEvent clickEvent;

  // Ends the modal run of the button's window with this value on a click; 0 none.
  int32_t modalValue = 0;
  int32_t switchedValue = 0;
  int32_t unswitchedValue = -1;
  // The next member of the radio group's ring; null: not linked.
  ZButton* nextMember = nullptr;
  // The highlight of a kNoBackground button: a style colour index (-1 none), or an explicit
  // colour, set while its alpha is not 0.
  int32_t backgroundColorIndex = -1;
  uint32_t backgroundColor = 0x00FFFFFF;
  uint8_t pressedAlpha = 255;
  // 0: no highlight at all.
  uint8_t backgroundAlpha = 255;
  // -1 none; 0 or 1: a kNoBackground button paints inverted exactly with 1.
  int8_t forcedInversion = -1;
  bool hasSwitchedCaption = false;
  bool pressedByMouse = false;
  bool pressedByKey = false;
  bool faintHighlight = false;
  bool switchable = false;
  bool clickToggles = true;
  bool unswitchable = false;
  bool wideCaptionEnabled = false;
  bool buttonColored = false;
  bool fullColorHighlight = false;

 private:
  // The defaults every button starts from.
  void ResetStyle() noexcept;
  // The group part of a click's selection step.
  void SelectInGroup();
  // Takes a caption into one of the alternative holders.
  void SetAlternative(int32_t index, const ZCaptionRef& caption);
  // The highlight of a kNoBackground button.
  void PaintHighlight(ZDrawer& drawer);

  ZBoolRef switchState_;
  ZBoolRef alternateState_;
  int32_t* radioGroup_ = nullptr;
};
