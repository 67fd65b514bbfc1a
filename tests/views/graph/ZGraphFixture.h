#pragma once
// A graph editor in a window of the scripted window system, and a layer that notes what the
// editor asks of it.

#include <cmath>
#include <string>
#include <vector>

#include "io/ZXMLItem.h"
#include "tests/gui/ZControlsFixture.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZGraphLayer.h"

// The modifier bits the input tests hold.
inline constexpr uint8_t kCtrl = ZInputEvent::kCtrl;
inline constexpr uint8_t kAlt = ZInputEvent::kAlt;
inline constexpr uint8_t kShift = ZInputEvent::kShift;

class ZNotingLayer : public ZGraphRangeLayer {
 public:
  explicit ZNotingLayer(std::vector<std::string>* paints = nullptr, const char* name = "")
      : paints_(paints), name_(name) {}
  void Paint(ZGraphEditor&, ZDrawer&) override {
    if (paints_ != nullptr) paints_->push_back(name_);
  }
  int32_t OnEvent(ZGraphEditor&, ZInputEvent& event) override {
    events.push_back(event.type);
    return consumes;
  }
  bool StoreState(ZXMLItem& node) override {
    if (state.empty()) return false;
    node.SetAttribute(ZXMLKey("state"), ZVariant(ZString::FromUtf8(state.c_str())));
    return true;
  }
  bool LoadState(ZXMLItem& node) override {
    state = node.GetAttributeText(ZXMLKey("state"), ZString()).ToUtf8();
    return true;
  }

  std::vector<int32_t> events;
  int32_t consumes = 0;
  std::string state;

 private:
  std::vector<std::string>* paints_;
  const char* name_;
};

class ZGraphFixture : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    root->size = {447, 223};
    Open();
    editor = new ZGraphEditor(root.get(), ZString("Graph"));  // a child of the root
    // A plot of (41, 5, 441, 205): 400 by 200 pixel steps, so view fractions land on pixels.
    Place(*editor, {0, 0}, {447, 223});
    editor->Relayout();
  }
  void Send(int32_t type, ZPoint point, uint8_t modifiers = 0, int32_t wheel = 0,
            uint32_t key = 0) {
    ZInputEvent e = Event(type, point, modifiers, key);
    e.wheelDelta = wheel;
    editor->OnEvent(e);
  }
  // The editor pixel of a view position.
  ZPoint At(double fx, double fy) const {
    const ZRect& p = editor->PlotRect;
    return {p.x1 + static_cast<int32_t>(std::lround(fx * (p.x2 - p.x1))),
            p.y2 - static_cast<int32_t>(std::lround(fy * (p.y2 - p.y1)))};
  }

  void MarkCalls() { mark_ = fake.Calls().size(); }
  // The cursor warps since the last mark.
  std::vector<std::string> Warps() {
    std::vector<std::string> out;
    for (size_t i = mark_; i < fake.Calls().size(); ++i)
      if (fake.Calls()[i].rfind("warp", 0) == 0) out.push_back(fake.Calls()[i]);
    return out;
  }

  ZGraphEditor* editor = nullptr;  // owned by the root
  size_t mark_ = 0;
};
