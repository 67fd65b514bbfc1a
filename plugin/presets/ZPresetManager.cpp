#include "plugin/presets/ZPresetManager.h"

#include "core/ZException.h"
#include "core/ZFileError.h"
#include "core/ZFileStream.h"
#include "core/ZMemoryStream.h"
#include "core/ZModule.h"
#include "core/ZPath.h"
#include "core/ZStringFormatter.h"
#include "io/ZFile.h"
#include "io/ZPresetTarget.h"
#include "platform/FileLock_linux.h"
#include "plugin/presets/ZPresetKeys.h"

using namespace detail;

namespace {

// Moves the folders of "ONLINE EXCHANGE" up until it holds none; true when one was dissolved.
bool FlattenOnlineExchange(ZXMLItem& database) {
  ZXMLItem* exchange = nullptr;
  for (ZXMLItem* item = database.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (IsFolder(*item) &&
        SameName(item->GetAttributeText(kFolderName, ZString()), ZString("ONLINE EXCHANGE"))) {
      exchange = item;
      break;
    }
  }
  if (exchange == nullptr) return false;
  bool dissolved = false;
  for (;;) {
    ZXMLItem* folder = exchange->FirstSubItem();
    while (folder != nullptr && !IsFolder(*folder))
      folder = folder->NextSibling();
    if (folder == nullptr) return dissolved;
    while (ZXMLItem* moved = folder->FirstSubItem()) {
      folder->RemoveSubItem(moved, true);
      exchange->AppendSubItem(moved);
    }
    exchange->RemoveSubItem(folder, false);
    dissolved = true;
  }
}

// Replaces a named uncompressed preset by its compressed form.
void CompressPreset(ZXMLItem& preset) {
  const ZString name = preset.GetAttributeText(kPresetName, ZString());
  const ZString info = preset.GetAttributeText(kPresetInfo, ZString());
  const bool favourite = preset.HasAttribute(kFavourite);
  const bool exchange = preset.HasAttribute(kExchangeIndex);
  ZMemoryStream bytes;
  preset.SaveZBX(bytes, false);
  preset.Clear();
  preset.SetAttribute(kPresetName, ZVariant(name));
  if (info.Length() > 0) preset.SetAttribute(kPresetInfo, ZVariant(info));
  preset.SetAttribute(kCompressed, ZVariant(int8_t{1}));
  if (favourite) preset.SetAttribute(kFavourite, ZVariant(int8_t{1}));
  if (exchange) preset.SetAttribute(kExchangeIndex, ZVariant(int32_t{0}));
  preset.Value().SetCompressedBuffer(bytes.GetData(), bytes.GetSize(), true);
}

// The depth-first walk of the compaction below item; false when a nameless preset with content
// stopped it.
bool CompactBelow(ZXMLItem& item, int32_t& count) {
  ZXMLItem* child = item.FirstSubItem();
  while (child != nullptr) {
    ZXMLItem* next = child->NextSibling();
    if (IsPreset(*child)) {
      if (!child->HasAttribute(kPresetName)) {
        if (child->Attributes().Count() != 0 || child->SubItemCount() != 0) return false;
        item.RemoveSubItem(child, false);
      } else if (!child->HasAttribute(kCompressed)) {
        CompressPreset(*child);
        ++count;
      }
    } else if (!CompactBelow(*child, count)) {
      return false;
    }
    child = next;
  }
  return true;
}

ZString FormatNumber(int64_t value) { return ZString::FromInteger(value, 10, 0, u'0'); }

}  // namespace

ZPresetManager::ZPresetManager() = default;

ZPresetManager::~ZPresetManager() = default;

void ZPresetManager::SetFolder(ZPresetTarget* target, const ZString& baseName,
                               ZControl* editorControl, const ZString& explicitPath) {
  target_ = target;
  editorControl_ = editorControl;
  if (ZString::CompareNoCase(baseName.Ref(), baseName_.Ref()) == 0 &&
      ZString::CompareNoCase(explicitPath.Ref(), explicitPath_.Ref()) == 0)
    return;
  DeletePresetsWindow();
  database_.Clear();
  ++generation_;
  baseName_ = baseName;
  explicitPath_ = explicitPath;
  loadError_ = ZString();
}

// --- The file ---

ZString ZPresetManager::GetPresetFileName() const {
  if (explicitPath_.Length() > 0) return ZFile::GetFileName(explicitPath_);
  ZString name = baseName_;
  name.Append(ZString(".presets"));
  return name;
}

