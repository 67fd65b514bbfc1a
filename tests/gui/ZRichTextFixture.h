#pragma once
// Rich text read, laid out and painted on a software bitmap with the bundled face, in the style
// of ZRichTextStyle.h.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "tests/gui/ZRichTextStyle.h"
#include "values/ZRichText.h"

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
