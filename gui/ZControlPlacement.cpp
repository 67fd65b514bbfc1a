// Where a control goes in the rectangle a layout gives it, how big a plastic control becomes,
// and the control's size changes.

#include <algorithm>
#include <cmath>

#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyleServices.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/layouts/ZLayout.h"

namespace {

// The window system that serves the control: its window's, else the GUI's.
ZWindowSystem* SystemOf(const ZControl& control) {
  if (control.window != nullptr) {
    if (ZNativeWindow* record = control.window->NativeRecord()) return &record->system;
  }
  ZWindows* windows = ZWindows::Instance();
  return windows != nullptr && windows->HasWindowSystem() ? &windows->System() : nullptr;
}

}  // namespace

void ZControl::PlaceInRect(const ZRect& r) {
  const int32_t bx = effectiveLayoutBorder.x;
  const int32_t by = effectiveLayoutBorder.y;
  const bool keepX = HasFlag(ZControlFlag::LayoutSaveRatioX);
  const bool keepY = HasFlag(ZControlFlag::LayoutSaveRatioY);
  const int32_t mw = minimalSize.x;
  const int32_t mh = minimalSize.y;
  if (keepX && keepY && mw > 0 && mh > 0) {
    const int64_t fw = int64_t(r.x2) - r.x1 - 2 * bx + 1;
    const int64_t fh = int64_t(r.y2) - r.y1 - 2 * by + 1;
    const int64_t m = std::min(fh * mw, fw * mh);
    size = {static_cast<int32_t>(m / mh), static_cast<int32_t>(m / mw)};
    position = {std::max((r.x1 + r.x2) / 2 - (size.x + 1) / 2, r.x1 + bx),
                std::max((r.y1 + r.y2) / 2 - (size.y + 1) / 2, r.y1 + by)};
  } else if ((keepX && keepY) || keepX != keepY || layoutPlacement == 0x10) {
    position = {r.x1 + bx, r.y1 + by};
    size = {r.x2 - position.x - bx + 1, r.y2 - position.y - by + 1};
  } else {
    const bool collapsed = IsCollapsed();
    int32_t width = collapsed ? std::max(size.x, collapsedSize.x) : size.x;
    int32_t height = collapsed ? collapsedSize.y : size.y;
    int32_t x = 0;
    int32_t y = 0;
    if (layoutRatio.x != 0 || HasFlag(ZControlFlag::Plastic)) {
      x = r.x1 + bx;
      width = r.x2 - r.x1 - 2 * bx + 1;
    } else if ((layoutPlacement & 0x01) != 0) {
      x = r.x1 + bx;
    } else if ((layoutPlacement & 0x02) != 0) {
      x = r.x2 + 1 - bx - width;
    } else {
      // Centring leaves the border out.
      x = r.x1 + (r.x2 + 1 - r.x1 - width) / 2;
    }
    if (layoutRatio.y != 0 || HasFlag(ZControlFlag::Plastic)) {
      y = r.y1 + by;
      height = r.y2 - r.y1 - 2 * by + 1;
    } else if ((layoutPlacement & 0x04) != 0) {
      y = r.y1 + by;
    } else if ((layoutPlacement & 0x08) != 0) {
      y = r.y2 + 1 - by - height;
    } else {
      y = r.y1 + (r.y2 + 1 - r.y1 - height) / 2;
    }
    position = {x, y};
    size.x = width;
    if (!collapsed) size.y = height;
  }
  if (parent == nullptr) {
    windowPosition = {0, 0};
    return;
  }
  ZPoint origin = position;
  if (!HasFlag(ZControlFlag::Overlay)) {
    if (!HasFlag(ZControlFlag::ManagedPosition)) {
      origin.x += offset.x + parent->clientRect.x1;
      origin.y += offset.y + parent->clientRect.y1;
    } else if (!HasFlag(ZControlFlag::AbsolutePlacement)) {
      origin.x += offset.x;
      origin.y += offset.y;
    }
  }
  windowPosition = {parent->windowPosition.x + origin.x, parent->windowPosition.y + origin.y};
}

