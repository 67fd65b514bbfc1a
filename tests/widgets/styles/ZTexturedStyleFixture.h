#pragma once
// Textured styles for tests: description items from XML text, image resources as PNG files in
// the style library, and a style over them initialised at a zoom.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"
#include "gui/ZControl.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZStyleFixture.h"
#include "widgets/styles/ZTexturedStyle.h"

using ZStyleResources = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

inline std::vector<uint8_t> PngBytes(const ZBitmap& bitmap) {
  ZMemoryStream out;
  bitmap.WritePNG(out);
  return {out.GetData(), out.GetData() + out.GetSize()};
}

// A bitmap whose pixel (x, y) tells where it is: opaque, red x, green y, blue 7.
inline ZBitmap PositionBitmap(ZSize size) {
  ZBitmap bitmap(size);
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x)
      bitmap.Pixels()[x + int64_t{y} * size.width] =
          0xFF000007u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8;
  return bitmap;
}

inline ZBitmap SolidBitmap(ZSize size, uint32_t color) {
  ZBitmap bitmap(size);
  bitmap.Fill(color);
  return bitmap;
}

inline uint32_t PixelAt(const ZBitmap& bitmap, int32_t x, int32_t y) {
  return bitmap.Pixels()[x + int64_t{y} * bitmap.Width()];
}

// An item from XML text.
inline std::unique_ptr<ZXMLItem> Item(const std::string& xml) {
  auto item = std::make_unique<ZXMLItem>();
  ZMemoryStream text;
  text.Write(xml.data(), static_cast<int64_t>(xml.size()));
  text.Seek(0, 0);
  item->LoadText(text);
  return item;
}

// The one section a description cannot do without.
inline constexpr const char* kTestCheckIcons = R"(<controlcheckbox iconon="on" iconoff="off" icongrayed="grayed"/>)";

// A textured style over a library with the root attributes (for example Resize="2" or
// InvertColors="1"), the resources and the description's sections, initialised.
inline std::unique_ptr<ZTexturedStyle> ElementStyle(const std::string& rootAttributes = "",
                                                    const ZStyleResources& resources = {},
                                                    const std::string& sections = "") {
  auto style = std::make_unique<ZTexturedStyle>();
  style->SetResources(
      StyleLibrary("<style " + rootAttributes + ">" + kTestStyleFonts + kTestCheckIcons + sections + "</style>",
                   resources));
  style->Initialize(nullptr);
  return style;
}

// A control that carries a colorize colour.
class ZColorizedControl : public ZControl {
 public:
  explicit ZColorizedControl(uint32_t color = 0) : ZControl(nullptr, ZString("c")), colorize(color) {}
  ZValueColors GetValueColors() const override {
    ZValueColors colors;
    colors.colorizeColor = colorize;
    return colors;
  }
  uint32_t colorize;
};

class ZTexturedStyleTest : public ::testing::Test {
 protected:
  ZFontLibraryHold fontLibrary;
};
