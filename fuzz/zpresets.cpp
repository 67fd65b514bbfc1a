// A ".zpresets" file of outside origin imported into a folder: it is read as a document or
// refused with ZException, and both the replace and the add import run on whatever was read.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "fuzz/FuzzFolder.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetFolderOps.h"

namespace {

const std::string& Folder() { return fuzz::ProcessFolder("lowdrift_zpresets_fuzz_"); }

void LoadDatabase(ZXMLItem& database) {
  static const char kText[] =
      "<dbpresets><preset name=\"a\"><s/></preset><Directory Name=\"D\"><preset name=\"b\"/></Directory>"
      "</dbpresets>";
  ZMemoryStream in;
  in.Write(kText, sizeof kText - 1);
  in.Seek(0, 0);
  database.LoadText(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/in.zpresets";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    ZXMLItem imported;
    ZPresetFolderOps::ReadImportFile(ZString::FromUtf8(path.c_str()), imported);
    ZPresetFolderOps::ApplyInfoPrefix(imported, ZString("Author\n"));
    for (const auto mode : {ZPresetFolderOps::ImportMode::kReplace, ZPresetFolderOps::ImportMode::kAdd}) {
      ZXMLItem database;
      LoadDatabase(database);
      try {
        ZPresetFolderOps::ImportIntoFolder(*database.FirstSubItem()->NextSibling(), imported, mode);
      } catch (const ZException&) {
      }
    }
  } catch (const ZException&) {
  }
  std::remove(path.c_str());
  return 0;
}
