#pragma once

// Controls for layout tests: a box with a minimal client size in style units and, when plastic,
// a fixed shape; a window whose style zoom is its native window's scale factor times a size
// factor (what the window's style instance would report).

#include <cstdint>
#include <string>

#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyleServices.h"

class ZLayoutBox : public ZControl {
 public:
  ZLayoutBox(ZControl* parent, const char* name, ZPoint minimalClient = {})
      : ZControl(parent, ZString::FromCString(name)), own(minimalClient) {}

  ZPoint GetMinimalClientSize() override {
    return {ZStyleServices::ScaleX(*this, own.x), ZStyleServices::ScaleY(*this, own.y)};
  }
  // A leaf answers the axes it was given.
  int32_t GetResizableAxes() override {
    return children.empty() && layouts.empty() ? resizable : ZControl::GetResizableAxes();
  }
  // Width = height * shapeX / shapeY.
  int32_t ComputePlasticSize(int32_t axis, int32_t extent) override {
    ++plasticQueries;
    return axis == 0 ? extent * shapeY / shapeX : extent * shapeX / shapeY;
  }
  // Sets the border the style step would make effective.
  void SetBorder(int32_t x, int32_t y) {
    layoutBorder = effectiveLayoutBorder = {x, y};
  }
  ZRect Rect() const { return {position.x, position.y, position.x + size.x - 1, position.y + size.y - 1}; }

  ZPoint own;
  int32_t resizable = 0;
  int32_t shapeX = 2;
  int32_t shapeY = 1;
  int32_t plasticQueries = 0;
};

class ZLayoutWindow : public ZLayoutBox {
 public:
  explicit ZLayoutWindow(const char* name = "window") : ZLayoutBox(nullptr, name) {}
  double StyleZoomX() const override {
    const ZNativeWindow* record = NativeRecord();
    return (record != nullptr ? record->scaleFactor : 1.0) * resize;
  }
  void OnResize(ZPoint oldSize, ZPoint newSize) override {
    resizes.push_back({oldSize, newSize});
  }
  // The style's size factor ("Resize").
  double resize = 1.0;
  struct Resize {
    ZPoint from, to;
  };
  std::vector<Resize> resizes;
};
