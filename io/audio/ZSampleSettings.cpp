#include "io/audio/ZSampleSettings.h"

#include "core/ZPath.h"
#include "core/ZSystemFolders.h"

ZString ZSampleSettings::DefaultSampleRoot() {
  return CombinePath(ExtractDirectory(GetShellFolderPath(kFolderPrograms)), ZString("Samples"));
}

ZString& ZSampleSettings::SampleRoot() {
  static ZString root = DefaultSampleRoot();
  return root;
}
