#pragma once
// ZValueControl: the base of every control that shows and edits one value (knobs, trackers,
// value buttons, switchers). It binds a value object, and optionally a maximum value that makes
// it a range control; it shows them as its caption text, paints an optional value bar, offers
// the context menu, text entry, the chooser of all values, stepping, resetting, cycling and the
// time tap, and stores the values with the control's state. Every edit writes the value object
// and then fires the control's first change event at once; the control never talks to a host.
// The user's hold of the control (a drag, a click that edits) is told as a gesture: its begin
// and end fire the gesture event, which a parameter binding hands to the parameter.
//
// Threads: [main thread] everything. The bound values may be parameters whose cells the audio
// thread reads; they are written only through the value interface, which never locks.

#include <cstdint>
#include <memory>

#include "widgets/controls/ZValuePopups.h"
#include "gui/ZCaptionControl.h"

class ZNormalizedValue;
class ZPopupWindow;

class ZValueControl : public ZCaptionControl {
 public:
  // Option flags.
  static constexpr uint8_t kHorizontalBar = 0x01;
  static constexpr uint8_t kOwnsValue = 0x02;
  static constexpr uint8_t kOwnsMaxValue = 0x04;
  static constexpr uint8_t kChooserEnabled = 0x08;
  static constexpr uint8_t kTextEntry = 0x10;
  static constexpr uint8_t kShowValueButton = 0x20;
  static constexpr uint8_t kKeepOrder = 0x40;
  static constexpr uint8_t kGroupedChooser = 0x80;
  static constexpr uint8_t kDefaultOptions = 0xB9;
  // Text options.
  static constexpr uint8_t kSetsTextLook = 0x01;
  // Selectors of the edit operations.
  static constexpr int32_t kValue = 0;
  static constexpr int32_t kMaxValue = 1;
  // Context menu commands.
  static constexpr int32_t kDefaultValueCommand = 1;
  static constexpr int32_t kHelpCommand = 2;
  // Choice windows answer 100 + the chosen index.
  static constexpr int32_t kFirstChoice = 100;
  // Lists longer than this, or with group headings, may go to the grouped window.
  static constexpr int32_t kMaxMenuItems = 19;
  static constexpr int32_t kMenuRowsPerColumn = 32;
  // Style colour and font of the current item in choosers.
  static constexpr int32_t kCurrentItemColor = 2;
  static constexpr int32_t kCurrentItemFont = 1;
  static constexpr int32_t kHeadingFont = 5;

  ZValueControl(ZControl* parent, const ZString& id, ZNormalizedValue* value, bool ownsValue,
                ZNormalizedValue* maxValue, bool ownsMaxValue);
  ~ZValueControl() override;

  // Binds another value (deleting an owned predecessor) and refreshes.
  virtual void SetValue(ZNormalizedValue* value, bool owns);
  // The caption that names the value: here an empty single-line one.
  virtual ZCaptionRef GetTitleCaption();
  // The attached label's text when it has one, else the title caption's.
  virtual ZString GetTitleText();

  ZNormalizedValue* GetValue() const noexcept { return value_; }
  ZNormalizedValue* GetMaxValue() const noexcept { return maxValue_; }
  ZNormalizedValue* Selected(int32_t selector) const noexcept {
    return selector == kMaxValue ? maxValue_ : value_;
  }

  // Rebuilds the caption from the values (swapping a maximum below the value unless
  // kKeepOrder) and applies the text look.
  void UpdateText();
  // Repaints and rebuilds the text: what every edit that changed something ends with.
  void RefreshValue();
  // Fires the first change event at once; listeners' failures are theirs.
  void ExecuteOnChange();

  // The user's hold of the control begins or ends: the gesture event fires at once with a
  // ZParameterMouseEvent (a press, a release) as the payload's extra. A begin while the
  // control holds its gesture, or an end while it holds none, does nothing. A control
  // destroyed while it holds one ends it.
  void BeginEditGesture();
  void EndEditGesture();
  bool HoldsEditGesture() const noexcept { return holdsGesture_; }
  // One edit (a click, a choice, a typed value) as one gesture, from construction to
  // destruction; inside a gesture the control holds already it adds nothing.
  class EditGestureScope {
   public:
    explicit EditGestureScope(ZValueControl& control)
        : control_(control), began_(!control.HoldsEditGesture()) {
      control_.BeginEditGesture();
    }
    ~EditGestureScope() {
      if (began_) control_.EndEditGesture();
    }
    EditGestureScope(const EditGestureScope&) = delete;
    EditGestureScope& operator=(const EditGestureScope&) = delete;