void ZControl::AdaptPlasticSize(int32_t& width, int32_t& height) {
  struct PlasticWhile {
    ZControl& c;
    explicit PlasticWhile(ZControl& control) : c(control) { c.SetFlag(ZControlFlag::Plastic, true); }
    ~PlasticWhile() { c.SetFlag(ZControlFlag::Plastic, false); }
  } plastic(*this);
  struct Pair {
    int32_t w, h;
  };
  const auto heightOf = [this](int32_t w) { return ComputePlasticSize(0, w); };
  const auto widthOf = [this](int32_t h) { return ComputePlasticSize(1, h); };
  const int32_t w0 = std::max(width, GetMinimalClientSize().x);
  Pair a{w0, heightOf(w0)};
  Pair result = a;
  if (ZWindowSystem* system = SystemOf(*this)) {
    ZRect area;
    ZControl& win = window != nullptr ? *window : *this;
    if (win.NativeRecord() != nullptr) {
      system->GetWorkArea(area, win);
    } else {
      system->GetWorkAreaAt(area, nullptr);
    }
    const double s = system->GetScaleFactor(win);
    const double sw = std::nearbyint(area.Width() / s);
    const double sh = std::nearbyint(area.Height() / s);
    const double m = std::min(sw, sh);
    const double f = sh > 0 ? m * plasticScale / sh : 1.0;
    const int32_t u = ZStyleServices::ClientFromOuter(*this, ZStyleServices::kHorizontal,
                                                      static_cast<int32_t>(m));
    Pair b{widthOf(heightOf(u)), heightOf(u)};
    const auto error = [f](Pair p) {
      const double e = p.h * f / std::max(p.w, 1);
      return e < 1 ? 1 / e : e;
    };
    const auto middle = [&]() {
      Pair c;
      c.h = heightOf(static_cast<int32_t>(std::nearbyint((double(a.h) + b.h) * f)) / 2);
      c.w = widthOf(c.h);
      if (c.w == a.w || c.w == b.w) {
        c.h = heightOf(static_cast<int32_t>((int64_t(a.w) + b.w) / 2));
        c.w = widthOf(c.h);
      }
      return c;
    };
    for (int32_t i = 0; i < 3; ++i) {
      const Pair c = middle();
      if (error(a) <= error(b)) {
        b = c;
      } else {
        a = c;
      }
    }
    const Pair c = middle();
    result = error(b) < error(a) ? b : c;
  }
  width = std::max(width, result.w);
  height = std::max(height, result.h);
}

int32_t ZControl::GetResizableAxes() {
  UpdateStyleMetrics();
  int32_t axes = 0;
  if (primaryChild != nullptr && primaryChild->HasFlag(ZControlFlag::Visible)) {
    axes = primaryChild->GetResizableAxes();
    if (axes == 3) return axes;
  }
  for (const auto& layout : layouts) axes |= layout->GetResizableAxes();
  return axes;
}

void ZControl::SetSize(int32_t width, int32_t height) {
  if (size == ZPoint{width, height}) return;
  size = {width, height};
  if (IsTopLevel()) {
    const bool laidOut = HasFlag(ZControlFlag::WindowLaidOut) && !placementDeferred;
    if (laidOut) UpdateWindow();
    if (ZNativeWindow* record = NativeRecord()) {
      // An embedded window keeps the size its host agreed to, even one larger than the
      // screen: cut here, it would shrink without a layout for the cut size.
      if (!HasFlag(ZControlFlag::Embedded)) {
        ZRect area;
        record->system.GetWorkArea(area, *this);
        size = {std::min(size.x, area.Width()), std::min(size.y, area.Height())};
      }
      if (laidOut) UpdateNativeWindowSize();
    }
    return;
  }
  if (window == nullptr || !window->HasFlag(ZControlFlag::WindowLaidOut) ||
      window->placementDeferred) {
    return;
  }
  if (HasFlag(ZControlFlag::ManagedPosition) && parent != nullptr) {
    parent->UpdatePlacementTree();
    parent->Invalidate();
  } else {
    Invalidate();
  }
}

void ZControl::ResizeTo(int32_t width, int32_t height) {
  if (width < 1 || height < 1) {
    size = minimalSize;
  } else if (size == ZPoint{width, height}) {
    return;
  } else if (!IsCollapsed()) {
    size = {std::max(width, minimalSize.x), std::max(height, minimalSize.y)};
  }
  Refresh();
}
