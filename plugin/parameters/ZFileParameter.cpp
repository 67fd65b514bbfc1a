#include "plugin/parameters/ZFileParameter.h"

#include <algorithm>
#include <cmath>

#include "core/ZPath.h"
#include "core/ZStringArray.h"
#include "core/ZVariant.h"
#include "io/ZFile.h"
#include "plugin/parameters/ZParameterStore.h"

namespace {

constexpr uint8_t kFlagsAImmediate = 0x02;
constexpr uint8_t kFlagsAUnlisted = 0x04;
constexpr uint8_t kFlagsCCleared = 0x04;

bool SameTextNoCase(const ZString& a, const ZString& b) {
  return a.Length() == b.Length() && a.CompareNoCase(0, b, 0, 2147483647) == 0;
}

// Whether a segment of the path is "..": such a path may climb out of any folder it names.
bool HasParentSegment(const ZString& path) {
  int32_t start = 0;
  for (int32_t i = 0; i <= path.Length(); ++i) {
    if (i < path.Length() && path[i] != u'/' && path[i] != u'\\') continue;
    if (i - start == 2 && path[start] == u'.' && path[start + 1] == u'.') return true;
    start = i + 1;
  }
  return false;
}

}  // namespace

void ZFileParameter::Setup(ZFileParameter& parameter, ZParameterOwner* owner, const ZString& name,
                           const ZString& key, const ZString& helpText, const ZString& path,
                           int32_t form, const ZFileTypeList* listSettings) {
  ZParameter::Register(parameter, owner, name, key, helpText);
  parameter.SetFlagsA(static_cast<uint8_t>(parameter.GetFlagsA() | kFlagsAImmediate));
  parameter.SetFlagsC(static_cast<uint8_t>(parameter.GetFlagsC() & ~kFlagsCCleared));
  parameter.SetPath(path);
  parameter.Form = form == 1 ? kPathWithSelect : form == 2 ? kFolderList : 0;
  parameter.CustomPath = false;
  parameter.ListSettings = listSettings;
  {
    const ZLockGuard guard(parameter.listLock_, true, true);
    parameter.currentIndex_ = -1;
  }
  const uint8_t flags = parameter.GetFlagsA();
  parameter.SetFlagsA(parameter.Form == kFolderList
                          ? static_cast<uint8_t>(flags & ~kFlagsAUnlisted)
                          : static_cast<uint8_t>(flags | kFlagsAUnlisted));
}

ZString ZFileParameter::GetPath() const {
  const ZLockGuard guard(listLock_, true, true);
  return path_;
}

void ZFileParameter::SetPath(const ZString& path) {
  const ZLockGuard guard(listLock_, true, true);
  path_ = path;
}

int32_t ZFileParameter::GetCurrentIndex() const {
  const ZLockGuard guard(listLock_, true, true);
  return currentIndex_;
}

int32_t ZFileParameter::GetFileCount() const {
  const ZLockGuard guard(listLock_, true, true);
  return static_cast<int32_t>(files_.size());
}

ZString ZFileParameter::GetFileName(int32_t index) const {
  const ZLockGuard guard(listLock_, true, true);
  if (index < 0 || index >= static_cast<int32_t>(files_.size())) return {};
  return files_[static_cast<size_t>(index)];
}

ZString ZFileParameter::GetFullPath() const {
  const ZString path = GetPath();
  return MakeAbsolutePath(CombinePath(CustomPath ? ZString() : BaseFolder, path));
}

bool ZFileParameter::IsInsideBaseFolder() const {
  if (CustomPath) return false;
  const ZString base = MakeAbsolutePath(BaseFolder);
  const ZString full = GetFullPath();
  if (HasParentSegment(full)) return false;
  if (SameTextNoCase(full, base)) return true;
  ZString prefix = base;
  if (prefix.Length() == 0 || prefix[prefix.Length() - 1] != u'/') prefix.Append(u'/');
  return full.Length() > prefix.Length() &&
         full.CompareNoCase(0, prefix, 0, prefix.Length()) == 0;
}

void ZFileParameter::RefreshFileList() {
  const ZLockGuard guard(listLock_, true, true);
  RefreshFileListLocked();
}

