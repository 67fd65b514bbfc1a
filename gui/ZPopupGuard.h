#pragma once
// ZPopupGuard: parks the GUI's pending popup state (the exclusive window, which alone takes input
// and activation) while another window opens, and puts it back when the guard goes, however the
// opening ends. Without a GUI module it does nothing.
//
// Threads: [main thread] everything.

#include "gui/ZWindowsModule.h"

class ZPopupGuard {
 public:
  explicit ZPopupGuard(ZWindowsModule* context) noexcept
      : context_(context), parked_(context != nullptr ? context->exclusiveWindow : nullptr) {
    if (context_ != nullptr) context_->exclusiveWindow = nullptr;
  }
  ~ZPopupGuard() {
    if (context_ != nullptr) context_->exclusiveWindow = parked_;
  }
  ZPopupGuard(const ZPopupGuard&) = delete;
  ZPopupGuard& operator=(const ZPopupGuard&) = delete;

 private:
  ZWindowsModule* context_;
  ZControl* parked_;
};
