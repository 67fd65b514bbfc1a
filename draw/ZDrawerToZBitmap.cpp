#include "draw/ZDrawerToZBitmap.h"

#include <span>
#include <utility>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/blend/ZAlphaMaskMode.h"
#include "draw/blend/ZBitBltMode.h"
#include "draw/blend/ZBlendDispatch.h"
#include "draw/blend/ZBlendPixel.h"
#include "draw/blend/ZPatBltMode.h"
#include "draw/raster/ZCoverageOp.h"
#include "draw/raster/ZGradientLoops.h"
#include "draw/raster/ZRectangleLoops.h"

namespace {

void PutCornersInOrder(ZRect& rect) noexcept {
  if (rect.x1 > rect.x2) std::swap(rect.x1, rect.x2);
  if (rect.y1 > rect.y2) std::swap(rect.y1, rect.y2);
}

}  // namespace

ZDrawerToZBitmap::ZDrawerToZBitmap(ZBitmap* target, ZStyleInterface* style,
                                   const ZControl* control, uint8_t paintState)
    : ZDrawerWithStyle<ZDrawer>(style, control, paintState), target_(target) {}

int32_t ZDrawerToZBitmap::GetWidth() const { return target_ != nullptr ? target_->Width() : 0; }
int32_t ZDrawerToZBitmap::GetHeight() const {
  return target_ != nullptr ? target_->Height() : 0;
}

ZRect ZDrawerToZBitmap::GetClipRect() const {
  return target_ != nullptr ? target_->Clip() : ZRect{};
}

void ZDrawerToZBitmap::SetClipRect(const ZRect& rect) {
  if (target_ != nullptr) target_->SetClipRect(rect);
}

void ZDrawerToZBitmap::EnterLoop(const char*) {}

void ZDrawerToZBitmap::BitBlt(const ZRect& target, const ZBitmap& source, ZPoint sourceOrigin,
                              uint8_t alpha, ZBlendMode mode) {
  if (target_ == nullptr) return;
  ContainInMode("ZDrawerToZBitmap::BitBlt", mode, [&](auto m) {
    if constexpr (m == ZBlendModes::Copy) {
      ZRect rect = target;
      target_->CopyRect(rect, source, sourceOrigin);
    } else {
      target_->BitBltMode(target, source, sourceOrigin, ZBlend::ZSourceBlend<m>{alpha});
    }
  });
}

void ZDrawerToZBitmap::PatBlt(const ZRect& target, const ZBitmap& pattern,
                              const ZRect& patternRect, uint8_t alpha, ZBlendMode mode) {
  if (target_ == nullptr || pattern.Width() <= 0 || pattern.Height() <= 0) return;
  const ZPoint origin{target.x1, target.y1};
  ContainInMode("ZDrawerToZBitmap::PatBlt", mode, [&](auto m) {
    if constexpr (m == ZBlendModes::Copy) {
      target_->PatBltMode(target, pattern, patternRect, origin, ZBlend::ZSourceCopy{alpha});
    } else {
      target_->PatBltMode(target, pattern, patternRect, origin, ZBlend::ZSourceBlend<m>{alpha});
    }
  });
}

void ZDrawerToZBitmap::AlphaMask(const ZRect& target, const ZAlphaMask& mask,
                                 ZPoint sourceOrigin, uint32_t color, ZBlendMode mode) {
  if (target_ == nullptr) return;
  ContainInMode("ZDrawerToZBitmap::AlphaMask", mode, [&](auto m) {
    if constexpr (m == ZBlendModes::Copy) {
      target_->BlendColorThroughMask(target, mask, sourceOrigin, &color);
    } else {
      target_->AlphaMaskMode(target, mask, sourceOrigin, ZBlend::ZColorBlend<m>{color});
    }
  });
}

void ZDrawerToZBitmap::Rectangle(ZRect& rect, uint32_t color, ZBlendMode mode) {
  PutCornersInOrder(rect);
  if (target_ == nullptr) return;
  static constexpr char kName[] = "ZDrawerToZBitmap::Rectangle";
  Contain(kName, [&] {
    ZRaster::WithCoverageOp(mode, color, [&](const auto& op) {
      EnterLoop(kName);
      ZRaster::RectangleOutline(*target_, rect, op);
    });
  });
}

void ZDrawerToZBitmap::FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode) {
  PutCornersInOrder(rect);
  FillRectangleList("ZDrawerToZBitmap::FillRectangle", std::span<const ZRect>(&rect, 1), color,
                    mode);
}

void ZDrawerToZBitmap::FillRectangles(std::span<const ZRect> rects, uint32_t color,
                                      ZBlendMode mode) {
  FillRectangleList("ZDrawerToZBitmap::FillRectangles", rects, color, mode);
}

void ZDrawerToZBitmap::FillRectangleList(const char* operation, std::span<const ZRect> rects,
                                         uint32_t color, ZBlendMode mode) {
  if (target_ == nullptr) return;
  Contain(operation, [&] {
    ZWithBlendMode(mode, [&](auto m) {
      EnterLoop(operation);
      // Copy, and AlphaBlend of an opaque colour, write all four bytes: the alpha becomes the
      // colour's, where the AlphaBlend colour operation would keep the pixel's.
      if (m == ZBlendModes::Copy || (m == ZBlendModes::AlphaBlend && (color >> 24) == 255)) {
        for (ZRect area : rects) {
          PutCornersInOrder(area);
          target_->FillRect(area, color);
        }
      } else {
        ZRaster::FillRectangles(*target_, rects, ZRaster::ZCoverageOp<m>{color});
      }
    });
  });
}

void ZDrawerToZBitmap::FillRectangleGradient(ZRect& rect, uint32_t from, uint32_t to,
                                             int32_t direction, ZBlendMode mode) {
  PutCornersInOrder(rect);
  if (target_ == nullptr) return;
  static constexpr char kName[] = "ZDrawerToZBitmap::FillRectangleGradient";
  Contain(kName, [&] {
    EnterLoop(kName);
    // Along x a column per FillRectangle would walk the bitmap across its rows; the columns'
    // pixels are written row by row instead, the same bytes.
    if (direction != 1) {
      PaintLinearGradient(rect, from, to, direction, mode);
      return;
    }
    ZWithBlendMode(mode,
                   [&](auto m) { ZRaster::FillColumnGradient<m>(*target_, rect, from, to); });
  });
}

void ZDrawerToZBitmap::SetPixel(ZPoint point, uint32_t color) {
  if (target_ == nullptr || target_->Pixels() == nullptr) return;
  const ZRect& clip = target_->Clip();
  if (!clip.Contains(point)) return;
  target_->Pixels()[point.x + int64_t{point.y} * target_->Width()] = color;
}
