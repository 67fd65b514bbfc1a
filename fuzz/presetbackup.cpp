// A ".presetbackup" archive of outside origin restored into a fresh user folder that holds one
// preset file: the trailer, the index and the block table come from the input. The restore
// gives a result or a ZException and never writes outside the user folder; inflation stays
// within the archive's limits.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ZException.h"
#include "fuzz/FuzzFolder.h"
#include "plugin/presets/ZPresetBackup.h"

namespace {

const std::string& Folder() { return fuzz::ProcessFolder("lowdrift_presetbackup_fuzz_"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string archive = Folder() + "/in.presetbackup";
  const std::string user = Folder() + "/user";
  std::error_code ignored;
  std::filesystem::remove_all(user, ignored);
  std::filesystem::create_directories(user, ignored);
  {
    std::ofstream out(archive, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::ofstream existing(user + "/a.presets", std::ios::binary);
    existing << "<apresets><preset name=\"x\"><s/></preset></apresets>";
  }
  try {
    ZPresetBackup::Restore(ZString::FromUtf8(user.c_str()), ZString::FromUtf8(archive.c_str()));
  } catch (const ZException&) {
  }
  // Only the archive and the user folder may lie in the process's folder.
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored)) {
    const std::string name = entry.path().filename().string();
    if (name != "in.presetbackup" && name != "user") std::abort();
  }
  std::filesystem::remove_all(user, ignored);
  std::remove(archive.c_str());
  return 0;
}
