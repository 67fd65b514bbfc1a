#include "widgets/files/ZFileIcons.h"

#include <array>
#include <map>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZPath.h"
#include "core/ZSystemFolders.h"
#include "draw/ZBitmap.h"
#include "io/ZFile.h"

namespace {

constexpr int32_t kIconSize = 16;

// Extensions of the three file groups, in the order they are tried.
constexpr const char* kAudioExtensions[] = {"wav", "rf64", "zaf", "aif", "aiff", "mp3", "flac"};
constexpr const char* kImageExtensions[] = {"png", "jpg", "jpeg", "tga", "zimg"};
constexpr const char* kTextExtensions[] = {"txt", "rtf", "doc", "pdf"};

template <size_t N>
bool HasExtension(const ZString& extension, const char* const (&list)[N]) {
  for (const char* known : list) {
    if (ZString::CompareNoCase(extension.Ref(), ZString::FromUtf8(known).Ref()) == 0) return true;
  }
  return false;
}

// A folder (tab and body) or a page (dog-eared sheet) in the body colour, with a mark in the
// accent colour that tells the kinds apart.
struct IconLook {
  bool folder;
  uint32_t body;
  uint32_t accent;
};
constexpr std::array<IconLook, ZFileIcons::kBuiltInCount> kLooks = {{
    {true, 0xffe8b84au, 0xff3a7bd5u},   // home: a blue door
    {true, 0xffe8b84au, 0xffffffffu},   // documents: a white sheet
    {true, 0xffe8b84au, 0xff2e9e4au},   // downloads: a green arrow
    {true, 0xffe8b84au, 0xff4a4a4au},   // desktop: a dark screen
    {true, 0xffe8b84au, 0xffe8b84au},   // folder
    {false, 0xfff4f4f4u, 0xffd5463au},  // audio: a red wave
    {false, 0xfff4f4f4u, 0xff3a9ad5u},  // image: a blue picture
    {false, 0xfff4f4f4u, 0xff606060u},  // text: grey lines
    {false, 0xfff4f4f4u, 0xfff4f4f4u},  // file
}};

void FillIconRect(ZBitmap& bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  uint32_t* pixels = bitmap.Pixels();
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x) pixels[y * kIconSize + x] = color;
}

std::unique_ptr<ZBitmap> Draw(const IconLook& look) {
  auto bitmap = std::make_unique<ZBitmap>(ZSize{kIconSize, kIconSize});
  FillIconRect(*bitmap, 0, 0, kIconSize - 1, kIconSize - 1, 0);
  constexpr uint32_t kOutline = 0xff505050u;
  if (look.folder) {
    FillIconRect(*bitmap, 1, 2, 6, 4, look.body);        // tab
    FillIconRect(*bitmap, 1, 4, 14, 13, kOutline);
    FillIconRect(*bitmap, 2, 5, 13, 12, look.body);
    FillIconRect(*bitmap, 6, 7, 9, 10, look.accent);
  } else {
    FillIconRect(*bitmap, 3, 1, 12, 14, kOutline);
    FillIconRect(*bitmap, 4, 2, 11, 13, look.body);
    FillIconRect(*bitmap, 9, 1, 12, 4, 0);               // dog-ear
    FillIconRect(*bitmap, 5, 7, 10, 11, look.accent);
  }
  return bitmap;
}

bool IsPng(const ZString& path) {
  try {
    ZFileStream stream(path, ZFileStream::kRead);
    uint8_t head[4] = {};
    return stream.Read(head, 4) == 4 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' &&
           head[3] == 'G';
  } catch (const ZException&) {
    return false;
  }
}

// The ".directoryicon" images by the path of the file.
std::map<std::string, std::unique_ptr<ZBitmap>>& CustomIcons() {
  static std::map<std::string, std::unique_ptr<ZBitmap>> icons;
  return icons;
}

ZBitmap* LoadCustomIcon(const ZString& file) {
  auto& icons = CustomIcons();
  const std::string key = file.ToUtf8();
  if (auto found = icons.find(key); found != icons.end()) return found->second.get();
  auto bitmap = std::make_unique<ZBitmap>();
  try {
    // The name has no extension to tell the format by.
    if (IsPng(file)) {
      bitmap->LoadPNG(file);
    } else {
      bitmap->LoadFromFile(file);
    }
  } catch (const ZException&) {
    return nullptr;
  }
  return icons.emplace(key, std::move(bitmap)).first->second.get();
}

}  // namespace

ZBitmap* ZFileIcons::GetBuiltInIcon(BuiltIn which) {
  static std::array<std::unique_ptr<ZBitmap>, kBuiltInCount> icons;
  auto& icon = icons.at(static_cast<size_t>(which));
  if (icon == nullptr) icon = Draw(kLooks[static_cast<size_t>(which)]);
  return icon.get();
}

ZFileIcons::BuiltIn ZFileIcons::GroupOf(const ZString& path) {
  const ZString extension = ZFile::GetExtension(path);
  if (extension.IsEmpty()) return kFile;
  if (HasExtension(extension, kAudioExtensions)) return kAudioFile;
  if (HasExtension(extension, kImageExtensions)) return kImageFile;
  if (HasExtension(extension, kTextExtensions)) return kTextFile;
  return kFile;
}

ZBitmap* ZFileIcons::GetFileIcon(const ZString& path) {
  if (!path.IsEmpty() && DirectoryExists(path) && DirectoryAccessible(path)) {
    for (ZString folder = path; !folder.IsEmpty();) {
      const ZString file = CombinePath(folder, ZString(".directoryicon"));
      if (FileIsRegular(file)) return LoadCustomIcon(file);
      const ZString up = ExtractDirectory(folder);
      if (up == folder) break;  // "/" is its own parent
      folder = up;
    }
  }
  if (DirectoryExists(path)) {
    // Names on this system are case-sensitive: the folders compare exactly.
    const std::pair<int32_t, BuiltIn> personal[] = {{kFolderProfile, kHome},
                                                    {kFolderDocuments, kDocuments},
                                                    {kFolderDownloads, kDownloads},
                                                    {kFolderDesktop, kDesktop}};
    for (const auto& [id, icon] : personal) {
      if (path == GetShellFolderPath(id)) return GetBuiltInIcon(icon);
    }
    return GetBuiltInIcon(kFolder);
  }
  return GetBuiltInIcon(GroupOf(path));
}
