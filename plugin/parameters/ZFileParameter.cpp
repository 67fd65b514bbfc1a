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

ZFileParameter::ZFileParameter() : pendingPosition_(std::nan("")) {
  OnChangePosted.AddListener(this, &ZFileParameter::OnChangePostedToSelf);
}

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
  parameter.RefreshFileList();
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
  return fileCount_.load();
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
  return IsInsideFolder(full, base);
}

bool ZFileParameter::IsInsideFolder(const ZString& path, const ZString& folder) {
  if (HasParentSegment(path)) return false;
  if (path == folder) return true;
  ZString prefix = folder;
  if (prefix.Length() == 0 || prefix[prefix.Length() - 1] != u'/') prefix.Append(u'/');
  return path.Length() > prefix.Length() && path.Mid(0, prefix.Length()) == prefix;
}

void ZFileParameter::RefreshFileList() {
  if ((Form & kFolderList) == 0) return;
  const ZString full = GetFullPath();
  {
    const ZLockGuard guard(listLock_, true, true);
    if (full == listedFolder_) return;
  }
  // Listed outside the lock: automation keeps picking from the old list meanwhile.
  const ZString folder = ExtractDirectory(full);
  ZStringArray found;
  // Only a folder is listed: a file in its place would list as itself.
  if (!folder.IsEmpty() && DirectoryExists(folder))
    ZFile::GetFileList(false, true, ZString(), folder, false, found, ListSettings, {});
  std::vector<ZString> listed;
  listed.reserve(static_cast<size_t>(found.Count()));
  for (int32_t i = 0; i < found.Count(); ++i) listed.push_back(ZFile::GetFileName(found[i]));
  // Names on this system are case-sensitive: only the exact name is the path's file.
  const ZString name = ZFile::GetFileName(full);
  const auto it = std::find(listed.begin(), listed.end(), name);
  const int32_t index = it != listed.end() ? static_cast<int32_t>(it - listed.begin()) : 0;
  const ZLockGuard guard(listLock_, true, true);
  listedFolder_ = full;
  files_.swap(listed);
  currentIndex_ = index;
  PublishPosition();
}

void ZFileParameter::ApplyPendingPosition() {
  RefreshFileList();
  const double pending = pendingPosition_.exchange(std::nan(""));
  if (!std::isnan(pending)) SetNormalized(pending);
}

void ZFileParameter::OnChangePostedToSelf(ZParameterEvent*) {
  if (!std::isnan(pendingPosition_.load())) ApplyPendingPosition();
}

void ZFileParameter::PublishPosition() noexcept {
  const auto n = static_cast<int32_t>(files_.size());
  fileCount_.store(n);
  normalized_.store(n < 2 ? 0.0 : static_cast<double>(std::max(currentIndex_, 0)) / (n - 1));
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
    const ZTryLockGuard guard(listLock_, true);
    if (!guard.Held()) {
      // Never waited for: the GUI tick that the post below reaches applies it.
      pendingPosition_.store(normalized);
    } else {
      const int32_t index = IndexOf(normalized);
      if (index >= 0 && index != currentIndex_ && TakeFile(index)) {
        currentIndex_ = index;
        PublishPosition();
        changed = true;
      }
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
  return normalized_.load();
}

int32_t ZFileParameter::GetStepCount() const {
  if ((Form & kFolderList) == 0) return 0;
  return std::max(GetFileCount() - 1, 0);
}

ZString ZFileParameter::GetValueText() const {
  if ((Form & kFolderList) != 0 && GetFileCount() == 0) return ZString("Undefined");
  return GetFileTitle(GetPath());
}

ZString ZFileParameter::NormalizedToText(double normalized) const {
  if ((Form & kFolderList) == 0) return {};
  const ZLockGuard guard(listLock_, true, true);
  const int32_t index = IndexOf(normalized);
  if (index < 0) return ZString("Undefined");
  return GetFileTitle(files_[static_cast<size_t>(index)]);
}

bool ZFileParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  if ((Form & kFolderList) == 0) return false;
  const ZLockGuard guard(listLock_, true, true);
  const auto n = static_cast<int32_t>(files_.size());
  if (n == 0) {
    if (ZString::CompareNoCase(text.Ref(), ZString("Undefined").Ref()) != 0) return false;
    normalized = 0.0;
    return true;
  }
  for (int32_t i = 0; i < n; ++i) {
    const ZString title = GetFileTitle(files_[static_cast<size_t>(i)]);
    if (ZString::CompareNoCase(title.Ref(), text.Ref()) != 0) continue;
    normalized = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    return true;
  }
  return false;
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
  RefreshFileList();
}
