#pragma once
// A colour drawer that notes the lines, boxes and texts a graph editor paints.

#include <string>
#include <vector>

#include "tests/gui/ZControlsFixture.h"

// Notes the lines, boxes and texts the editor paints; metrics 38, 39 and 40 are set.
class ZPaintNotingDrawer : public ZColorDrawer {
 public:
  using ZColorDrawer::ZColorDrawer;
  struct Call {
    std::string kind;
    ZRect rect;
    uint32_t color;
    std::string text;
    uint32_t flags = 0;
  };
  int32_t GetMetric(int32_t index) override {
    return index == 38 ? 100 : index == 39 ? 50 : index == 40 ? 200 : 0;
  }
  void FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override {
    calls.push_back({"fill", rect, color, ""});
    ZColorDrawer::FillRectangle(rect, color, mode);
  }
  void Rectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override {
    calls.push_back({"frame", rect, color, ""});
    ZColorDrawer::Rectangle(rect, color, mode);
  }
  int32_t AlignedTextOut(ZFont& font, const ZRect& rect, const ZString& text, uint32_t flags,
                         uint32_t color, ZBlendMode mode) override {
    calls.push_back({"text", rect, color, text.ToUtf8(), flags});
    return ZColorDrawer::AlignedTextOut(font, rect, text, flags, color, mode);
  }
  std::vector<Call> Of(const std::string& kind) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  std::vector<Call> calls;
};
