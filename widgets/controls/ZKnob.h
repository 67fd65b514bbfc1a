#pragma once
// ZKnob: the knob and rotator: a tracker-base control turned by vertical dragging, drawn whole
// by the style's knob (or rotator) element, which also draws the knob's label beside it and a
// value button to its right, where a click types the value.
//
// Threads: [main thread] everything; the label is replaced under the control's lock, which the
// knob element holds while it paints and measures the texts.

#include <cstdint>

#include "widgets/controls/ZTrackerBase.h"

class ZKnob : public ZTrackerBase {
 public:
  // Knob options.
  static constexpr uint8_t kTextInSize = 0x01;
  static constexpr int32_t kRotatorFont = 4;

  ZKnob(ZControl* parent, const ZString& id, ZNormalizedValue* value = nullptr,
        bool ownsValue = false);
  ~ZKnob() override;

  // A knob under the parent (which owns it) labelled with the text.
  static ZKnob& Create(ZControl& parent, const ZString& text, const ZString& id,
                       ZNormalizedValue* value, bool ownsValue);

  // Replaces the label (a copy of its own when the caption is shared), centres it on one line
  // and repaints.
  void SetLabel(const ZCaptionRef& label);
  // The label holder, for the knob element.
  virtual ZCaptionRef* GetLabelRef() noexcept { return &label_; }
  // Made by the "rotator" tag: control type rotator and the large1 font.
  void MakeRotator();

  ZCaptionRef GetTitleCaption() override;
  bool IsTextEntryPoint(ZPoint point) override;
  void LoadFromDescription(ZXMLItem& node) override;
  ZPoint GetMinimalClientSize() override;
  int32_t GetResizableAxes() override { return 1; }
  void Paint(ZDrawer& drawer) override;
  void StoreHelp(ZXMLItem& node) override;

  uint8_t knobOptions = kTextInSize;

 private:
  ZCaptionRef label_;
};

// A knob with the caption as its label under the parent, in the parent's last layout spanning
// two columns (a new two-column grid when the parent has no layout).
ZKnob& AddKnob(ZControl& parent, const ZCaptionRef& caption, const ZString& name,
               ZNormalizedValue* value, bool ownsValue);
// A knob labelled with the text in the parent's last layout. Throws ZException when the parent
// has no layout (nothing is made then).
ZKnob& AddKnobWithText(ZControl& parent, const ZString& text, const ZString& name,
                       ZNormalizedValue* value, bool ownsValue);