void ZFileParameter::RefreshFileListLocked() const {
  if ((Form & kFolderList) == 0) return;
  const ZString full = MakeAbsolutePath(CombinePath(CustomPath ? ZString() : BaseFolder, path_));
  if (SameTextNoCase(full, listedFolder_)) return;
  listedFolder_ = full;
  files_.clear();
  const ZString folder = ExtractDirectory(full);
  ZStringArray found;
  // Only a folder is listed: a file in its place would list as itself.
  if (DirectoryExists(folder) && !folder.IsEmpty())
    ZFile::GetFileList(false, true, ZString(), folder, false, found, ListSettings, {});
  files_.reserve(static_cast<size_t>(found.Count()));
  for (int32_t i = 0; i < found.Count(); ++i) files_.push_back(ZFile::GetFileName(found[i]));
  const ZString name = ZFile::GetFileName(full);
  const auto it = std::find_if(files_.begin(), files_.end(),
                               [&name](const ZString& file) { return SameTextNoCase(file, name); });
  currentIndex_ = it != files_.end() ? static_cast<int32_t>(it - files_.begin()) : 0;
}

int32_t ZFileParameter::IndexOf(double normalized) const noexcept {
  const auto n = static_cast<int32_t>(files_.size());
  if (n == 0) return -1;
  const double x = std::clamp(normalized, 0.0, 1.0);
  return static_cast<int32_t>(std::rint((n - 1) * x));
}

bool ZFileParameter::SetNormalized(double normalized) {
  if ((Form & kFolderList) == 0) return false;
  bool changed = false;
  {
    const ZLockGuard guard(listLock_, true, true);
    RefreshFileListLocked();
    const int32_t index = IndexOf(normalized);
    if (index >= 0 && index != currentIndex_ && TakeFile(index)) {
      currentIndex_ = index;
      changed = true;
    }
  }
  PostChanged();
  return changed;
}

bool ZFileParameter::TakeFile(int32_t index) {
  const ZString folder = ExtractDirectory(path_);
  const ZString& name = files_[static_cast<size_t>(index)];
  path_ = folder.IsEmpty() ? name : CombinePath(folder, name);
  // The listed folder stays the one the new path lies in.
  listedFolder_ = MakeAbsolutePath(CombinePath(CustomPath ? ZString() : BaseFolder, path_));
  return true;
}

double ZFileParameter::GetNormalized() const {
  if ((Form & kFolderList) == 0) return 0.0;
  const ZLockGuard guard(listLock_, true, true);
  RefreshFileListLocked();
  const auto n = static_cast<int32_t>(files_.size());
  if (n < 2) return 0.0;
  return static_cast<double>(std::max(currentIndex_, 0)) / (n - 1);
}

int32_t ZFileParameter::GetStepCount() const {
  if ((Form & kFolderList) == 0) return 0;
  return std::max(GetFileCount() - 1, 0);
}

ZString ZFileParameter::GetValueText() const { return GetFileTitle(GetPath()); }

ZString ZFileParameter::NormalizedToText(double normalized) const {
  if ((Form & kFolderList) == 0) return {};
  const ZLockGuard guard(listLock_, true, true);
  RefreshFileListLocked();
  const int32_t index = IndexOf(normalized);
  if (index < 0) return ZString("Undefined");
  return GetFileTitle(files_[static_cast<size_t>(index)]);
}

void ZFileParameter::Serialize(const ZStoreContext& context, bool generic) {
  if (!detail::TakesPartIn(*this, context)) return;
  const ZString key = detail::AttributeKey(*this, context, generic);
  ZString customKey = key;
  customKey.Append(ZString("CustomPath"));
  if (context.IsStoring()) {
    detail::SetAttribute(context, key, ZVariant(GetPath()));
    if ((Form & kFolderList) != 0 && CustomPath)
      detail::SetAttribute(context, customKey, ZVariant(int8_t{1}));
    return;
  }
  const ZVariant* stored = detail::FindAttribute(context, key);
  SetPath(stored != nullptr ? stored->ToString() : ZString());
  const ZVariant* custom =
      (Form & kFolderList) != 0 ? detail::FindAttribute(context, customKey) : nullptr;
  CustomPath = custom != nullptr && custom->ToNumber() != 0.0;
  // A document never points the folder list outside its base folder.
  if ((Form & kFolderList) != 0 && !IsInsideBaseFolder()) {
    SetPath(ZString());
    CustomPath = false;
  }
}
