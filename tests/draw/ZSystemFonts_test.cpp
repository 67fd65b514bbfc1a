#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "draw/ZSystemFontCache.h"
#include "io/ZXMLItem.h"
#include "tests/draw/ZFontFixtures.h"

namespace {

using ZSystemFontList = FontTest;

std::vector<std::string> CachedPaths() {
  ZXMLItem document;
  document.LoadFromFile(ZString::FromUtf8(FontCacheFile()));
  std::vector<std::string> paths;
  for (ZXMLItem* font = document.FirstSubItem(); font != nullptr; font = font->NextSibling())
    paths.push_back(font->GetAttributeText(ZXMLKey("Path"), ZString()).ToUtf8());
  return paths;
}

std::string Found(const char* name, bool bold, bool italic, bool anyStyle) {
  ZFontDescription description;
  ZFont::FindSystemFont(ZString::FromUtf8(name), bold, italic, anyStyle, description);
  return description.Path.ToUtf8();
}

std::string ErrorOf(const char* name, bool bold, bool italic, bool anyStyle) {
  try {
    Found(name, bold, italic, anyStyle);
  } catch (const ZException& e) {
    return e.GetMessage().ToUtf8();
  }
  return "found";
}

void Rescan() {
  ZFont::ReleaseLibraryRef();
  ZFont::AddLibraryRef();
  ZFont::EnsureSystemFonts();
}

TEST_F(ZSystemFontList, TheBundledFaceIsAlwaysListedAndNeverCached) {
  ZTempFolder::PutAt(DataFontFolder() + "/alpha.ttf", StyledFace(false, false, "Alpha Fonts"));
  ZFont::EnsureSystemFonts();
  ASSERT_EQ(ZFont::GetSystemFontCount(), 2);
  EXPECT_EQ(Found(ZFont::kBundledFaceName, false, false, false), ZFont::kBundledFacePath);
  EXPECT_EQ(CachedPaths(), std::vector<std::string>{DataFontFolder() + "/alpha.ttf"});
  // It carries the name the face naming gives it.
  ZFontFace face;
  face.LoadFile(ZString(ZFont::kBundledFacePath));
  EXPECT_EQ(face.Face, ZString(ZFont::kBundledFaceName));
  EXPECT_FALSE(face.italic || face.bold);
}

TEST_F(ZSystemFontList, ADeletedFileIsDroppedAndTheCacheRewrittenOnlyWithAnAddition) {
  const std::string a = DataFontFolder() + "/a.ttf";
  const std::string b = DataFontFolder() + "/b.ttf";
  ZTempFolder::PutAt(a, StyledFace(false, false, "Alpha Fonts"));
  ZTempFolder::PutAt(b, StyledFace(false, false, "Bravo Fonts"));
  ZFont::EnsureSystemFonts();
  EXPECT_EQ(CachedPaths(), (std::vector<std::string>{a, b}));

  std::filesystem::remove(b);
  const std::string before = ZTempFolder::GetAt(FontCacheFile());
  Rescan();
  EXPECT_EQ(ErrorOf("Bravo Fonts Book", false, false, true),
            "Font Bravo Fonts Book was not found in the system.");
  EXPECT_EQ(Found("Alpha Fonts Book", false, false, false), a);
  EXPECT_EQ(ZTempFolder::GetAt(FontCacheFile()), before);

  const std::string c = DataFontFolder() + "/c.ttf";
  ZTempFolder::PutAt(c, StyledFace(false, false, "Charl Fonts"));
  Rescan();
  EXPECT_EQ(CachedPaths(), (std::vector<std::string>{a, c}));
  EXPECT_EQ(Found("Charl Fonts Book", false, false, false), c);
}

TEST_F(ZSystemFontList, FilesTheCacheKnowsAreNotOpened) {
  const std::string known = DataFontFolder() + "/known.ttf";
  ZTempFolder::PutAt(known, "not a font");
  ZSystemFontCache cache;
  ZFontDescription entry(ZString::FromUtf8(known), ZString("Remembered Face"), true, false);
  cache.Add(entry);
  std::filesystem::create_directories(std::filesystem::path(FontCacheFile()).parent_path());
  cache.SaveToFile(ZString::FromUtf8(FontCacheFile()));
  ZFont::EnsureSystemFonts();
  EXPECT_EQ(Found("Remembered Face", false, true, false), known);
}

TEST_F(ZSystemFontList, StylesOfAFamilyAndTheAnyStyleFallback) {
  const struct {
    const char* file;
    bool italic, bold;
  } files[] = {{"quad-bi.ttf", true, true},
               {"quad-b.ttf", false, true},
               {"quad-i.ttf", true, false},
               {"quad-r.ttf", false, false}};
  for (const auto& f : files)
    ZTempFolder::PutAt(DataFontFolder() + "/" + f.file, StyledFace(f.italic, f.bold, "Quad Family"));
  ZTempFolder::PutAt(DataFontFolder() + "/only-italic.ttf",
                     StyledFace(true, false, "Slant Fonts"));
  ZFont::EnsureSystemFonts();
  for (const auto& f : files)
    EXPECT_EQ(Found("Quad Family Book", f.bold, f.italic, false), DataFontFolder() + "/" + f.file);
  // The family's plainest face first: upright before italic, regular before bold.
  std::vector<std::pair<bool, bool>> order;
  for (int32_t i = 0; i < ZFont::GetSystemFontCount(); ++i)
    if (ZFont::GetSystemFont(i).Face == ZString("Quad Family Book"))
      order.emplace_back(ZFont::GetSystemFont(i).italic, ZFont::GetSystemFont(i).bold);
  EXPECT_EQ(order, (std::vector<std::pair<bool, bool>>{
                       {false, false}, {false, true}, {true, false}, {true, true}}));

  EXPECT_EQ(Found("Slant Fonts Book", true, false, true), DataFontFolder() + "/only-italic.ttf");
  EXPECT_EQ(ErrorOf("Slant Fonts Book", true, false, false),
            "Font Slant Fonts Book was not found in the system with correct styles.");
  // SetDescription forces the substitute's styles to the request.
  ZFont font;
  font.SetDescription(ZFontRequest{ZString("Slant Fonts Book"), true, false, true, 12, 0});
  EXPECT_TRUE(font.GetFace()->bold);
  EXPECT_TRUE(font.GetFace()->italic);  // the file's own
}

TEST_F(ZSystemFontList, NamesAreFoundWithoutRegardToCaseOrAccents) {
  ZTempFolder::PutAt(DataFontFolder() + "/a.ttf", StyledFace(false, false, "Alpha Fonts"));
  ZFont::EnsureSystemFonts();
  for (const char* name : {"alpha fonts book", "ALPHA FONTS BOOK", "\xC3\x80lph\xC3\xA0 F\xC3\xB3nts B\xC3\xB4ok"})
    EXPECT_EQ(Found(name, false, false, false), DataFontFolder() + "/a.ttf") << name;
  EXPECT_EQ(ErrorOf("Alpha Fonts", false, false, true),
            "Font Alpha Fonts was not found in the system.");
}

TEST_F(ZSystemFontList, AFontsDataFolderHidesTheSystemFonts) {
  ZTempFolder::PutAt(SystemFontFolder() + "/deep/sys.ttf", StyledFace(false, false, "Systm Fonts"));
  ZTempFolder::PutAt(SystemFontFolder() + "/ignored.pfb", StyledFace(false, false, "Other Fonts"));
  ZFont::EnsureSystemFonts();
  EXPECT_EQ(Found("Systm Fonts Book", false, false, false), SystemFontFolder() + "/deep/sys.ttf");
  EXPECT_EQ(ErrorOf("Other Fonts Book", false, false, true),
            "Font Other Fonts Book was not found in the system.");

  ZTempFolder::PutAt(DataFontFolder() + "/mine.OTF", StyledFace(false, false, "Alpha Fonts"));
  Rescan();
  EXPECT_EQ(Found("Alpha Fonts Book", false, false, false), DataFontFolder() + "/mine.OTF");
  EXPECT_EQ(ErrorOf("Systm Fonts Book", false, false, true),
            "Font Systm Fonts Book was not found in the system.");
}

TEST_F(ZSystemFontList, EqualNamesKeepTheirOrderBeforeSorting) {
  const std::string a = DataFontFolder() + "/a.ttf";
  const std::string b = DataFontFolder() + "/b.ttf";
  ZTempFolder::PutAt(b, StyledFace(false, false, "Twins Fonts"));
  ZFont::EnsureSystemFonts();
  // b is cached now; a is new at the next scan and comes after it, though its path sorts first.
  ZTempFolder::PutAt(a, StyledFace(false, false, "Twins Fonts"));
  Rescan();
  EXPECT_EQ(Found("Twins Fonts Book", false, false, false), b);
  std::filesystem::remove(FontCacheFile());
  Rescan();
  EXPECT_EQ(Found("Twins Fonts Book", false, false, false), a);
}

TEST_F(ZSystemFontList, ANonAsciiPathLoadsAndADamagedCacheIsEmpty) {
  const std::string path = DataFontFolder() + "/\xC3\x9Cn\xC3\xAF/\xD1\x88\xD1\x80\xD0\xB8\xD1\x84\xD1\x82.ttf";
  ZTempFolder::PutAt(path, StyledFace(false, false, "Cyril Fonts"));
  ZTempFolder::PutAt(FontCacheFile(), std::string("ZBX\x01\xFF\xFF garbage"));
  ZFont::EnsureSystemFonts();
  EXPECT_EQ(Found("Cyril Fonts Book", false, false, false), path);
  EXPECT_EQ(CachedPaths(), std::vector<std::string>{path});
  ZFont font;
  font.SetDescription(ZFontRequest{ZString("Cyril Fonts Book"), false, false, false, 12, 0});
  ASSERT_TRUE(font.HasLoadedFace());
  EXPECT_NE(font.GetFace()->GetGlyph('A')->mask, nullptr);
}

}  // namespace
