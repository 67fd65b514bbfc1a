// The data-path operations of ZModule. They sit with the file operations because seeding a
// user's folder from the global one copies files and lists folders.

#include "core/ZException.h"
#include "core/ZModule.h"
#include "core/ZPath.h"
#include "core/ZSystemFolders.h"
#include "io/ZFile.h"
#include "io/ZModuleDataPath.h"

namespace {

// Creates the folder; a failure only means the caller meets a missing folder later.
void CreateQuietly(const ZString& path, const char* label) {
  try {
    CreatePath(path);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString::FromCString(label));
  }
}

// The global twin is looked up (and its folder made) only when a copy is needed.
template <class GlobalFile>
ZString UserFile(const ZString& folder, const ZString& file, bool copyFromGlobal,
                 GlobalFile globalFile) {
  const ZString result = CombinePath(folder, file);
  if (copyFromGlobal && !FileExists(result)) {
    try {
      // Most files have no global twin: no copy is tried then (nor an error thrown and caught).
      const ZString global = globalFile();
      if (!global.IsEmpty() && FileExists(global)) CopyFolderRecursive(global, result);
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZModule::GetDataPath_File_User");
    }
  }
  return result;
}

}  // namespace

void CopyFolderRecursive(const ZString& source, const ZString& destination) {
  if (source.IsEmpty()) return;
  if (!DirectoryExists(source)) {
    ZFile::CopyFile(source, destination);
    return;
  }
  CreatePath(destination);
  ZStringArray names;
  ZFile::GetFileList(true, true, source, source, false, names, nullptr, nullptr);
  // The names come from the file system: join them checked, so none can lead outside.
  for (const ZString& name : names)
    CopyFolderRecursive(CombinePathChecked(source, name), CombinePathChecked(destination, name));
}

ZString ZModule::GetDataPath_User(const ZString& subPath, bool fallBackToGlobal) {
  const ZString path = MakeAbsolutePath(CombinePath(GetShellFolderPath(kFolderUserData), subPath));
  if (FileExists(path)) return path;
  if (fallBackToGlobal) return GetDataPath_Global(subPath);
  CreateQuietly(path, "ZModule::GetDataPath_User");
  return path;
}

ZString ZModule::GetDataPath_Global(const ZString& subPath) {
  const ZString path =
      MakeAbsolutePath(CombinePath(GetShellFolderPath(kFolderGlobalData), subPath));
  CreateQuietly(path, "ZModule::GetDataPath_Global");
  return path;
}

ZString ZModule::GetDataPath_File_User(const ZString& file, bool copyFromGlobal) const {
  return UserFile(GetDataPath_User(GetModuleName(), false), file, copyFromGlobal,
                  [&] { return GetDataPath_File_Global(file); });
}

ZString ZModule::GetDataPath_File_UserEx(const ZString& file, bool copyFromGlobal) {
  return UserFile(GetDataPath_User(ZString(), false), file, copyFromGlobal,
                  [&] { return GetDataPath_File_GlobalEx(file); });
}

ZString ZModule::GetDataPath_File_Global(const ZString& file) const {
  return CombinePath(GetDataPath_Global(GetModuleName()), file);
}

ZString ZModule::GetDataPath_File_GlobalEx(const ZString& file) {
  return CombinePath(GetDataPath_Global(ZString()), file);
}
