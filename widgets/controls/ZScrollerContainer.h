#pragma once
// ZScrollerContainer: a control whose content control ("ScrollerContainer") may be larger than
// the container, scrolled by a horizontal and a vertical bar on a corner layout. Its text form
// shows a caption as word-wrapped text that scrolls vertically.
//
// CreateInformationViewer turns a control into a window around that text form (the "viewer")
// with a close row or an Ok/Cancel row.

#include <cstdint>
#include <functional>

#include "gui/ZControl.h"
#include "values/ZCaption.h"

class ZCaptionControl;
class ZCornerLayout;
class ZScrollBar;

class ZScrollerContainer : public ZControl {
 public:
  // Scroll mode bits.
  static constexpr uint8_t kHorizontal = 0x01;
  static constexpr uint8_t kVertical = 0x02;
  // Option bits.
  static constexpr uint8_t kScrollingActive = 0x01;
  static constexpr uint8_t kReplaceChildren = 0x02;
  static constexpr uint8_t kWheelWithoutModifier = 0x04;

  ZScrollerContainer(ZControl* parent, const ZString& id, uint8_t scrollMode,
                     int32_t containerType);
  // The text form: vertical scrolling of the caption, word-wrapped, in a panel; with fit to
  // screen the text takes the work area's aspect ratio, at most half of it wide.
  ZScrollerContainer(ZControl* parent, const ZString& id, const ZCaptionRef& caption,
                     bool fitToScreen);
  ~ZScrollerContainer() override;

  // "hscrollbar" and "vscrollbar": non-zero shows the bar, zero hides it (until the next style
  // application).
  void LoadFromDescription(ZXMLItem& node) override;
  ZPoint GetMinimalClientSize() override;
  void ApplyStyle() override;
  int32_t OnEvent(ZInputEvent& event) override;
  // The content laid out again, then the container refreshed.
  void Actualise();

  // The text size for a natural size (w, h) in a work area of half width g and half height hh,
  // given the wrapped height at a width.
  static ZPoint FitTextSize(int32_t w, int32_t h, int32_t g, int32_t hh,
                            const std::function<int32_t(int32_t)>& heightAt);

  ZScrollBar* verticalBar = nullptr;
  ZScrollBar* horizontalBar = nullptr;
  ZControl* content = nullptr;
  // The text form's text, else null.
  ZCaptionControl* text = nullptr;
  uint8_t scrollMode = 0;
  uint8_t options = 0;

 private:
  void OnScrollBarChanged(ZControlEventPayload* payload);
  void FitToScreen(const ZCaptionRef& caption);
  // One axis of the style pass: the bar's range for the middle extent, the content's offset
  // and extent along it.
  void ScrollAxis(ZScrollBar& bar, int32_t middle, int32_t minimal, int32_t& offset,
                  int32_t& extent);

  ZCornerLayout* corner_ = nullptr;
};

// The control becomes a window titled title ("Information" when empty) owned by the owner's
// window, with the text form "viewer" as its primary child; with cancel an Ok/Cancel row (Ok the
// default), else a close row. Captions that show something replace the buttons' own.
void CreateInformationViewer(ZControl& control, ZControl* owner, const ZCaptionRef& caption,
                             const ZString& title, bool cancel, const ZCaptionRef& caption1,
                             const ZCaptionRef& caption2);
