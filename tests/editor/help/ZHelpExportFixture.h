#pragma once

// A help export context over a page in memory, an images folder in a temporary folder and a
// screenshot whose every pixel tells its place (0xFF000000 | y << 12 | x), for controls placed
// by hand in a window without a window system.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"
#include "gui/ZHelpExportContext.h"
#include "gui/ZControl.h"
#include "tests/core/ZTempFolder.h"

inline uint32_t ShotPixel(int32_t x, int32_t y) {
  return 0xFF000000u | static_cast<uint32_t>(y) << 12 | static_cast<uint32_t>(x);
}

class ZHelpExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.MakeFolder("images");
    context.imagesFolder = folder.Path("images");
    context.page = &page;
    MakeScreenshot(200, 100);
    context.screenshot = &screenshot;
  }
  void MakeScreenshot(int32_t width, int32_t height) {
    screenshot.SetSize(ZSize{width, height});
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) screenshot.Pixels()[y * width + x] = ShotPixel(x, y);
  }
  // A control under parent at (x, y) of its window, w x h.
  template <class C = ZControl>
  C& Add(ZControl& parent, const char* id, int32_t type, ZRect r, const char* help = "") {
    auto owned = std::make_unique<C>(&parent, ZString::FromUtf8(id));
    C& c = *owned;
    owned.release();  // the parent owns it
    Place(c, type, r, help);
    return c;
  }
  static void Place(ZControl& c, int32_t type, ZRect r, const char* help = "") {
    c.controlType = type;
    c.windowPosition = {r.x1, r.y1};
    c.size = {r.Width(), r.Height()};
    c.SetHelpText(ZString::FromUtf8(help));
  }
  std::string Page() const {
    return std::string(reinterpret_cast<const char*>(page.GetData()),
                       static_cast<size_t>(const_cast<ZMemoryStream&>(page).GetSize()));
  }
  std::vector<std::string> Images() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Native("images")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ZTempFolder folder;
  ZMemoryStream page;
  ZBitmap screenshot;
  ZHelpExportContext context;
  ZControl editor{nullptr, ZString("Editor")};
};
