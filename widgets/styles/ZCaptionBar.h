#pragma once
// The caption bar the textured style gives a window or panel with a caption type: a panel lying
// over the top of the control with a title area and a row of caption buttons (the control's
// tool buttons by order, then Collapse, Minimize, Maximize, Close). ZCaptionDecoration holds the
// bar in the control's 'CCDE' slot; the bar and its buttons are children of the control.

#include <cstdint>
#include <memory>

#include "gui/ZButtonBase.h"
#include "widgets/controls/ZPanel.h"

struct ZStyleCaptionElement;
class ZCaptionPanel;
class ZToolButton;

// Where the caption text goes: the part of the bar left of the buttons.
class ZCaptionTitleArea : public ZPanel {
 public:
  ZCaptionTitleArea(ZControl* bar, ZStyleCaptionElement* element);
  // The width of the decorated control's caption in the caption font, plus 8.
  ZPoint GetMinimalClientSize() override;
  // Lays the area out first; a placement that this layout itself starts leaves it alone, so
  // that a bar narrower than the title cannot bounce the area between the two widths forever.
  void ApplyStyle() override;

  ZStyleCaptionElement* element;

 private:
  bool laying_ = false;
};

class ZCaptionPanel : public ZControl {
 public:
  ZCaptionPanel(ZControl& decorated, ZStyleCaptionElement* element);
  ~ZCaptionPanel() override;
  // The element's left and right content borders come on top of the row's width.
  void AdjustLayoutSize(ZPoint& size) override;
  // A left double click fires doubleClickEvent and is handled.
  int32_t OnEvent(ZInputEvent& event) override;
  // The bar lies in its control's caption band, which is outside the control's client area: it
  // is clipped by the control's visible area alone, so that its title and buttons show.
  void ApplyStyle() override;

  ZStyleCaptionElement* element;
  ZCaptionTitleArea* titleArea = nullptr;
  ZClickEvent doubleClickEvent;
  // Cleared by the destructor, so that a bar deleted with its parent's children is not
  // deleted again by the decoration.
  std::unique_ptr<ZCaptionPanel>* holder = nullptr;
};

class ZCaptionDecoration : public ZExtensionObject, public ZEventLinks {
 public:
  // Standard icons of the standard buttons.
  static constexpr int32_t kCloseIcon = 26, kMinimizeIcon = 29, kCollapseIcon = 31, kMaximizeIcon = 33;
  // Caption-button flags of a control (its title options).
  static constexpr uint8_t kCloseFlag = 0x01, kMaximizeFlag = 0x02, kMinimizeFlag = 0x04, kCollapseFlag = 0x10;
  static constexpr int32_t kSpacerWidth = 8;

  ZCaptionDecoration(ZControl& decorated, ZStyleCaptionElement* element);
  ~ZCaptionDecoration() override;

  // One standard button: hidden when not visible; else the existing one shown with the caption,
  // or a new caption button; appended to the bar's row either way.
  void UpdateButton(ZButton*& place, bool visible, const ZString& name, const ZCaptionRef& caption,
                    const ZClickHandler& click, bool spacer);
  // A tool button's frame button in the bar, made on first use.
  void UpdateToolButton(ZToolButton& entry, bool spacer);
  // Releases the tool buttons' links to their frame buttons.
  void ReleaseToolButtons() noexcept;

  ZControl& control;
  std::unique_ptr<ZCaptionPanel> bar;
  ZButton* closeButton = nullptr;
  ZButton* minimizeButton = nullptr;
  ZButton* maximizeButton = nullptr;
  ZButton* collapseButton = nullptr;
  int32_t buttonCount = 0;

 // The standard buttons' clicks.
  void OnCollapseClick(ZClickEventPayload* payload);
  void OnMinimizeClick(ZClickEventPayload* payload);
  // Only while the window's flags allow it.
  void OnMaximizeClick(ZClickEventPayload* payload);
  void OnCloseClick(ZClickEventPayload* payload);

 private:
  // Counts the button, gives it the bar's colour and, with spacer, a spacer behind it (made
  // once and kept with it).
  void Place(ZControl& button, bool attach, bool spacer);
  void OnDoubleClick(ZClickEventPayload* payload);
  void OnTitleClick(ZClickEventPayload* payload);
};
