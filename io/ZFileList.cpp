#include <cerrno>

#include "core/ZException.h"
#include "core/ZFileError.h"
#include "core/ZPath.h"
#include "core/ZSystemFolders.h"
#include "io/ZFile.h"
#include "io/ZFileTypeList.h"

namespace {

// Listed after the mount points, in this order, as full paths.
constexpr int32_t kPersonalFolders[] = {kFolderProfile, kFolderDesktop, kFolderDocuments,
                                        kFolderDownloads};
constexpr int32_t kPersonalFolderCount = 4;

}  // namespace

ZFile::DirectoryIterator::DirectoryIterator(const ZString& folder, bool includeFolders,
                                            bool includeFiles, const ZFileTypeList* filter)
    : folder_(folder), includeFolders_(includeFolders), includeFiles_(includeFiles),
      filter_(filter) {
  if (!folder.IsEmpty()) {
    if (!DirectoryAccessible(folder))
      throw MakeFileError(
          ZStringFormatter("Could not access path \"{0}\" to get file list.").AppendString(folder),
          FileExists(folder) ? ENOTDIR : ENOENT);
    // A folder that vanished or may not be read lists nothing.
    reader_.Open(detail::SystemPath(folder));
  } else if (includeFolders) {
    drives_ = platform::MountPoints();
    personalFolder_ = 0;
  }
}

bool ZFile::DirectoryIterator::Next(DirectoryEntry& entry) {
  if (!folder_.IsEmpty()) {
    platform::DirectoryRecord record;
    while (reader_.Next(record)) {
      entry.name = detail::FromSystemPath(record.name);
      entry.folder = record.directory ? 1 : 0;
      entry.link = record.link;
      if (record.directory ? includeFolders_
                           : includeFiles_ && (filter_ == nullptr || filter_->Matches(entry.name)))
        return true;
    }
    reader_.Close();
    return false;
  }
  if (nextDrive_ < drives_.size()) {
    entry.name = detail::FromSystemPath(drives_[nextDrive_++]);
    entry.folder = 1;
    return true;
  }
  if (personalFolder_ < 0) return false;
  entry.name = GetShellFolderPath(kPersonalFolders[personalFolder_]);
  entry.folder = entry.fullPath = entry.specialFolder = 1;
  personalFolder_ = personalFolder_ + 1 < kPersonalFolderCount ? personalFolder_ + 1 : -1;
  return true;
}

void ZFile::GetFileListRecursed(bool includeFolders, bool includeFiles, const ZString& folder,
                                const ZString& prefix, bool recurse, ZStringArray& out,
                                const ZFileTypeList* filter, const FolderCallback& callback) {
  try {
    if (callback && !callback(folder)) return;
    DirectoryIterator iterator(folder, includeFolders || recurse, includeFiles, filter);
    DirectoryEntry entry;
    while (iterator.Next(entry)) {
      const ZString relative = CombinePath(prefix, entry.name);
      if (!entry.folder) {
        out.Add(relative);
        continue;
      }
      if (includeFolders) out.Add(relative);
      // A linked folder is listed but not entered: a link to a folder above would never end.
      if (recurse && !entry.link)
        GetFileListRecursed(includeFolders, includeFiles, CombinePath(folder, entry.name),
                            relative, recurse, out, filter, callback);
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZFile::GetFileListRecursed");
  }
}

void ZFile::GetFileList(bool includeFolders, bool includeFiles, const ZString& base,
                        const ZString& folder, bool recurse, ZStringArray& out,
                        const ZFileTypeList* filter, const FolderCallback& callback) {
  const ZString absolute = MakeAbsolutePath(folder);
  const ZString prefix = base.IsEmpty() ? absolute : MakeRelativePath(absolute,
                                                                      MakeAbsolutePath(base));
  if (DirectoryExists(absolute)) {
    GetFileListRecursed(includeFolders, includeFiles, absolute, prefix, recurse, out, filter,
                        callback);
    out.SortBy(&ZString::CompareNaturalStrings);
  } else if (includeFiles && FileExists(absolute) &&
             (filter == nullptr || filter->Matches(absolute))) {
    out.Add(prefix);
  }
}

ZString ZFile::MakeRelativePath(const ZString& path, const ZString& base) {
  // File names here are case-sensitive: "/A" and "/a" are two folders.
  if (path == base) return ZString();
  if (base.IsEmpty()) return path;
  ZStringArray pathParts;
  ZStringArray baseParts;
  path.Split(u'/', pathParts, ZString());
  base.Split(u'/', baseParts, ZString());
  int32_t shared = 0;
  while (shared < pathParts.Count() && shared < baseParts.Count() &&
         pathParts[shared] == baseParts[shared])
    ++shared;
  if (shared == 0) return path;
  ZString result;
  for (int32_t i = shared; i < baseParts.Count(); ++i) result = CombinePath(result, "..");
  for (int32_t i = shared; i < pathParts.Count(); ++i) result = CombinePath(result, pathParts[i]);
  return result;
}

void ZFile::GetDrives(ZStringArray& out) {
  for (const std::string& point : platform::MountPoints())
    out.Add(MakeAbsolutePath(detail::FromSystemPath(point)));
}

bool ZFile::IsHiddenEntry(const ZString& folder, const ZString& name) {
  if (folder.Length() < 2) return false;
  return name.IsEmpty() || name[0] == u'.';
}

void ZFile::ForEachFileRecursive(const ZString& path, const WalkCallback& callback,
                                 intptr_t value, bool skipTop) {
  if (path.IsEmpty()) return;
  // A link is never entered, so the walk cannot leave the tree or delete what a link points at.
  if (!DirectoryExists(path) || platform::IsSymbolicLink(detail::SystemPath(path))) {
    callback(path, value, false);
    return;
  }
  DirectoryIterator iterator(path, true, true, nullptr);
  DirectoryEntry entry;
  while (iterator.Next(entry)) {
    const ZString full = CombinePath(path, entry.name);
    if (entry.folder && !entry.link)
      ForEachFileRecursive(full, callback, value, false);
    else
      callback(full, value, false);
  }
  if (!skipTop) callback(path, value, true);
}

void ZFile::DeleteFolderRecursive(const ZString& path) {
  ForEachFileRecursive(
      path,
      [](const ZString& entry, intptr_t, bool folder) {
        if (folder)
          RemoveDirectory(entry);
        else
          DeleteFile(entry);
      },
      0, false);
}
