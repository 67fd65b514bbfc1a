#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZMemoryStream.h"
#include "io/ZLargeResourceLibrary.h"
#include "io/ZMD5Stream.h"
#include "plugin/presets/ZPresetBackup.h"
#include "tests/core/ZTempFolder.h"
#include "tests/plugin/presets/ZPresetFixtures.h"

using namespace presets_test;

namespace {

std::string Inflate(const std::string& bytes, size_t size) {
  std::string out(size, '\0');
  uLongf length = static_cast<uLongf>(size);
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                       reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size())),
            Z_OK);
  out.resize(length);
  return out;
}

uint64_t LoadLE(const std::string& bytes, size_t at, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Reads the archive without the library: trailer, twice-compressed index, every data block.
std::map<std::string, std::string> ReadArchive(const std::string& archive) {
  std::map<std::string, std::string> files;
  const size_t end = archive.size() - 28;
  const uint64_t indexSize = LoadLE(archive, end + 16, 8);
  EXPECT_EQ(LoadLE(archive, end + 24, 4), 3u);
  const std::string index = Inflate(archive.substr(end - indexSize, indexSize), 1 << 21);
  ZMD5Stream md5;
  md5.Write(index.data(), static_cast<int64_t>(index.size()));
  md5.Finish();
  uint8_t digest[16];
  md5.GetDigest(digest);
  EXPECT_EQ(std::memcmp(digest, archive.data() + end, 16), 0);

  ZMemoryStream stream;
  stream.Write(index.data(), static_cast<int64_t>(index.size()));
  stream.Seek(0, 0);
  ZXMLItem root;
  root.LoadFromStream(stream);
  EXPECT_EQ(root.GetName().ToUtf8(), "PresetBackup");
  for (const ZXMLItem* file = root.FirstSubItem(); file != nullptr; file = file->NextSibling()) {
    const size_t start = std::stoull(Attr(*file, "filestart"));
    const size_t size = std::stoull(Attr(*file, "filesize"));
    files[Attr(*file, "path")] = Inflate(archive.substr(start, end - indexSize - start), size);
  }
  return files;
}

class PresetBackup : public ::testing::Test {
 protected:
  ZString User() const { return user.Path(); }
  ZString Archive() const { return out.Path("all.presetbackup"); }
  void BackUp(uint32_t options = ZPresetBackup::kOptions) {
    ZStringArray files;
    ZPresetBackup::Backup(User(), Archive(), files, options);
  }
  ZPresetBackup::RestoreResult Restore() { return ZPresetBackup::Restore(User(), Archive()); }
  // An archive whose entries carry the given paths, made from the files under out's "src".
  void MakeArchive(const std::map<std::string, std::string>& entries) {
    ZXMLItem index(ZString("PresetBackup"));
    for (const auto& [path, content] : entries) {
      out.Put("src/" + std::to_string(index.SubItemCount()), content);
      ZXMLItem* file = index.AddSubItem(ZString("file"));
      file->SetAttribute(ZXMLKey("path"), ZVariant(ZString::FromUtf8(path)));
      file->SetAttribute(ZXMLKey("srcpath"), ZVariant(ZString::FromUtf8(std::to_string(index.SubItemCount() - 1))));
    }
    ZFileStream file(Archive(), ZFileStream::kReadWrite | ZFileStream::kCreate);
    ZLargeResourceFileProvider provider;
    ZLargeResourceLibrary::Write(out.Path("src"), index, file, provider, ZPresetBackup::kOptions);
  }

  ZTempFolder user;
  ZTempFolder out;
};

TEST_F(PresetBackup, BacksUpPresetFilesOnlyAndAnIndependentReaderGetsThemBack) {
  const std::string big(100000, 'q');
  user.Put("a.presets", "<apresets><preset name=\"x\"/></apresets>");
  user.Put("Sub/b.PRESETS", big);
  user.Put("c.preset", "no");
  user.Put("d.presets.bak", "no");
  user.Put("PRESETBACKUP/a.presets", "old safety copy");
  ZStringArray files;
  ZPresetBackup::Backup(User(), Archive(), files, ZPresetBackup::kOptions);
  EXPECT_EQ(ZPresetBackup::BackupMessage(files).ToUtf8(),
            "Backup has been successful, processed 2 preset files:\n\na.presets, Sub/b.PRESETS");
  const auto read = ReadArchive(out.Get("all.presetbackup"));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.at("a.presets"), user.Get("a.presets"));
  EXPECT_EQ(read.at("Sub/b.PRESETS"), big);
}