ZString ZPresetManager::GetPresetFilePath(bool allUsers) const {
  if (explicitPath_.Length() > 0) return explicitPath_;
  return allUsers ? ZModule::GetDataPath_File_GlobalEx(GetPresetFileName())
                  : ZModule::GetDataPath_File_UserEx(GetPresetFileName(), false);
}

ZString ZPresetManager::GetLegacyFileName() const {
  ZString name = baseName_;
  name.Append(ZString("presets.xml"));
  return name;
}

ZString ZPresetManager::GetLegacyFilePath() const {
  if (explicitPath_.Length() > 0) return ZString();
  return ZModule::GetDataPath_File_UserEx(GetLegacyFileName(), false);
}

ZPresetManager::FileStamp ZPresetManager::ReadFileStamp() const {
  platform::FileTimes times;
  const int error = platform::ReadFileTimes(detail::SystemPath(filePath_), times);
  if (error != 0)
    throw MakeFileError(ZStringFormatter("Cannot retrieve file time of  \"{0}\".").AppendString(filePath_),
                        error);
  return FileStamp{ZFile::GetFileSize(filePath_), times.lastWrite.seconds, times.lastWrite.nanoseconds};
}

bool ZPresetManager::UpdateFileStamp() {
  if (!IsConfigured()) return false;
  try {
    stamp_ = ReadFileStamp();
    return true;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("LoadXML test cache"));
  }
  return false;
}

void ZPresetManager::MarkDatabase() {
  ZString name = baseName_;
  name.Append(ZString("presets"));
  database_.SetName(name);
  database_.SetFlags(static_cast<uint8_t>(database_.GetFlags() | ZXMLItem::kFlagPreset));
}

void ZPresetManager::ReadFile() {
  ZXMLItem fresh;
  try {
    fresh.LoadFromFile(filePath_);
  } catch (const ZException& error) {
    if (!FileExists(filePath_)) {
      // Nothing left to protect: the next edit writes a new file.
      loadError_ = ZString();
      throw;
    }
    // Reported once, when the read first fails; every save is refused meanwhile.
    if (loadError_.Length() == 0)
      ZDebugLog(ZStringFormatter("Preset file \"{0}\" could not be read: {1}")
                    .AppendString(filePath_)
                    .AppendString(error.GetMessage())
                    .GetOutput());
    loadError_ = ZStringFormatter(
                     "The preset file \"{0}\" could not be read ({1}). It is kept as it is, and "
                     "no preset changes are saved until it can be read.")
                     .AppendString(filePath_)
                     .AppendString(error.GetMessage())
                     .GetOutput();
    throw;
  }
  database_.TakeContents(fresh);
  ++generation_;
  loadError_ = ZString();
  MarkDatabase();
}

void ZPresetManager::LoadPresets() {
  if (!IsConfigured()) return;
  filePath_ = GetPresetFilePath(false);
  if (database_.Attributes().Count() != 0 || database_.SubItemCount() != 0) {
    try {
      if (ReadFileStamp() == stamp_) return;
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException(ZString("LoadXML test cache"));
    }
  }
  // The compacted form goes back to the file under the lock, over a fresh read.
  if (ReadWithFallbacks()) EditPresets([](ZXMLItem&) {});
}

bool ZPresetManager::ReadWithFallbacks() {
  MarkDatabase();
  bool compacted = false;
  try {
    ReadFile();
    compacted = CompactPresets(database_) > 0;
  } catch (const ZException&) {
    if (!FileExists(filePath_)) {
      try {
        database_.LoadFromFile(GetLegacyFilePath());
      } catch (const ZException&) {
        const ZString allUsers = GetPresetFilePath(true);
        if (FileExists(allUsers)) {
          try {
            database_.LoadFromFile(allUsers);
          } catch (const ZException&) {
          }
        }
      }
    }
  }
  MarkDatabase();
  UpdateFileStamp();
  return compacted;
}

void ZPresetManager::ReloadPresets() {
  if (!IsConfigured()) return;
  filePath_ = GetPresetFilePath(false);
  MarkDatabase();
  try {
    ReadFile();
  } catch (const ZException&) {
  }
  MarkDatabase();
  UpdateFileStamp();
}

