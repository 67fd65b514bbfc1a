#include "draw/raster/ZCoverageStamp.h"

#include <algorithm>

#include "draw/blend/ZBlendPixel.h"
#include "draw/blend/ZBlendRowVectors.h"

void ZCoverageRecorder::Span(uint32_t* pixels, int32_t count) const noexcept {
  std::fill_n(pixels, count, 255u);
}

void ZCoverageStamp::Clear(ZBitmap& square) noexcept {
  std::fill_n(square.Pixels(), int64_t{square.Width()} * square.Height(), 0u);
}

void ZCoverageStamp::Keep(const ZBitmap& square, int32_t radius) {
  // Nothing is kept until all of it is: a failed allocation leaves the next shape to record.
  radius_ = 0;
  const int32_t side = 2 * radius + 1;
  const size_t cells = static_cast<size_t>(side) * static_cast<size_t>(side);
  coverage_.resize(cells);
  runs_.clear();
  const uint32_t* pixels = square.Pixels();
  for (int32_t row = 0; row < side; ++row) {
    const uint32_t* line = pixels + int64_t{row} * square.Width();
    int32_t first = side, last = -1;
    for (int32_t j = 0; j < side; ++j) {
      const auto c = static_cast<uint8_t>(line[j]);
      coverage_[static_cast<size_t>(row * side + j)] = c;
      if (c != 0) {
        first = std::min(first, j);
        last = j;
      }
    }
    if (last >= first) runs_.push_back(Run{row, first, last - first + 1});
  }
  alphas_.resize(cells);
  weights_.resize(4 * (cells + 1));
  terms_.resize(4 * (cells + 1));
  radius_ = radius;
  side_ = side;
  weighed_ = false;
}

void ZCoverageStamp::Weigh(uint32_t color) {
  const uint32_t channels[3] = {color & 255u, (color >> 8) & 255u, (color >> 16) & 255u};
  for (size_t k = 0; k < coverage_.size(); ++k) {
    const uint32_t a = ZBlend::EffectiveAlpha(color >> 24, coverage_[k]);
    const ZBlend::MixWeights mix(a);
    alphas_[k] = static_cast<uint8_t>(a);
    for (size_t c = 0; c < 3; ++c) {
      weights_[4 * k + c] = static_cast<uint16_t>(mix.destination);
      terms_[4 * k + c] = static_cast<uint16_t>(channels[c] * mix.target);
    }
    // The alpha lane keeps the pixel's byte.
    weights_[4 * k + 3] = 256;
    terms_[4 * k + 3] = 0;
  }
  color_ = color;
  weighed_ = true;
}

void ZCoverageStamp::Stamp(uint32_t* corner, int64_t width) const noexcept {
  for (const Run& run : runs_) {
    uint32_t* row = corner + run.row * width + run.first;
    const size_t cell = static_cast<size_t>(run.row * side_ + run.first);
    int32_t i = ZBlend::AlphaBlendWeightedRowVector(row, &weights_[4 * cell], &terms_[4 * cell],
                                                    run.count);
    for (; i < run.count; ++i)
      ZBlend::MixColor(row[i], color_, alphas_[cell + static_cast<size_t>(i)]);
  }
}
