#include "plugin/presets/ZPresetBackup.h"

#include <climits>
#include <memory>
#include <vector>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZMemoryStream.h"
#include "core/ZPath.h"
#include "core/ZStringFormatter.h"
#include "io/ZFile.h"
#include "io/ZFileTypeList.h"
#include "io/ZLargeResourceLibrary.h"
#include "io/ZXMLItem.h"
#include "platform/FileSystem_linux.h"
#include "plugin/presets/ZPresetManager.h"

namespace {

const ZString kFileElement("file");
const ZXMLKey kPath("path");
const ZXMLKey kFileSize("filesize");
const ZString kMergeWithoutNames("Cannot merge presets without names.");
constexpr int64_t kPiece = 65536;

[[noreturn]] void ThrowCorrupt() {
  throw ZException(ZString(), ZString("Resource library file is corrupt."), 256);
}

bool IsSafetyPath(const ZString& path) {
  const ZString& folder = ZPresetBackup::SafetyFolderName();
  return path.Length() > folder.Length() && path[folder.Length()] == u'/' &&
         path.CompareNoCase(0, folder, 0, folder.Length()) == 0;
}

// Absolute, a ".." part, or inside the safety folder.
bool IsPassedOver(const ZString& path) {
  if (path.Length() == 0 || path[0] == u'/' || path[0] == u'\\') return true;
  int32_t partStart = 0;
  for (int32_t i = 0; i <= path.Length(); ++i) {
    const char16_t unit = i < path.Length() ? path[i] : u'/';
    if (unit == u':') return true;
    if (unit != u'/' && unit != u'\\') continue;
    if (i - partStart == 2 && path[partStart] == u'.' && path[partStart + 1] == u'.') return true;
    partStart = i + 1;
  }
  return IsSafetyPath(path);
}

// Whether any folder or the file itself between the base and the full path is a symbolic link.
bool LeadsThroughLink(const ZString& base, const ZString& relative) {
  ZString path = base;
  int32_t partStart = 0;
  for (int32_t i = 0; i <= relative.Length(); ++i) {
    if (i < relative.Length() && relative[i] != u'/' && relative[i] != u'\\') continue;
    path = CombinePath(path, relative.Mid(partStart, i - partStart));
    if (platform::IsSymbolicLink(detail::SystemPath(path))) return true;
    partStart = i + 1;
  }
  return false;
}

// The entry's content, at most kMaxFileSize bytes.
void ReadEntry(ZLargeResourceLibrary& library, ZXMLItem& entry, ZMemoryStream& out) {
  const int64_t size = entry.GetRequiredAttribute(kFileSize).GetInt64();
  if (size < 0 || size > ZPresetBackup::kMaxFileSize) ThrowCorrupt();
  std::unique_ptr<ZStream> stream = library.OpenResource(entry);
  std::unique_ptr<uint8_t[]> piece(new uint8_t[kPiece]);
  for (;;) {
    const int64_t n = stream->Read(piece.get(), kPiece);
    if (n > 0) out.Write(piece.get(), n);
    if (out.GetSize() > ZPresetBackup::kMaxFileSize) ThrowCorrupt();
    if (n < kPiece) break;
  }
  out.Seek(0, 0);
}

void WriteBytes(const ZString& path, ZMemoryStream& bytes) {
  ZFile::ReplaceFile(path, [&bytes](ZStream& file) { file.Write(bytes.GetData(), bytes.GetSize()); });
}

// "Sub/ZADSRpresets.xml" is the legacy name of "Sub/ZADSR.presets".
ZString CurrentName(const ZString& path) {
  const int32_t at = path.FindNoCase(ZString("presets.xml"), 0);
  if (at <= 0) return path;
  ZString renamed = path.Mid(0, at);
  renamed.Append(ZString(".presets"));
  return renamed;
}

struct Entry {
  ZXMLItem* item;
  ZString path;
};

// Merges the entry into the existing destination after the safety copy; a failed merge or write
// goes to the error text.
void MergeInto(const ZString& destination, const ZString& safetyCopy, ZMemoryStream& bytes,
               const ZString& path, ZPresetBackup::RestoreResult& result) {
  ZXMLItem backup;
  backup.LoadFromStream(bytes);
  ZXMLItem current;
  current.LoadFromFile(destination);
  CreatePath(ExtractDirectory(safetyCopy));
  ZFile::CopyFile(destination, safetyCopy);
  try {
    if (ZPresetManager::MergeFolder(current, backup, 0, ZPresetManager::MergeMode::kReplace) > 0) {
      current.SaveTextToFile(destination, false);
      ++result.written;
    }
  } catch (const ZException& e) {
    if (e.GetMessage().CompareNoCase(0, kMergeWithoutNames, 0, INT_MAX) != 0) {
      result.errors.Append(e.GetMessage());
      result.errors.Append(u'\n');
      return;
    }
    // The existing file keeps its presets; the backup's copy waits beside it.
    ZString restored = destination;
    restored.Append(ZString(".restored"));
    WriteBytes(restored, bytes);
    result.errors.Append(ZStringFormatter("{0}: {1} The backup's copy is kept as \"{2}\".")
                             .AppendString(path)
                             .AppendString(e.GetMessage())
                             .AppendString(ZFile::GetFileName(restored))
                             .GetOutput());
    result.errors.Append(u'\n');
  }
}

}  // namespace

