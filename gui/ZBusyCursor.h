#pragma once

// The busy cursor of the GUI object for the life of the scope, however it ends.

#include "gui/ZWindows.h"

class ZBusyCursor {
 public:
  ZBusyCursor() : gui_(ZWindows::Instance()) {
    if (gui_ != nullptr) gui_->BeginBusyCursor();
  }
  ~ZBusyCursor() {
    if (gui_ != nullptr) gui_->EndBusyCursor();
  }
  ZBusyCursor(const ZBusyCursor&) = delete;
  ZBusyCursor& operator=(const ZBusyCursor&) = delete;

 private:
  ZWindows* gui_;
};