   private:
    ZValueControl& control_;
    bool began_;
  };

  // --- Edits of the value (selector kValue) or the maximum value (kMaxValue) ---
  void StepValue(int32_t steps, int32_t selector);
  // Moves by whole increments: a value with steps by that many steps, any other by what an
  // arrow key moves it (kArrowUnits fine steps each).
  void StepIncrements(int32_t count, int32_t selector);
  static constexpr int32_t kArrowUnits = 10;
  // The position clamped to 0..1.
  void SetNormalizedValue(double position, int32_t selector);
  // A press notes the time; the release on the same control hands the seconds between them
  // to the value.
  void TapTime(bool press, int32_t selector);
  // The next (+1) or previous (-1) item of a list value without a maximum, wrapping.
  void CycleItem(int32_t direction);
  // With exactly Ctrl (or without an event) resets to the defaults; otherwise opens the
  // context menu. True when the menu was shown or something changed.
  bool ResetOrShowMenu(const ZInputEvent* event);
  bool ShowContextMenu();
  // The chooser of all values: a grid, a grouped window or a menu (ZValueChooser.cpp).
  void ShowValueChooser();
  void EnterValueAsText(int32_t selector);
  // Resets both values to their defaults; true when either changed.
  bool ResetValues();
  // The index of the value's position: rint((N - 1) n) for N of 2 or more, else 0.
  static int32_t CurrentIndex(const ZNormalizedValue& value);
  // Sets an index and refreshes the layout (the chooser's and cycling's ending).
  void ApplyIndex(int32_t index);
  // The keys of the drag controls on the selected object: Backspace and Escape put back the
  // restore position (taken only while a drag runs: restore not null), End and Home set the
  // ends, the arrows step by 10 units (1 with Ctrl). False for any other key.
  bool ApplyValueKey(const ZInputEvent& event, int32_t selector, const double* restore);

  // --- Control operations ---
  void LoadFromDescription(ZXMLItem& node) override;
  ZPoint GetMinimalClientSize() override;
  void ApplyStyle() override;
  void Paint(ZDrawer& drawer) override;
  void InvalidateArea(const ZRect& area) override;
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;
  // Resets the values (the state had no element for the control).
  void UpdateSubControlStates() override;
  ZValueColors GetValueColors() const override;

  // The value bar's rectangle in control pixels for the client rectangle.
  ZRect ValueBarRect(const ZRect& client) const;

  uint8_t options = kDefaultOptions;
  uint8_t textOptions = kSetsTextLook;
  // 0: no value bar; negative: the style's "ValueButtonAlpha".
  int16_t valueBarAlpha = 0;
  // Negative: the style's "ValueButtonColorize".
  int16_t valueBarColorize = -1;
  uint8_t textAlpha = 255;
  // Style metrics of the text alpha and colour; -1 none.
  int32_t alphaMetric = -1;
  int32_t colorMetric = -1;

  ZControlEvent gestureEvent;
  // The chooser's menu while it is open, and the text entry window.
  std::unique_ptr<ZControl> openMenu;
  std::unique_ptr<ZControl> textEntryWindow;

 private:
  void ReplaceValue(ZNormalizedValue*& slot, ZNormalizedValue* value, uint8_t ownsBit,
                    bool owns);
  void OnValueEntered(int32_t selector, const ZString& text);
  void OnMenuItemChosen(int32_t command);
  // Step 4 of the text update: the caption's alpha and colour from the style metrics.
  void ApplyTextLook(ZCaption& caption);
  // The choice windows of the chooser, run modally; a choice sets the index.
  void RunChoiceWindow(ZPopupWindow& window, bool relayout);

  void FireGesture(int32_t kind);

  ZNormalizedValue* value_ = nullptr;
  ZNormalizedValue* maxValue_ = nullptr;
  bool holdsGesture_ = false;
};
