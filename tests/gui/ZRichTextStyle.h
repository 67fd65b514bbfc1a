#pragma once
// A style for rich text on a software bitmap with the bundled face: eight fonts that are that
// face at distinct sizes (so a run's font shows in its line height), five distinct colours,
// metrics index + 1, standard icons that are full 16 x 16 masks and standard bitmaps of 8 x 8;
// zoom 1 unless changed.

#include <array>
#include <cstdint>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZStyleInterface.h"
#include "tests/draw/ZBundledFace.h"

class ZRichTextStyle : public ZStyleInterface {
 public:
  static constexpr std::array<int32_t, 8> kSizes = {12, 13, 14, 10, 16, 18, 20, 22};

  ZRichTextStyle() {
    for (size_t i = 0; i < fonts.size(); ++i) {
      LoadBundledFace(fonts[i], kSizes[i]);
    }
    icon.SetSize(ZSize{16, 16});
    icon.Fill(255);
    bitmap.SetSize(ZSize{8, 8});
    bitmap.Fill(0xFF0000FFu);
    for (int32_t i = 0; i < 50; ++i) metrics[static_cast<size_t>(i)] = i + 1;
  }
  ZAlphaMask* GetStdAlphaMask(int32_t index, const ZControl*, uint8_t) override {
    return index >= 0 && index < 139 ? &icon : nullptr;
  }
  ZBitmap* GetStdBitmap(int32_t index, const ZControl*, uint8_t) override {
    return index >= 0 && index < 5 ? &bitmap : nullptr;
  }
  ZFont* GetFont(int32_t index, const ZControl*, uint8_t) override {
    return index >= 0 && index < 8 ? &fonts[static_cast<size_t>(index)] : nullptr;
  }
  uint32_t GetColor(int32_t index, const ZControl*, uint8_t) override {
    return index >= 0 && index < 5 ? colors[static_cast<size_t>(index)] : 0;
  }
  uint32_t AdjustColor(uint32_t color, const ZControl*, uint8_t) override { return color; }
  int32_t GetMetric(int32_t index) override {
    return index >= 0 && index < 50 ? metrics[static_cast<size_t>(index)] : 0;
  }
  int32_t ScaleX(int32_t length) override { return length * zoom; }
  int32_t ScaleY(int32_t length) override { return length * zoom; }
  int32_t GetControlFontIndex(const ZControl&) override { return 0; }

  std::array<ZFont, 8> fonts;
  std::array<uint32_t, 5> colors = {0xFF404040u, 0xFF808080u, 0xFFFF0000u, 0xFF00FF00u,
                                    0xFF0000FFu};
  std::array<int32_t, 50> metrics{};
  ZAlphaMask icon;
  ZBitmap bitmap;
  int32_t zoom = 1;
};
