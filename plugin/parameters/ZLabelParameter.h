#pragma once
// ZLabelParameter: a caption among a plug-in's parameters. It has no value, no key and no help
// text; it is never stored and never offered to hosts. A panel shows its name as a heading of
// the rows that follow it.

#include <cstdint>

#include "plugin/parameters/ZParameter.h"

class ZLabelParameter : public ZParameter {
 public:
  static constexpr int32_t kKindLabel = 9;
  // The two layout options of the caption's layout byte.
  static constexpr uint8_t kLayoutFirst = 0x01;
  static constexpr uint8_t kLayoutSecond = 0x02;

  // Registers the caption under the key "~" with only its name, and sets the layout options
  // (bits 4 to 7 of the layout byte kept, the layout argument 0).
  static void Setup(ZLabelParameter& parameter, ZParameterOwner* owner, const ZString& name,
                    bool first, bool second);

  int32_t GetKind() const override { return kKindLabel; }
  // A caption has nothing to show as a value, at any position.
  ZString NormalizedToText(double /*normalized*/) const override { return {}; }

  uint8_t GetLayout() const noexcept { return layout_; }
  void SetLayout(uint8_t layout) noexcept { layout_ = layout; }
  int32_t GetLayoutArgument() const noexcept { return layoutArgument_; }

 private:
  uint8_t layout_ = 0;
  int32_t layoutArgument_ = 0;
};
