#pragma once
// The product's editor opened on a screen of a given size and scale: one monitor whose work area
// is the whole of it, at 96 dpi times the scale.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/WindowServices.h"
#include "tests/product/ZHostedProductEditor.h"

struct ZScreenSize {
  int32_t scale, width, height;
};

class ZProductOnAScreen : public ZHostedProductEditor,
                          public ::testing::WithParamInterface<ZScreenSize> {
 protected:
  void SetUp() override {
    const ZScreenSize screen = GetParam();
    const platform::NativeRect whole{0, 0, screen.width - 1, screen.height - 1};
    fake_->SetMonitors({{whole, whole, uint32_t(96 * screen.scale)}});
    ZHostedProductEditor::SetUp();
  }
};
