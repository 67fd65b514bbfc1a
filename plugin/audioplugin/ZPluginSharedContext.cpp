#include "plugin/audioplugin/ZPluginSharedContext.h"

#include <cmath>

namespace {

ZPluginSharedContext MakeDefault() noexcept {
  ZPluginSharedContext context;
  for (int32_t n = 0; n < 128; ++n) context.noteFrequency[n] = 440.0 * std::exp2((n - 69) / 12.0);
  return context;
}

}  // namespace

ZPluginSharedContext& ZPluginSharedContext::Default() noexcept {
  static ZPluginSharedContext context = MakeDefault();
  return context;
}