const ZString& ZPresetBackup::SafetyFolderName() {
  static const ZString name("PRESETBACKUP");
  return name;
}

void ZPresetBackup::ListPresetFiles(const ZString& userFolder, ZStringArray& out) {
  ZFileTypeList filter;
  filter.Add(ZString("Preset files"), ZString("presets"));
  const ZString safety = CombinePath(userFolder, SafetyFolderName());
  ZFile::GetFileList(false, true, userFolder, userFolder, true, out, &filter,
                     [&safety](const ZString& folder) {
                       return folder.CompareNoCase(0, safety, 0, INT_MAX) != 0;
                     });
}

void ZPresetBackup::Backup(const ZString& userFolder, const ZString& target, ZStringArray& files,
                           uint32_t options) {
  files.Free();
  ListPresetFiles(userFolder, files);
  ZXMLItem index(ZString("PresetBackup"));
  for (int32_t i = 0; i < files.Count(); ++i)
    index.AddSubItem(kFileElement)->SetAttribute(kPath, ZVariant(files[i]));
  ZLargeResourceFileProvider provider;
  ZFile::ReplaceFile(target, [&](ZStream& file) {
    ZLargeResourceLibrary::Write(userFolder, index, file, provider, options);
  });
}

ZString ZPresetBackup::BackupMessage(const ZStringArray& files) {
  return ZStringFormatter("Backup has been successful, processed {0} preset files:\n\n{1}")
      .AppendInt(files.Count())
      .AppendString(files.Join(ZString(", ")))
      .GetOutput();
}

ZPresetBackup::RestoreResult ZPresetBackup::Restore(const ZString& userFolder, const ZString& archive) {
  ZLargeResourceLibrary library;
  library.Open(archive);

  std::vector<Entry> entries;
  for (ZXMLItem* item = library.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (item->GetName().CompareNoCase(0, kFileElement, 0, INT_MAX) != 0) continue;
    const ZString path = item->GetRequiredAttribute(kPath).ToString();
    if (IsPassedOver(path)) continue;
    entries.push_back({item, path});
  }
  // Every entry is inflated once before the first write, so a damaged archive writes nothing.
  for (const Entry& entry : entries) {
    ZMemoryStream bytes;
    ReadEntry(library, *entry.item, bytes);
  }

  RestoreResult result;
  const ZString safetyFolder = CombinePath(userFolder, SafetyFolderName());
  for (const Entry& entry : entries) {
    const ZString path = CurrentName(entry.path);
    result.processed.Add(path);
    // A link could carry the write out of the user folder: the entry is refused, not followed.
    // The safety folder is a part of the way too: a link in its place would take the copies out.
    if (LeadsThroughLink(userFolder, path) ||
        LeadsThroughLink(userFolder, CombinePath(SafetyFolderName(), path))) {
      result.errors.Append(ZStringFormatter("{0}: the path leads through a symbolic link.")
                               .AppendString(path)
                               .GetOutput());
      result.errors.Append(u'\n');
      continue;
    }
    ZMemoryStream bytes;
    ReadEntry(library, *entry.item, bytes);
    const ZString destination = CombinePath(userFolder, path);
    CreatePath(ExtractDirectory(destination));
    if (FileExists(destination)) {
      MergeInto(destination, CombinePath(safetyFolder, path), bytes, path, result);
    } else {
      WriteBytes(destination, bytes);
      ++result.written;
    }
  }
  return result;
}

ZString ZPresetBackup::RestoreMessage(const RestoreResult& result) {
  const ZString processed = result.processed.Join(ZString(", "));
  if (result.errors.Length() > 0)
    return ZStringFormatter("There have been errors:\n\n{0}\nProcessed {1} preset files:\n\n{2}")
        .AppendString(result.errors)
        .AppendInt(result.written)
        .AppendString(processed)
        .GetOutput();
  return ZStringFormatter("Restore has been successful, processed {0} preset files:\n\n{1}")
      .AppendInt(result.written)
      .AppendString(processed)
      .GetOutput();
}
