#include "draw/blend/ZBlendRowsWide.h"

#include "io/ZProcessorLevel.h"

// Here, in a baseline file: the question must not itself run an instruction it asks about.
bool ZBlend::wide::Usable() noexcept {
  static const bool usable = GetProcessorLevel() >= 8;
  return usable;
}

int32_t ZBlend::wide::AlphaBlendRow(uint32_t* dst, const uint32_t* src, int32_t count,
                                    uint32_t opacity) noexcept {
  return Usable() ? avx2::AlphaBlendRow(dst, src, count, opacity) : 0;
}

int32_t ZBlend::wide::AddRow(uint32_t* dst, const uint32_t* src, int32_t count,
                             uint32_t opacity) noexcept {
  return Usable() ? avx2::AddRow(dst, src, count, opacity) : 0;
}

int32_t ZBlend::wide::SubtractRow(uint32_t* dst, const uint32_t* src, int32_t count,
                                  uint32_t opacity) noexcept {
  return Usable() ? avx2::SubtractRow(dst, src, count, opacity) : 0;
}

const ZBlend::wide::ColorBodies& ZBlend::wide::ColorRowBodies() noexcept {
  static const ColorBodies bodies =
      Usable() ? ColorBodies{avx2::AlphaBlendColorRow, avx2::AlphaBlendColorRuns}
               : ColorBodies{nullptr, nullptr};
  return bodies;
}
