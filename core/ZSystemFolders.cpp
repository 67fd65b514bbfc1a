#include "core/ZSystemFolders.h"

#include "core/ZLockable.h"
#include "core/ZPath.h"
#include "platform/SystemFolders_linux.h"

namespace {

using platform::UserFolder;

struct FolderCache {
  ZCriticalSection lock;
  bool filled = false;
  ZString entries[kFolderCount];
};

FolderCache& Cache() {
  static FolderCache cache;
  return cache;
}

ZString Folder(UserFolder which) {
  return MakeAbsolutePath(detail::FromSystemPath(platform::GetUserFolder(which)));
}

// Joined only when the folder is known, so that an unknown folder stays empty.
ZString Below(const ZString& folder, const ZString& name) {
  return folder.IsEmpty() ? ZString() : CombinePath(folder, name);
}

void Fill(ZString (&entries)[kFolderCount]) {
  const ZString data = Folder(UserFolder::kData);
  entries[kFolderGlobalData] = Below(data, kVendorName);
  entries[kFolderUserData] = Below(Folder(UserFolder::kConfig), kVendorName);
  entries[kFolderProfile] = Folder(UserFolder::kHome);
  entries[kFolderPublicDocuments] = Folder(UserFolder::kPublic);
  entries[kFolderDocuments] = Folder(UserFolder::kDocuments);
  entries[kFolderPrograms] = "/opt";
  entries[kFolderCommonPrograms] = "/usr/lib";
  entries[kFolderCommonStartMenu] = "/usr/share/applications";
  entries[kFolderStartMenu] = Below(data, "applications");
  entries[kFolderCommonProgramMenu] = entries[kFolderCommonStartMenu];
  entries[kFolderProgramMenu] = entries[kFolderStartMenu];
  entries[kFolderDesktop] = Folder(UserFolder::kDesktop);
  entries[kFolderSharedLibrary] = Below(entries[kFolderGlobalData], "LIB");
  entries[kFolderFonts] = "/usr/share/fonts";
  entries[kFolderDownloads] = Folder(UserFolder::kDownloads);
  entries[kFolderMusic] = Folder(UserFolder::kMusic);
  entries[kFolderVideos] = Folder(UserFolder::kVideos);
  entries[kFolderPictures] = Folder(UserFolder::kPictures);
  if (entries[kFolderPublicDocuments].IsEmpty())
    entries[kFolderPublicDocuments] = entries[kFolderDocuments];
  entries[kFolderTemp] = Folder(UserFolder::kTemp);
  entries[kFolderFrameworkTemp] = Below(entries[kFolderUserData], "!temp");
}

}  // namespace

ZString GetShellFolderPath(int32_t id) {
  if (id < 0 || id >= kFolderCount) return ZString();
  FolderCache& cache = Cache();
  ZString path;
  {
    ZLockGuard guard(cache.lock, true, true);
    if (!cache.filled) {
      cache.filled = true;
      Fill(cache.entries);
    }
    path = cache.entries[id];
  }
  if (id == kFolderFrameworkTemp && !path.IsEmpty()) CreatePath(path);
  return path;
}

ZString GetTempFilePath(const ZString& fileName) {
  return CombinePath(GetShellFolderPath(kFolderFrameworkTemp), fileName);
}
