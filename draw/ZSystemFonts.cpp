// The system font list: every TrueType and OpenType file of the font folders, named from its
// face, remembered in the font cache, sorted by face name; and the bundled face, listed first.
#include <algorithm>
#include <limits>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZFontLibrary.h"
#include "core/ZFreeTypeLibrary.h"
#include "core/ZModule.h"
#include "core/ZPath.h"
#include "core/ZStringFormatter.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "draw/ZFontTeardown.h"
#include "draw/ZSystemFontCache.h"
#include "io/ZFile.h"
#include "io/ZFileTypeList.h"
#include "platform/FontFolders_linux.h"

namespace {

// GUI thread only; emptied by the library teardown. Never destroyed, so that a teardown at
// process exit (after the statics went) still finds it.
struct SystemFontList {
  ZFontDescriptionList entries;
  bool scanned = false;
};

SystemFontList& SystemFonts() {
  static auto* const fonts = new SystemFontList;
  return *fonts;
}

void Teardown() {
  SystemFonts().entries.clear();
  SystemFonts().scanned = false;
  ZFontFace::DeleteShared();
}

int32_t CompareText(const ZString& a, const ZString& b) {
  return a.CompareNoCase(0, b, 0, std::numeric_limits<int32_t>::max());
}

// One entry without a description: "ttf;otf".
class FontFileTypes : public ZFileTypeList {
 public:
  FontFileTypes() { Add(ZString(), ZString("ttf;otf")); }
};

const ZFileTypeList& FontFiles() {
  static const FontFileTypes filter;
  return filter;
}

void ListFonts(const ZString& folder, std::vector<ZString>& out) {
  ZStringArray names;
  ZFile::GetFileList(false, true, ZString(), folder, true, names, &FontFiles(), nullptr);
  for (const ZString& name : names) out.push_back(name);
}

// The "Fonts" data folder when it holds a font; else the system's font folders.
std::vector<ZString> ListFontFiles() {
  std::vector<ZString> paths;
  ListFonts(ZModule::GetDataPath_Global(ZString("Fonts")), paths);
  if (paths.empty())
    for (const std::string& folder : platform::GetSystemFontFolders())
      ListFonts(detail::FromSystemPath(folder), paths);
  const auto less = [](const ZString& a, const ZString& b) { return CompareText(a, b) < 0; };
  std::stable_sort(paths.begin(), paths.end(), less);
  // Configured folders may nest: a file listed twice is one file.
  paths.erase(std::unique(paths.begin(), paths.end(),
                          [](const ZString& a, const ZString& b) { return CompareText(a, b) == 0; }),
              paths.end());
  return paths;
}

// A font file opened now; null when FreeType cannot read it or it names no family.
std::unique_ptr<ZFontDescription> OpenFontFile(FT_Library library, const ZString& path) {
  FT_Face face = nullptr;
  if (library == nullptr) return nullptr;
  // A started library means FreeType is loaded.
  const detail::ZFreeTypeLibrary& freeType = detail::FreeType();
  if (freeType.FT_New_Face(library, path.ToUtf8().c_str(), 0, &face) != 0) return nullptr;
  auto description = std::make_unique<ZFontDescription>();
  description->Path = path;
  try {
    ZFontFace::NameFace(face, *description);
  } catch (const ZException&) {
    description.reset();
  }
  freeType.FT_Done_Face(face);
  return description;
}

template <class Work>
void Guarded(const char* name, Work&& work) {
  try {
    work();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString::FromCString(name));
  }
}

void Scan(ZFontDescriptionList& entries) {
  entries.push_back(std::make_unique<ZFontDescription>(
      ZString(ZFont::kBundledFacePath), ZString(ZFont::kBundledFaceName), false, false));
  std::vector<ZString> paths = ListFontFiles();
  const ZString cachePath =
      ZModule::GetDataPath_File_UserEx(ZString(ZSystemFontCache::kFileName), false);
  ZSystemFontCache cache;
  Guarded("Load font cache", [&] {
    ZFileStream file(cachePath, ZFileStream::kRead);
    cache.Load(file);
    cache.TakeKnown(paths, entries);
  });
  FT_Library library = FontLibraryHandle();
  for (const ZString& path : paths) {
    std::unique_ptr<ZFontDescription> description = OpenFontFile(library, path);
    if (description == nullptr) continue;
    cache.Add(*description);
    entries.push_back(std::move(description));
  }
  if (cache.HasAdditions()) Guarded("Save font cache", [&] { cache.SaveToFile(cachePath); });
}

}  // namespace

void ZEnsureFontTeardown() {
  static const bool set = (FontLibrarySetTeardown(&Teardown), true);
  (void)set;
}

void ZFont::EnsureSystemFonts() {
  if (SystemFonts().scanned) return;
  SystemFonts().scanned = true;
  ReScanSystemFonts();
}

void ZFont::ReScanSystemFonts() {
  ZEnsureFontTeardown();
  ZFontDescriptionList& entries = SystemFonts().entries;
  entries.clear();
  Guarded("ZFont::ReScanSystemFonts", [&] { Scan(entries); });
  // Face, then upright before italic, then regular before bold; equal entries keep their order.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    if (const int32_t order = CompareText(a->Face, b->Face); order != 0) return order < 0;
    if (a->italic != b->italic) return !a->italic;
    return !a->bold && b->bold;
  });
}

int32_t ZFont::GetSystemFontCount() { return static_cast<int32_t>(SystemFonts().entries.size()); }

const ZFontDescription& ZFont::GetSystemFont(int32_t index) {
  return *SystemFonts().entries.at(static_cast<size_t>(index));
}

void ZFont::FindSystemFont(const ZString& name, bool bold, bool italic, bool anyStyle,
                           ZFontDescription& out) {
  EnsureSystemFonts();
  const ZFontDescriptionList& entries = SystemFonts().entries;
  const auto first = std::lower_bound(
      entries.begin(), entries.end(), name,
      [](const auto& entry, const ZString& key) { return CompareText(entry->Face, key) < 0; });
  const auto last = std::upper_bound(
      first, entries.end(), name,
      [](const ZString& key, const auto& entry) { return CompareText(key, entry->Face) < 0; });
  if (first == last)
    throw ZException::FromFormatter({}, ZStringFormatter(ZString(kNotFound)).AppendString(name), 0);
  auto hit = std::find_if(first, last, [&](const auto& entry) {
    return entry->bold == bold && entry->italic == italic;
  });
  if (hit == last) {
    if (!anyStyle)
      throw ZException::FromFormatter({}, ZStringFormatter(ZString(kNotFoundWithStyles)).AppendString(name), 0);
    hit = first;
  }
  out.Path = (*hit)->Path;
  out.Face = (*hit)->Face;
  out.italic = (*hit)->italic;
  out.bold = (*hit)->bold;
}
