#pragma once
// ZButtonBase: the base of every clickable button, a captioned control with a reset event and a
// help-export event. ZButton: the push button, built with a share of its caller's caption and a
// click handler; pressing, switching, painting and sizing belong to the standard controls.
// ZClickHandler: the handler record a button is built with, a listener and its method or none.

#include <array>
#include <functional>

#include "gui/ZCaptionControl.h"

// The help-export event's payload: the firing button and the export's record.
struct ZHelpExportPayload {
  ZEventQueue* queue = nullptr;
  ZControl* control = nullptr;
  void* reserved = nullptr;
  ZHelpExportRecord* record = nullptr;
};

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
  void ExportHelp(ZHelpExportRecord& record) override;

  ZControlEvent resetEvent;
  ZEvent<ZHelpExportPayload> helpExportEvent;
};

class ZButton : public ZButtonBase {
 public:
  static constexpr int32_t kAlternativeCaptions = 3;

  // Shows the caller's caption block itself until either side changes it; connects the handler
  // to clickEvent unless it is empty.
  ZButton(ZControl* parent, const ZString& id, const ZCaptionRef& caption,
          const ZClickHandler& handler);
  ~ZButton() override;

  // Bit of buttonFlags: the window's default button, which takes the keys nothing else used.
  static constexpr uint8_t kDefaultButton = 0x04;

  // Makes the button its window's default button, in the emphasised font.
  void SetDefault();

  uint64_t valueWord = 0;
  uint8_t buttonFlags = 0;
  std::array<ZCaptionRef, kAlternativeCaptions> alternativeCaptions;
  ZClickEvent clickEvent;

 private:
  // The state the standard controls start a button in: its control type.
  void ResetStyle() noexcept;
};
