#pragma once
// Captions measured and painted on a software bitmap with the bundled face: a style whose fonts
// are that face at 10 and 12 pixels (indices 0 and 1), whose colours are opaque black, whose
// metrics are 0 and whose standard icon 4 is a full 6 x 5 mask.

#include <gtest/gtest.h>

#include <memory>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZStyleInterface.h"
#include "tests/draw/ZBundledFace.h"

class ZCaptionStyle : public ZStyleInterface {
 public:
  ZCaptionStyle() {
    for (int32_t i = 0; i < 2; ++i) {
      LoadBundledFace(fonts[i], i == 0 ? 10 : 12);
    }
    icon.SetSize(ZSize{6, 5});
    icon.Fill(255);
  }
  ZAlphaMask* GetStdAlphaMask(int32_t index, const ZControl*, uint8_t) override {
    return index == 4 ? &icon : nullptr;
  }
  ZBitmap* GetStdBitmap(int32_t, const ZControl*, uint8_t) override { return nullptr; }
  ZFont* GetFont(int32_t index, const ZControl*, uint8_t) override {
    return index == 0 || index == 1 ? &fonts[index] : nullptr;
  }
  uint32_t GetColor(int32_t, const ZControl*, uint8_t) override { return 0xFF000000u; }
  uint32_t AdjustColor(uint32_t color, const ZControl*, uint8_t) override { return color; }
  int32_t GetMetric(int32_t index) override { return metrics[index & 3]; }
  int32_t ScaleX(int32_t length) override { return length; }
  int32_t ScaleY(int32_t length) override { return length; }
  int32_t GetControlFontIndex(const ZControl&) override { return 0; }

  ZFont fonts[2];
  ZAlphaMask icon;
  int32_t metrics[4] = {0, 0, 0, 0};
};

class ZCaptionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ZFont::AddLibraryRef(); }
  static void TearDownTestSuite() { ZFont::ReleaseLibraryRef(); }

  void SetUp() override {
    style = std::make_unique<ZCaptionStyle>();
    target = std::make_unique<ZBitmap>(ZSize{200, 60});
    drawer = std::make_unique<ZDrawerToZBitmap>(target.get(), style.get());
  }
  void TearDown() override {
    drawer.reset();
    style.reset();
  }

  int32_t LineHeight(int32_t font = 0) const {
    return style->fonts[font].GetFace()->GetLineHeight();
  }
  int32_t TextWidth(const char* text, int32_t font = 0) const {
    return style->fonts[font].MeasureText(ZString::FromCString(text)).width;
  }

  std::unique_ptr<ZCaptionStyle> style;
  std::unique_ptr<ZBitmap> target;
  std::unique_ptr<ZDrawerToZBitmap> drawer;
};
