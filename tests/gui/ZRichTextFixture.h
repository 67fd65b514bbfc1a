#pragma once
// Rich text read, laid out and painted on a software bitmap with the bundled face: a style whose
// eight fonts are that face at distinct sizes (so a run's font shows in its line height), whose
// five colours are distinct, whose metrics are index + 1, whose standard icons are full 16 x 16
// masks and whose standard bitmaps are 8 x 8; zoom 1 unless a test sets another.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "core/ZMemoryStream.h"
#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "draw/ZStyleInterface.h"
#include "values/ZRichText.h"

class ZRichTextStyle : public ZStyleInterface {
 public:
  static constexpr std::array<int32_t, 8> kSizes = {12, 13, 14, 10, 16, 18, 20, 22};

  ZRichTextStyle() {
    for (size_t i = 0; i < fonts.size(); ++i) {
      ZMemoryStream stream;
      const auto data = ZBundledFontData();
      stream.Write(data.data(), static_cast<int64_t>(data.size()));
      stream.Seek(0, 0);
      fonts[i].LoadFromStream(stream, false, false, kSizes[i], 0);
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
  std::array<uint32_t, 5> colors = {0xFF404040u, 0xFF808080u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  std::array<int32_t, 50> metrics{};
  ZAlphaMask icon;
  ZBitmap bitmap;
  int32_t zoom = 1;
};

class ZRichTextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ZFont::AddLibraryRef(); }
  static void TearDownTestSuite() { ZFont::ReleaseLibraryRef(); }

  void SetUp() override {
    style = std::make_unique<ZRichTextStyle>();
    target = std::make_unique<ZBitmap>(ZSize{320, 200});
    target->Fill(0);
    drawer = std::make_unique<ZDrawerToZBitmap>(target.get(), style.get());
  }
  void TearDown() override {
    drawer.reset();
    style.reset();
  }

  static std::unique_ptr<ZRichText> Read(const char* markup, bool singleLine = false) {
    auto document = std::make_unique<ZRichText>(singleLine);
    document->SetText(ZString::FromCString(markup));
    return document;
  }
  ZRichTextPaintContext Context(ZRichText& document) {
    return ZRichTextPaintContext{&document, drawer.get(), 0, style->colors[0]};
  }
  int32_t LineHeight(int32_t font = 0) const {
    return style->fonts[static_cast<size_t>(font)].GetFace()->GetLineHeight();
  }
  int32_t TextWidth(const char* text, int32_t font = 0) const {
    return style->fonts[static_cast<size_t>(font)].MeasureText(ZString::FromCString(text)).width;
  }
  uint32_t Pixel(int32_t x, int32_t y) const { return target->Pixels()[x + y * target->Width()]; }

  std::unique_ptr<ZRichTextStyle> style;
  std::unique_ptr<ZBitmap> target;
  std::unique_ptr<ZDrawerToZBitmap> drawer;
};
