#pragma once
// Test support for fonts: the process's home and data folders in a temporary folder (the
// "Fonts" data folder lies there), fontconfig pointed at one system font folder of that home,
// a fixture that holds the font library for one test (its end empties the font list and every
// shared face), and font files made from the bundled face with other styles or family names.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/ZByteOrder.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "tests/core/ZTempHome.h"

// Where the tests' fontconfig configuration places the system fonts.
inline std::string SystemFontFolder() { return ZTempHome::Home() + "/sysfonts"; }
inline std::string DataFontFolder() { return ZTempHome::Home() + "/data/Quorvane/Fonts"; }
inline std::string FontCacheFile() {
  return ZTempHome::Home() + "/.config/Quorvane/SystemFonts11all.cache";
}

class ZFontEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string conf = ZTempHome::Home() + "/fonts.conf";
    ZTempFolder::PutAt(conf, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + SystemFontFolder() +
                                 "</dir></fontconfig>\n");
    config_ = std::make_unique<ZScopedEnv>("FONTCONFIG_FILE", conf);
  }
  void TearDown() override { config_.reset(); }

 private:
  std::unique_ptr<ZScopedEnv> config_;
};

inline const auto* const kFontEnvironment =
    ::testing::AddGlobalTestEnvironment(new ZFontEnvironment);

// One library reference for the test, font folders and cache emptied before and after.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveFontFiles();
    ZFont::AddLibraryRef();
  }
  void TearDown() override {
    ZFont::ReleaseLibraryRef();
    RemoveFontFiles();
  }
  static void RemoveFontFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(SystemFontFolder(), ignored);
    std::filesystem::remove_all(DataFontFolder(), ignored);
    std::filesystem::remove(FontCacheFile(), ignored);
  }

  // A font of the bundled face through the system font list.
  static void SetBundled(ZFont& font, double size, bool bold = false, bool italic = false) {
    font.SetDescription(ZFontRequest{ZString(ZFont::kBundledFaceName), bold, italic, true, size, 0});
  }
};

// The bundled face's bytes with its style bits set (OS/2 fsSelection, head macStyle) and, when
// given, its family name replaced by another of the same length (11 characters) in every name
// record, Macintosh and Windows alike.
inline std::string StyledFace(bool italic, bool bold, const char* family = nullptr) {
  const std::span<const uint8_t> data = ZBundledFontData();
  std::string bytes(reinterpret_cast<const char*>(data.data()), data.size());
  auto* b = reinterpret_cast<uint8_t*>(bytes.data());
  const auto tables = static_cast<uint32_t>(b[4] << 8 | b[5]);
  for (uint32_t i = 0; i < tables; ++i) {
    const uint8_t* entry = b + 12 + 16 * i;
    const uint32_t offset = uint32_t{entry[8]} << 24 | entry[9] << 16 | entry[10] << 8 | entry[11];
    if (std::memcmp(entry, "OS/2", 4) == 0) {
      uint8_t* selection = b + offset + 62;
      uint16_t bits = static_cast<uint16_t>(selection[0] << 8 | selection[1]);
      bits = static_cast<uint16_t>((bits & ~0x61) | (italic ? 0x01 : 0) | (bold ? 0x20 : 0) |
                                   (!italic && !bold ? 0x40 : 0));
      selection[0] = static_cast<uint8_t>(bits >> 8);
      selection[1] = static_cast<uint8_t>(bits);
    } else if (std::memcmp(entry, "head", 4) == 0) {
      b[offset + 45] = static_cast<uint8_t>((bold ? 1 : 0) | (italic ? 2 : 0));
    }
  }
  if (family != nullptr) {
    const std::string from = "DejaVu Sans";
    const std::string to = family;
    std::string wideFrom, wideTo;
    for (size_t i = 0; i < from.size(); ++i) {
      wideFrom += std::string(1, '\0') + from[i];
      wideTo += std::string(1, '\0') + to[i];
    }
    for (const auto& [f, t] : {std::pair{from, to}, std::pair{wideFrom, wideTo}})
      for (size_t at = bytes.find(f); at != std::string::npos; at = bytes.find(f, at + 1))
        bytes.replace(at, f.size(), t);
  }
  return bytes;
}
