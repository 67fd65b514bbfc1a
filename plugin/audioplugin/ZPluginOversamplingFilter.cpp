#include "plugin/audioplugin/ZPluginOversamplingFilter.h"

ZPluginOversamplingFilter::Creator& ZPluginOversamplingFilter::Installed() noexcept {
  static Creator creator = nullptr;
  return creator;
}
