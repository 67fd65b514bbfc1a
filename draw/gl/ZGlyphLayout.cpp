#include "draw/gl/ZGlyphLayout.h"

#include <atomic>

namespace {
std::atomic<ZGlyphLayoutFunction>& InstalledGlyphLayout() noexcept {
  static std::atomic<ZGlyphLayoutFunction> layout{nullptr};
  return layout;
}
}  // namespace

ZGlyphLayoutFunction ZGetGlyphLayout() noexcept { return InstalledGlyphLayout().load(); }

void ZSetGlyphLayout(ZGlyphLayoutFunction layout) noexcept { InstalledGlyphLayout().store(layout); }
