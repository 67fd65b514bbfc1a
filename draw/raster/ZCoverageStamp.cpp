#include "draw/raster/ZCoverageStamp.h"

#include <algorithm>

#include "draw/blend/ZBlendPixel.h"
#include "draw/blend/ZBlendRowVectors.h"

void ZCoverageRecorder::Span(uint32_t* pixels, int32_t count) const noexcept {
  std::fill_n(pixels, count, 255u);
}

ZCoverageStamp::ZCoverageStamp([[maybe_unused]] bool wide) noexcept {
#if defined(__SSE2__)
  wide_ = wide && ZBlend::wide::Usable();
#endif
}

void ZCoverageStamp::Clear(ZBitmap& square) noexcept {
  std::fill_n(square.Pixels(), int64_t{square.Width()} * square.Height(), 0u);
}

void ZCoverageStamp::Keep(const ZBitmap& square, int32_t radius) {
  // Nothing is kept until all of it is: a failed allocation leaves the next shape to record.
  radius_ = 0;
  blocks_.clear();
  const int32_t side = 2 * radius + 1;
  for (int32_t row = 0; row < side; ++row) {
    const uint32_t* line = square.Pixels() + int64_t{row} * square.Width();
    const size_t first = blocks_.size();
    int32_t x = 0;
    while (x < side) {
      if (line[x] == 0) {
        ++x;
        continue;
      }
      ZStampBlock block{};
      block.row = row;
      block.column = std::min(x, side - 4);
      blocks_.push_back(block);
      x = block.column + 4;
    }
    for (size_t k = first; k < blocks_.size(); ++k) {
      ZStampBlock& block = blocks_[k];
      const int32_t next = k + 1 < blocks_.size() ? blocks_[k + 1].column : side;
      for (int32_t j = 0; j < 4; ++j) {
        const int32_t at = block.column + j;
        block.coverage[j] = at < next ? static_cast<uint8_t>(line[at]) : 0;
      }
    }
  }
  shapeBlocks_ = blocks_.size();
  if (shapeBlocks_ % 2 != 0) blocks_.push_back(blocks_.back());
  radius_ = radius;
  weighed_ = false;
  placedWidth_ = 0;
}

void ZCoverageStamp::Weigh(uint32_t color) {
  const uint32_t channels[3] = {color & 255u, (color >> 8) & 255u, (color >> 16) & 255u};
  for (ZStampBlock& block : blocks_) {
    for (size_t j = 0; j < 4; ++j) {
      const ZBlend::MixWeights mix(ZBlend::EffectiveAlpha(color >> 24, block.coverage[j]));
      for (size_t c = 0; c < 3; ++c) {
        block.weights[4 * j + c] = static_cast<uint16_t>(mix.destination);
        block.terms[4 * j + c] = static_cast<uint16_t>(channels[c] * mix.target);
      }
      // The alpha lane keeps the pixel's byte.
      block.weights[4 * j + 3] = 256;
      block.terms[4 * j + 3] = 0;
    }
  }
  color_ = color;
  weighed_ = true;
}

void ZCoverageStamp::Place(int32_t width) noexcept {
  for (ZStampBlock& block : blocks_) block.offset = int64_t{block.row} * width + block.column;
  placedWidth_ = width;
}

void ZCoverageStamp::Stamp(uint32_t* corner) const noexcept {
  const auto at = [corner](const ZStampBlock& block) { return corner + block.offset; };
#if defined(__SSE2__)
  if (wide_) {
    ZStampBlocks::avx2::Stamp(blocks_.data(), blocks_.size(), corner);
    return;
  }
  if (shapeBlocks_ == 0) return;
  const auto load = [&at](const ZStampBlock& block) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at(block)));
  };
  const auto put = [&at](const ZStampBlock& block, __m128i d) {
    using namespace ZBlend::detail;
    const auto weighted = [&block](__m128i wide, size_t k) {
      return MixWeighted(wide, _mm_load_si128(reinterpret_cast<const __m128i*>(block.weights + k)),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(block.terms + k)));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at(block)),
                     _mm_packus_epi16(weighted(WidenLow(d), 0), weighted(WidenHigh(d), 8)));
  };
  const ZStampBlock* block = blocks_.data();
  const ZStampBlock* const last = block + shapeBlocks_ - 1;
  __m128i pixels = load(*block);
  for (; block != last; ++block) {
    // Read before the block is written: a row's last block may share pixels with it, and a
    // read of pixels still being stored would wait for them.
    const __m128i next = load(block[1]);
    put(*block, pixels);
    pixels = next;
  }
  put(*last, pixels);
#else
  // The same lanes in plain integers, block after block.
  for (size_t k = 0; k < shapeBlocks_; ++k) {
    const ZStampBlock& block = blocks_[k];
    uint32_t* pixels = at(block);
    for (size_t j = 0; j < 4; ++j) {
      uint32_t mixed = 0;
      for (size_t c = 0; c < 4; ++c) {
        const size_t lane = 4 * j + c;
        const uint32_t channel = (pixels[j] >> (8 * c)) & 255u;
        mixed |= ((channel * block.weights[lane] + block.terms[lane]) >> 8) << (8 * c);
      }
      pixels[j] = mixed;
    }
  }
#endif
}
