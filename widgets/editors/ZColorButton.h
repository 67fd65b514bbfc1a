#pragma once
// ZColorButton: a push button that shows a colour instead of a caption: an outline in style
// colour 1 and, inside it, the colour's red, green and blue at colour 1's alpha (the colour's
// own alpha is kept but not shown). ZColorSelectButton ("colorselectbutton"): a colour button
// whose click opens the modal "Select a color" window with a colour editor; the button follows
// the editor live, keeps the chosen colour on "Ok" and returns to the old one otherwise.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZButtonBase.h"
#include "widgets/editors/ZColorRef.h"

class ZColorEditor;

class ZColorButton : public ZButton {
 public:
  static constexpr int32_t kOutlineInset = 4;
  static constexpr int32_t kFillInset = 5;
  static constexpr int32_t kMinimalWidth = 32;
  static constexpr int32_t kMinimalHeight = 16;

  ZColorButton(ZControl* parent, const ZString& id, const ZColorRef& color = ZColorRef::None());
  ~ZColorButton() override;

  uint32_t GetColorValue() const noexcept { return color_.Get(); }
  bool HasColorValue() const noexcept { return color_.HasValue(); }
  // Sets the has-value flag; a new colour is stored and repainted.
  void SetColorValue(uint32_t color);

  // The push button's attributes, then "color" (hex text).
  void LoadFromDescription(ZXMLItem& node) override;
  ZPoint GetMinimalClientSize() override;
  void Paint(ZDrawer& drawer) override;
  // The control's own state (not the push button's), then "color".
  bool StoreControlState(ZXMLItem& node) override;
  // "color", else the current colour: the colour stays, the has-value flag is set.
  void LoadControlState(ZXMLItem& node) override;

 private:
  ZColorBinding color_;
};

class ZColorSelectButton : public ZColorButton {
 public:
  static constexpr int32_t kOk = 1;
  static constexpr int32_t kCancelled = 2;

  using ZColorButton::ZColorButton;
  ~ZColorSelectButton() override;

  // The push button's click, then the modal editor; the change event is posted for every edit
  // made in it and once more when it closes.
  void Click(ZPoint point) override;

  // The open editor's window, null while none is open.
  ZColorEditor* OpenEditor() const noexcept { return editor_; }

 private:
  void OnEditorChanged(ZControlEventPayload* payload);
  void PostChange();

  ZColorEditor* editor_ = nullptr;
};
