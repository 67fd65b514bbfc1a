#pragma once
// ZRepeaterButton: a button that clicks once when pressed and again and again while it stays
// pressed: after 500 ms, then each interval 0.9 times the last, never below 40 ms. Releasing it,
// applying its style again or destroying it stops the repeat.
//
// Threads: [main thread] everything; the repeat ticks come from the GUI timer service.

#include <cstdint>

#include "gui/ZButtonBase.h"
#include "gui/ZGuiTimer.h"

class ZRepeaterButton : public ZButton {
 public:
  static constexpr int32_t kFirstDelayMs = 500;
  static constexpr int32_t kMinimumIntervalMs = 40;

  ZRepeaterButton(ZControl* parent, const ZString& id, const ZCaptionRef& caption);
  ~ZRepeaterButton() override;

  void ApplyStyle() override;
  // Clicks, then starts repeating; throws ZException when the GUI timer cannot start.
  bool OnPress(ZPoint point) override;
  void OnRelease(ZPoint point) override;
  void OnKeyPress(ZPoint point) override;
  void OnKeyRelease(ZPoint point) override;

  bool IsRepeating() const noexcept { return timer_.IsRunning(); }
  int32_t CurrentInterval() const noexcept { return currentInterval_; }

 private:
  class RepeatTimer : public ZGuiTimer {
   public:
    explicit RepeatTimer(ZRepeaterButton& button) : button_(button) {}

   protected:
    void OnTimer() override { button_.OnRepeatTick(); }

   private:
    ZRepeaterButton& button_;
  };

  void StartRepeat(ZPoint point);
  // Clicks at the mouse position and restarts the timer with the next, shorter interval.
  void OnRepeatTick();

  int32_t currentInterval_ = kFirstDelayMs;
  // Last, so that it stops before the rest of the button goes.
  RepeatTimer timer_{*this};
};
