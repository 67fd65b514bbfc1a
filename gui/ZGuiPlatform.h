#pragma once

// ZGuiPlatform: a window system together with the native services it stands on. Editors of one
// process share one, over the process's display connection.

#include <memory>

#include "gui/ZWindowSystem.h"
#include "platform/WindowServices.h"

class ZGuiPlatform {
 public:
  // Initialises the window system on the calling thread, which becomes the GUI thread.
  explicit ZGuiPlatform(std::shared_ptr<platform::WindowServices> services);
  ZGuiPlatform(const ZGuiPlatform&) = delete;
  ZGuiPlatform& operator=(const ZGuiPlatform&) = delete;

  // [main thread] The process's, over the X display, made on first use and kept while anyone
  // holds it; null when no display can be opened.
  static std::shared_ptr<ZGuiPlatform> Shared();

  ZWindowSystem& System() noexcept { return system_; }
  platform::WindowServices& Services() noexcept { return *services_; }

 private:
  std::shared_ptr<platform::WindowServices> services_;
  ZWindowSystem system_;
};
