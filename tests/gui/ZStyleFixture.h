#pragma once
// Style resource libraries built in memory for tests: a root item from XML text, with named
// resources in its data block, and a style over it. The fonts name no face, so every font is
// the bundled one whatever the machine has installed.

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ZByteOrder.h"
#include "core/ZMemoryStream.h"
#include "gui/ZStyle.h"
#include "io/ZResourceLibrary.h"

// Holds the font library while the styles of a test live: declared before them, it is released
// after their fonts are.
struct ZFontLibraryHold {
  ZFontLibraryHold() { ZFont::AddLibraryRef(); }
  ~ZFontLibraryHold() { ZFont::ReleaseLibraryRef(); }
  ZFontLibraryHold(const ZFontLibraryHold&) = delete;
  ZFontLibraryHold& operator=(const ZFontLibraryHold&) = delete;
};

inline constexpr const char* kTestStyleFonts =
    R"(<fonts><normal height="12"/><bold height="12"/><italic height="12"/>)"
    R"(<small height="10"/><large1 height="14"/><large2 height="18"/><large3 height="24"/>)"
    R"(</fonts>)";

// The library file: header, the root as XML text with its resource list, then the data.
inline std::vector<uint8_t> StyleLibraryBytes(
    const std::string& rootXml,
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& resources = {}) {
  ZXMLItem root;
  {
    ZMemoryStream text;
    text.Write(rootXml.data(), static_cast<int64_t>(rootXml.size()));
    text.Seek(0, 0);
    root.LoadText(text);
  }
  std::vector<uint8_t> data;
  if (!resources.empty()) {
    ZXMLItem* list = root.GetOrAddSubItem(ZString("resources"));
    for (const auto& [name, bytes] : resources) {
      ZXMLItem* entry = list->AddSubItem(ZString("resource"));
      entry->SetAttribute(ZXMLKey("id"), ZVariant(ZString::FromUtf8(name)));
      entry->SetAttribute(ZXMLKey("offset"), ZVariant(static_cast<int32_t>(data.size())));
      entry->SetAttribute(ZXMLKey("size"), ZVariant(static_cast<int32_t>(bytes.size())));
      data.insert(data.end(), bytes.begin(), bytes.end());
    }
  }
  ZMemoryStream definition;
  root.SaveZBX(definition, false);
  std::vector<uint8_t> file(12);
  ZStoreLE32(file.data(), 0);
  ZStoreLE32(file.data() + 4, static_cast<uint32_t>(definition.GetSize()));
  ZStoreLE32(file.data() + 8, static_cast<uint32_t>(data.size()));
  file.insert(file.end(), definition.GetData(), definition.GetData() + definition.GetSize());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

inline std::unique_ptr<ZResourceLibrary> StyleLibrary(
    const std::string& rootXml,
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& resources = {}) {
  std::vector<uint8_t> bytes = StyleLibraryBytes(rootXml, resources);
  ZMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, 0);
  auto library = std::make_unique<ZResourceLibrary>();
  library->Load(stream);
  return library;
}

// A style over a root "style" with the given attributes and items after the fonts.
inline std::unique_ptr<ZStyle> TestStyle(
    const std::string& attributes = "", const std::string& items = "",
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& resources = {}) {
  auto style = std::make_unique<ZStyle>();
  style->SetResources(
      StyleLibrary("<style " + attributes + ">" + kTestStyleFonts + items + "</style>", resources));
  return style;
}

// A style built from a root with the test fonts and three accent colours: the metrics, colours
// and fonts of the base style at zoom 1.
inline void InitializeTestStyle(ZStyle& style) {
  style.SetResources(StyleLibrary(std::string("<style>") + kTestStyleFonts +
                                  R"(<colors red="FF0000FF" green="00FF00FF" blue="0000FFFF"/>)" +
                                  "</style>"));
  style.Initialize(nullptr);
}