TEST_F(PresetBackup, AnEmptyFolderGivesAnEmptyIndex) {
  ZStringArray files;
  ZPresetBackup::Backup(User(), Archive(), files, ZPresetBackup::kOptions);
  EXPECT_TRUE(ReadArchive(out.Get("all.presetbackup")).empty());
  EXPECT_EQ(ZPresetBackup::BackupMessage(files).ToUtf8(),
            "Backup has been successful, processed 0 preset files:\n\n");
}

TEST_F(PresetBackup, SerialAndPooledArchivesRestoreTheSameFiles) {
  for (int i = 0; i < 70; ++i) user.Put("f" + std::to_string(i) + ".presets", std::string(3000 + i, char('a' + i % 26)));
  std::map<std::string, std::string> restored[2];
  const uint32_t options[2] = {ZPresetBackup::kOptions | ZLargeResourceLibrary::kSequential,
                               ZPresetBackup::kOptions};
  for (int run = 0; run < 2; ++run) {
    BackUp(options[run]);
    ZTempFolder target;
    const auto result = ZPresetBackup::Restore(target.Path(), Archive());
    EXPECT_EQ(result.written, 70);
    for (int i = 0; i < 70; ++i) {
      const std::string name = "f" + std::to_string(i) + ".presets";
      restored[run][name] = target.Get(name);
    }
  }
  EXPECT_EQ(restored[0], restored[1]);
  EXPECT_EQ(restored[1]["f3.presets"], std::string(3003, 'd'));
}

TEST_F(PresetBackup, RestoreWritesNewFilesMergesExistingOnesAndPassesUnsafePathsOver) {
  MakeArchive({{"Sub/ZADSRpresets.xml", "<ZADSRpresets><preset name=\"p\"/></ZADSRpresets>"},
               {"presets.xml", "<x/>"},
               {"new.presets", "<newpresets/>"},
               {"old.presets", "<oldpresets><preset name=\"B\"><s v=\"2\"/></preset></oldpresets>"},
               {"../escape.presets", "x"},
               {"/abs.presets", "x"},
               {"c:evil.presets", "x"},
               {"PRESETBACKUP/old.presets", "x"}});
  user.Put("old.presets", "<oldpresets><preset name=\"A\"><s v=\"1\"/></preset></oldpresets>");
  const std::string before = user.Get("old.presets");

  const auto result = Restore();
  EXPECT_EQ(ZPresetBackup::RestoreMessage(result).ToUtf8(),
            "Restore has been successful, processed 4 preset files:\n\n"
            "Sub/ZADSR.presets, new.presets, old.presets, presets.xml");
  EXPECT_TRUE(user.Exists("Sub/ZADSR.presets"));
  EXPECT_EQ(user.Get("new.presets"), "<newpresets/>");
  EXPECT_FALSE(user.Exists("PRESETBACKUP/new.presets"));
  EXPECT_EQ(user.Get("PRESETBACKUP/old.presets"), before);
  const std::string merged = user.Get("old.presets");
  EXPECT_NE(merged.find("name=\"A\""), std::string::npos);
  EXPECT_NE(merged.find("name=\"B\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(user.Root() + "/../escape.presets"));
  EXPECT_FALSE(user.Exists("abs.presets"));

  // A second restore copies the file as the first left it, over the first copy, without nesting.
  Restore();
  EXPECT_EQ(user.Get("PRESETBACKUP/old.presets"), merged);
  EXPECT_FALSE(user.Exists("PRESETBACKUP/PRESETBACKUP"));
}

TEST_F(PresetBackup, AnUnchangedMergeStillMakesTheSafetyCopy) {
  const std::string same = "<oldpresets><preset name=\"A\"><s v=\"1\"/></preset></oldpresets>";
  MakeArchive({{"old.presets", "<oldpresets/>"}});
  user.Put("old.presets", same);
  const auto result = Restore();
  EXPECT_EQ(result.written, 0);
  EXPECT_EQ(user.Get("old.presets"), same);
  EXPECT_EQ(user.Get("PRESETBACKUP/old.presets"), same);
}

TEST_F(PresetBackup, AFailedMergeKeepsTheExistingFileAndTheBackupsCopyBesideIt) {
  const std::string backup = "<npresets><preset name=\"B\"><s/></preset></npresets>";
  MakeArchive({{"n.presets", backup}});
  const std::string nameless = "<npresets><preset name=\"A\"><s/></preset><preset><s/></preset></npresets>";
  user.Put("n.presets", nameless);
  const auto result = Restore();
  EXPECT_EQ(user.Get("n.presets"), nameless);
  EXPECT_EQ(user.Get("n.presets.restored"), backup);
  EXPECT_EQ(result.written, 0);
  EXPECT_EQ(ZPresetBackup::RestoreMessage(result).ToUtf8(),
            "There have been errors:\n\nn.presets: Cannot merge presets without names. The backup's copy "
            "is kept as \"n.presets.restored\".\n\nProcessed 0 preset files:\n\nn.presets");
}

TEST_F(PresetBackup, AnExistingFileThatIsNoDocumentStopsTheRestore) {
  MakeArchive({{"a.presets", "<apresets/>"}, {"b.presets", "<bpresets/>"}});
  user.Put("a.presets", "not a document");
  EXPECT_THROW(Restore(), ZException);
  EXPECT_EQ(user.Get("a.presets"), "not a document");
  EXPECT_FALSE(user.Exists("b.presets"));
}

TEST_F(PresetBackup, NothingIsWrittenThroughASymbolicLink) {
  ZTempFolder outside;
  std::filesystem::create_directory_symlink(outside.Root(), user.Native("Sub"));
  std::filesystem::create_symlink(outside.Native("t.presets"), user.Native("t.presets"));
  MakeArchive({{"Sub/x.presets", "x"}, {"t.presets", "t"}});
  const auto result = Restore();
  EXPECT_EQ(result.written, 0);
  EXPECT_FALSE(outside.Exists("x.presets"));
  EXPECT_FALSE(outside.Exists("t.presets"));
  EXPECT_NE(result.errors.ToUtf8().find("symbolic link"), std::string::npos);
}

TEST_F(PresetBackup, ASafetyFolderThatIsALinkTakesNoCopyOutside) {
  ZTempFolder outside;
  std::filesystem::create_directory_symlink(outside.Root(), user.Native("PRESETBACKUP"));
  user.Put("exists.presets", "<existspresets><preset name=\"A\"><s/></preset></existspresets>");
  const std::string before = user.Get("exists.presets");
  MakeArchive({{"exists.presets", "<existspresets><preset name=\"B\"><s/></preset></existspresets>"}});
  const auto result = Restore();
  EXPECT_EQ(result.written, 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.Root()), {}), 0);
  EXPECT_EQ(user.Get("exists.presets"), before);
  EXPECT_NE(ZPresetBackup::RestoreMessage(result).ToUtf8().find(
                "exists.presets: the path leads through a symbolic link."),
            std::string::npos);
}

