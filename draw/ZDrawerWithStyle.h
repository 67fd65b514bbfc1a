#pragma once
// The style services of a drawer that answers them itself: from its style, for its painted
// control and its paint state. Base is the drawer class whose other operations it keeps.

#include <cstdint>
#include <utility>

#include "core/ZException.h"
#include "draw/ZDrawer.h"
#include "draw/ZStyleInterface.h"

template <class Base>
class ZDrawerWithStyle : public Base {
 public:
  template <class... BaseArgs>
  explicit ZDrawerWithStyle(ZStyleInterface* style, const ZControl* control, uint8_t paintState,
                            BaseArgs&&... baseArgs)
      : Base(std::forward<BaseArgs>(baseArgs)...),
        control_(control),
        paintState_(paintState),
        style_(style) {}

  ZAlphaMask* GetStdAlphaMask(int32_t index) override {
    return Style().GetStdAlphaMask(index, control_, paintState_);
  }
  ZBitmap* GetStdBitmap(int32_t index) override {
    return Style().GetStdBitmap(index, control_, paintState_);
  }
  ZFont* GetFont(int32_t index) override {
    ZStyleInterface& style = Style();
    if (index == -1) index = control_ != nullptr ? style.GetControlFontIndex(*control_) : 0;
    return style.GetFont(index, control_, paintState_);
  }
  uint32_t& GetColor(uint32_t& color, int32_t index) override {
    return color = Style().GetColor(index, control_, paintState_);
  }
  uint32_t& AdjustColor(uint32_t& out, uint32_t color) override {
    return out = Style().AdjustColor(color, control_, paintState_);
  }
  int32_t GetMetric(int32_t index) override { return Style().GetMetric(index); }
  int32_t ScaleX(int32_t length) override { return Style().ScaleX(length); }
  int32_t ScaleY(int32_t length) override { return Style().ScaleY(length); }
  uint8_t& GetPaintState(uint8_t& state) override { return state = paintState_; }
  void SetPaintState(uint8_t state) override { paintState_ = state; }

  const ZControl* GetPaintedControl() const noexcept { return control_; }
  ZStyleInterface* GetStyle() const noexcept { return style_; }

 private:
  ZStyleInterface& Style() const {
    if (style_ == nullptr)
      throw ZException({}, ZString("The drawer has no style services to answer with."),
                       ZException::kServiceNotOffered);
    return *style_;
  }

  const ZControl* control_;
  uint8_t paintState_;
  ZStyleInterface* style_;
};