bool ZPresetManager::SavePresets() {
  if (!IsConfigured()) return false;
  if (loadError_.Length() > 0) throw ZException(ZString("ZPresetManager::SavePresets"), loadError_, 0);
  if (filePath_.Length() == 0) filePath_ = GetPresetFilePath(false);
  MarkDatabase();
  CompactPresets(database_);
  database_.SaveZBXToFile(filePath_, false);
  UpdateFileStamp();
  return true;
}

bool ZPresetManager::EditPresets(const std::function<void(ZXMLItem& database)>& edit) {
  if (!IsConfigured()) return false;
  filePath_ = GetPresetFilePath(false);
  ZString lockPath = filePath_;
  lockPath.Append(ZString(".lock"));
  platform::FileLock lock;
  if (const int error = lock.Lock(detail::SystemPath(lockPath)); error != 0)
    throw MakeFileError(ZStringFormatter("File \"{0}\" could not be locked.").AppendString(lockPath),
                        error);
  // A missing file keeps the memory copy (an earlier fallback read, or nothing); an existing
  // one is read whole, so that the edit applies to what other instances saved.
  if (FileExists(filePath_)) ReadFile();
  MarkDatabase();
  try {
    edit(database_);
  } catch (...) {
    // A half-made edit must not stay in the memory copy, whose stamp says it is current.
    database_.Clear();
    ++generation_;
    ReadWithFallbacks();
    throw;
  }
  return SavePresets();
}

// --- Compaction ---

int32_t ZPresetManager::CompactPresets(ZXMLItem& database) {
  int32_t count = FlattenOnlineExchange(database) ? 1 : 0;
  return CompactBelow(database, count) ? count : 0;
}

// --- One preset ---

void ZPresetManager::CopySharedAttributes(const ZXMLItem& stored, ZXMLItem& expanded) {
  const ZXMLItem* folder = stored.Parent();
  for (int32_t n = 0; n < 100; ++n) {
    ZString name("SharedAttribute");
    name.Append(FormatNumber(n));
    const ZXMLKey key(name);
    const ZXMLAttributeNode* found = stored.Attributes().Find(key);
    if (found == nullptr && folder != nullptr) found = folder->Attributes().Find(key);
    if (found == nullptr) return;
    expanded.SetAttribute(key, found->value);
  }
}

void ZPresetManager::ExpandPreset(const ZXMLItem& preset, ZXMLItem& output) {
  if (preset.Attributes().Find(kCompressed) == nullptr) {
    output.Assign(preset);
    return;
  }
  ZMemoryStream bytes;
  preset.WriteValueToStream(bytes, true, kMaxExpandedPreset);
  bytes.Seek(0, 0);
  ZXMLItem expanded;
  expanded.LoadFromStream(bytes);
  CopySharedAttributes(preset, expanded);
  output.Clear();
  output.TakeContents(expanded);
}

void ZPresetManager::RelabelPreset(ZXMLItem& preset, const std::function<void(ZXMLItem&)>& change) {
  if (preset.Attributes().Find(kCompressed) != nullptr) {
    ZMemoryStream bytes;
    preset.WriteValueToStream(bytes, true, kMaxExpandedPreset);
    bytes.Seek(0, 0);
    ZXMLItem inner;
    inner.LoadFromStream(bytes);
    change(inner);
    ZMemoryStream packed;
    inner.SaveZBX(packed, false);
    change(preset);
    preset.Value().SetCompressedBuffer(packed.GetData(), packed.GetSize(), true);
    return;
  }
  change(preset);
}

bool ZPresetManager::LoadPreset(ZXMLItem& preset, ZControl* parent) {
  if (!IsConfigured() || target_ == nullptr) return false;
  ZXMLItem expanded;
  ZXMLItem* used = &preset;
  if (preset.HasAttribute(kCompressed)) {
    ExpandPreset(preset, expanded);
    used = &expanded;
  }
  ZXMLItem* root = &used->Root();
  const uint8_t flags = root->GetFlags();
  root->SetFlags(static_cast<uint8_t>(flags | ZXMLItem::kFlagPreset));
  bool loaded = false;
  try {
    loaded = target_->LoadPreset(*used, parent);
  } catch (const ZException&) {
    loaded = false;
  }
  root->SetFlags(flags);
  if (loaded) {
    ZPresetManagerEvent payload{nullptr, editorControl_, this};
    PresetLoaded.ExecuteImmediately(&payload);
  }
  return loaded;
}
