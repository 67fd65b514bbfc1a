#include "gui/ZGuiPlatform.h"

#include <mutex>

#include "platform/x11/X11WindowServices.h"

ZGuiPlatform::ZGuiPlatform(std::shared_ptr<platform::WindowServices> services)
    : services_(std::move(services)), system_(*services_) {
  system_.Initialize();
}

std::shared_ptr<ZGuiPlatform> ZGuiPlatform::Shared() {
  static std::mutex lock;
  static std::weak_ptr<ZGuiPlatform> shared;
  std::lock_guard<std::mutex> hold(lock);
  std::shared_ptr<ZGuiPlatform> platform = shared.lock();
  if (platform != nullptr) return platform;
  std::shared_ptr<platform::WindowServices> services =
      platform::x11::X11WindowServices::Shared();
  if (services == nullptr) return nullptr;
  platform = std::make_shared<ZGuiPlatform>(std::move(services));
  shared = platform;
  return platform;
}
