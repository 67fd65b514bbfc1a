#include "widgets/files/ZFavouritesFile.h"

#include "core/ZFileStream.h"
#include "core/ZPath.h"
#include "core/ZSystemFolders.h"
#include "io/ZFile.h"
#include "io/ZXMLItem.h"

ZString ZFavouritesFile::UserFile(const char* name) {
  return CombinePath(GetShellFolderPath(kFolderUserData), ZString::FromCString(name));
}

void ZFavouritesFile::Load(const ZString& path, const ZString& rootName, ZXMLItem& document,
                           bool missingIsEmpty) {
  if (missingIsEmpty && !FileExists(path)) {
    document.SetName(rootName);
    return;
  }
  ZFileStream stream(path, ZFileStream::kRead);
  document.LoadFromStream(stream);
}

void ZFavouritesFile::Save(const ZString& path, const ZXMLItem& document) {
  document.SaveTextToFile(path, false);
}
