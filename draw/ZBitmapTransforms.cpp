#include <algorithm>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZColorBytes.h"

namespace {

constexpr uint32_t kBleedMarker = 0x00FF0000u;

template <typename T>
void FlipRows(T* rows, int32_t width, int32_t height) {
  for (int32_t k = 0; k < height / 2; ++k) {
    T* top = rows + int64_t{k} * width;
    std::swap_ranges(top, top + width, rows + int64_t{height - 1 - k} * width);
  }
}

// to has width = old height: to (j, i) = from (i, height - 1 - j).
template <typename T>
void RotateRows(const T* from, int32_t width, int32_t height, T* to) {
  for (int32_t i = 0; i < width; ++i)
    for (int32_t j = 0; j < height; ++j)
      to[j + int64_t{i} * height] = from[i + int64_t{height - 1 - j} * width];
}

}  // namespace

void ZBitmap::FlipVertical() {
  if (paletteMode_)
    FlipRows(indices_.get(), width_, height_);
  else
    FlipRows(pixels_, width_, height_);
  SetChanged();
}

void ZBitmap::RotateClockwise() {
  ZBitmap rotated;
  const ZSize size{height_, width_};
  if (paletteMode_) {
    rotated.SetSizePalette(size);
    if (rotated.paletteMode_) {
      std::copy_n(palette_.get(), kPaletteSize, rotated.palette_.get());
      RotateRows(indices_.get(), width_, height_, rotated.indices_.get());
    }
  } else {
    rotated.SetSize(size);
    RotateRows(pixels_, width_, height_, rotated.pixels_);
  }
  TakeStorage(rotated);
}

void ZBitmap::InvertColors() {
  for (uint32_t& color : Colors()) color ^= 0x00FFFFFFu;
  SetChanged();
}

void ZBitmap::InvertBrightness() {
  for (uint32_t& color : Colors()) color = ZColorBytes::InvertValue(color);
  SetChanged();
}

void ZBitmap::BleedIntoTransparent() {
  RequireColors("BleedIntoTransparent");
  const std::span<uint32_t> pixels = Colors();
  for (uint32_t& pixel : pixels)
    if ((pixel >> 24) == 0) pixel = kBleedMarker;
  const auto at = [&](int32_t x, int32_t y) -> uint32_t& {
    return pixels[static_cast<size_t>(x + int64_t{y} * width_)];
  };
  const auto inside = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  };

  std::vector<ZPoint> work;
  static constexpr ZPoint kAround[] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                       {0, 1},   {1, -1}, {1, 0},  {1, 1}};
  for (int32_t x = 0; x < width_; ++x) {
    for (int32_t y = 0; y < height_; ++y) {
      uint32_t& pixel = at(x, y);
      if ((pixel >> 24) != 0) continue;
      uint32_t best = 0;
      for (const ZPoint d : kAround) {
        if (!inside(x + d.x, y + d.y)) continue;
        const uint32_t neighbour = at(x + d.x, y + d.y);
        if ((neighbour >> 24) <= best) continue;
        best = neighbour >> 24;
        uint32_t rgb = neighbour & 0x00FFFFFFu;
        // A copied pure red must not read as the marker.
        if (rgb == kBleedMarker) rgb = 0x00FE0000u;
        pixel = rgb;
      }
      if (best != 0) work.push_back({x, y});
    }
  }

  static constexpr ZPoint kDiagonals[] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  const size_t limit = pixels.size();
  for (size_t i = 0; i < work.size() && i < limit; ++i) {
    const ZPoint p = work[i];
    const uint32_t value = at(p.x, p.y);
    for (const ZPoint d : kDiagonals) {
      const ZPoint n{p.x + d.x, p.y + d.y};
      if (!inside(n.x, n.y) || at(n.x, n.y) != kBleedMarker) continue;
      at(n.x, n.y) = value;
      work.push_back(n);
    }
  }
}