TEST_F(PresetBackup, ADamagedArchiveWritesNothing) {
  struct Case {
    const char* name;
    void (*damage)(std::string& archive);
    const char* message;
  };
  const Case cases[] = {
      {"digest", [](std::string& a) { a[a.size() - 28] ^= 1; }, "Resource library file is corrupt."},
      {"index size",
       [](std::string& a) { a[a.size() - 12 + 2] = 0x40; },
       "Invalid large resource library format (incorrect definition size "},
      {"block", [](std::string& a) { a[a.find("\x78\xda", 0) + 4] ^= 0x55; }, ""},
  };
  for (const Case& c : cases) {
    MakeArchive({{"a.presets", "<a/>"}, {"b.presets", std::string(5000, 'b')}});
    std::string archive = out.Get("all.presetbackup");
    c.damage(archive);
    out.Put("all.presetbackup", archive);
    try {
      Restore();
      ADD_FAILURE() << c.name;
    } catch (const ZException& e) {
      EXPECT_NE(e.GetMessage().ToUtf8().find(c.message), std::string::npos) << c.name << ": " << e.GetMessage().ToUtf8();
    }
    EXPECT_FALSE(user.Exists("a.presets")) << c.name;
    EXPECT_FALSE(user.Exists("b.presets")) << c.name;
  }
}

TEST_F(PresetBackup, AnOversizedEntryIsCorrupt) {
  ZXMLItem index(ZString("PresetBackup"));
  ZXMLItem* file = index.AddSubItem(ZString("file"));
  file->SetAttribute(ZXMLKey("path"), ZVariant(ZString("a.presets")));
  file->SetAttribute(ZXMLKey("filestart"), ZVariant(int64_t{0}));
  file->SetAttribute(ZXMLKey("filesize"), ZVariant(ZPresetBackup::kMaxFileSize + 1));
  {
    ZFileStream archive(Archive(), ZFileStream::kReadWrite | ZFileStream::kCreate);
    std::string block(64, '\0');
    uLongf length = 64;
    const std::string zeros(1000, '\0');
    compress2(reinterpret_cast<Bytef*>(block.data()), &length, reinterpret_cast<const Bytef*>(zeros.data()),
              zeros.size(), 9);
    archive.Write(block.data(), static_cast<int64_t>(length));
    ZLargeResourceLibrary::WriteDefinition(index, archive, ZPresetBackup::kOptions);
  }
  try {
    Restore();
    ADD_FAILURE();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Resource library file is corrupt.");
  }
  EXPECT_FALSE(user.Exists("a.presets"));
}

}  // namespace
