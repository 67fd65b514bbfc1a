#pragma once

// A window control that records what reaches it, with one child area for hit tests; its window
// flags are scripted.

#include <functional>
#include <memory>
#include <vector>

#include "draw/ZBitmap.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"

class ZTestWindow : public ZControl {
 public:
  ZTestWindow() : ZControl(nullptr, ZString("Test")) {
    size = {200, 100};
    minimalSize = {50, 40};
    titleText = ZString("Test");
  }

  struct Seen {
    int32_t type;
    ZPoint point;
    uint32_t synthesized;
    const ZWindowClient* by;  // the control it was delivered to
    bool operator==(const Seen&) const = default;
  };

  uint32_t windowFlags = 0;
  double zoom = 1.0;
  uint32_t background = 0xFF102030u;
  // Event types the window handles (the rest it leaves unhandled).
  std::vector<int32_t> handles;
  // The controls at points: the whole window is this one unless a child is set.
  ZTestWindow* child = nullptr;
  ZTestWindow* parentWindow = nullptr;
  std::vector<Seen> seen;
  std::vector<ZInputEvent> routed;
  std::vector<ZString> dropped;
  int32_t activations = 0;
  int32_t hoverReleases = 0;
  int32_t cursorUpdates = 0;
  int32_t closes = 0;
  int32_t paints = 0;
  std::vector<std::pair<double, double>> rescales;
  std::function<void()> onRoute;
  // Paints in place of the plain background when set.
  std::function<void(ZBitmap&)> painter;

  uint32_t WindowFlags() const override { return windowFlags; }
  double StyleZoomX() const override { return zoom; }

  bool Handles(int32_t type) const {
    for (int32_t t : handles) {
      if (t == type) return true;
    }
    return false;
  }
  int32_t RouteEvent(ZInputEvent& e) override {
    routed.push_back(e);
    seen.push_back({e.type, e.point, e.synthesized, this});
    if (onRoute) onRoute();
    return Handles(e.type) ? 1 : 0;
  }
  ZWindowClient* FindDeepestChildAt(ZPoint) override {
    return child != nullptr ? static_cast<ZWindowClient*>(child) : this;
  }
  int32_t DeliverEvent(ZInputEvent& e, bool passToWindow) override {
    ZTestWindow& owner = parentWindow != nullptr ? *parentWindow : *this;
    owner.seen.push_back({e.type, e.point, e.synthesized, this});
    if (Handles(e.type)) return 1;
    if (passToWindow && parentWindow != nullptr) return parentWindow->RouteEvent(e);
    return 0;
  }
  void UpdateCursor() override { ++cursorUpdates; }
  void ReleaseHover() override { ++hoverReleases; }
  void ReleaseHoverTree() override {}
  void ActivateWindow() override { ++activations; }
  void Close() override { ++closes; }
  bool IsInputAllowed() const override { return true; }
  bool DeliverDroppedFiles(const std::vector<ZString>& files) override {
    dropped = files;
    return true;
  }
  void ResizeTo(int32_t w, int32_t h) override { size = {w, h}; }
  void RescaleWindow(double o, double n) override { rescales.emplace_back(o, n); }
  void InvalidateAll() override {}
  void PerformPaintDispatch(ZBitmap& buffer) override {
    ++paints;
    if (painter) {
      painter(buffer);
    } else {
      buffer.Fill(background);
    }
  }
};
