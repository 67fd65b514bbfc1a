#include "io/ZFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "core/ZPath.h"
#include "core/ZFileStream.h"
#include "io/ZFileTypeList.h"
#include "tests/core/ZCaught.h"
#include "tests/core/ZInjectedFileError.h"
#include "tests/core/ZTempFolder.h"

namespace {

std::string Message(const std::function<void()>& call) {
  return Caught(call).GetMessage().ToUtf8();
}

std::vector<std::string> Items(const ZStringArray& array) {
  std::vector<std::string> items;
  for (const ZString& item : array) items.push_back(item.ToUtf8());
  return items;
}

TEST(ZFile, PathTextParts) {
  EXPECT_EQ(ZFile::GetFileName("/a/b.txt"), ZString("b.txt"));
  EXPECT_EQ(ZFile::GetExtension("a.b/c"), ZString());
  EXPECT_EQ(ZFile::GetExtension("/a/b.TXT"), ZString("TXT"));
}

TEST(ZFile, SizeOfFilesOnly) {
  ZTempFolder temp;
  temp.Put("empty", "");
  temp.Put("data", std::string(70000, 'x'));
  EXPECT_EQ(ZFile::GetFileSize(temp.Path("empty")), 0);
  EXPECT_EQ(ZFile::GetFileSize(temp.Path("data")), 70000);
  EXPECT_EQ(ZFile::GetFileSize(temp.Path("missing")), -1);
  EXPECT_EQ(ZFile::GetFileSize(temp.Path()), -1);
}

TEST(ZFile, FileTimesAreUniversalTimeWithoutFraction) {
  ZTempFolder temp;
  temp.Put("f", "x");
  // 2024-03-05 23:59:59.999 UTC as the last write.
  const struct timespec times[2] = {{1709683199, 999000000}, {1709683199, 999000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, temp.Native("f").c_str(), times, 0), 0);
  ZDateTime write, access, creation;
  ZFile::GetFileTimes(temp.Path("f"), &creation, &write, &access);
  EXPECT_EQ(write.ToText(), ZString("2024-03-05 23:59:59"));
  EXPECT_EQ(write.microseconds, 0);
  EXPECT_EQ(access.ToText(), ZString("2024-03-05 23:59:59"));
  // Created (or changed) just now.
  EXPECT_GE(creation.date.year, 2024);
  ZFile::GetFileTimes(temp.Path("f"), nullptr, nullptr, nullptr);
  EXPECT_EQ(
      Message([&] { ZFile::GetFileTimes(temp.Path("no"), nullptr, nullptr, nullptr); }),
      "Cannot retrieve file time of  \"" + temp.Native("no") + "\". No such file or directory");
}

TEST(ZFile, DeleteCreateRenameRemove) {
  ZTempFolder temp;
  temp.Put("readonly", "x");
  ::chmod(temp.Native("readonly").c_str(), 0444);
  ZFile::DeleteFile(temp.Path("readonly"));
  EXPECT_FALSE(temp.Exists("readonly"));
  EXPECT_EQ(Message([&] { ZFile::DeleteFile(temp.Path("readonly")); }),
            "Could not delete file \"" + temp.Native("readonly") + "\". No such file or directory");

  ZFile::CreateDirectory(temp.Path("dir"));
  ZFile::CreateDirectory(temp.Path("dir"));
  EXPECT_TRUE(DirectoryExists(temp.Path("dir")));
  EXPECT_EQ(Message([&] { ZFile::CreateDirectory(temp.Path("no/dir")); }),
            "Could not create path \"" + temp.Native("no/dir") + "\". No such file or directory");

  temp.Put("a", "A");
  temp.Put("b", "B");
  ZFile::RenameFile(temp.Path("a"), temp.Path("a"));
  EXPECT_EQ(Message([&] { ZFile::RenameFile(temp.Path("a"), temp.Path("b")); }),
            "Could not rename file \"" + temp.Native("a") + "\" to \"" + temp.Native("b") +
                "\". File exists");
  EXPECT_EQ(temp.Get("b"), "B");
  ZFile::RenameFile(temp.Path("a"), temp.Path("A"));  // a change of case alone
  EXPECT_EQ(temp.Get("A"), "A");

  temp.Put("dir/x", "");
  EXPECT_EQ(Message([&] { ZFile::RemoveDirectory(temp.Path("dir")); }),
            "Could not remove directory \"" + temp.Native("dir") + "\". Directory not empty");
  ZFile::DeleteFile(temp.Path("dir/x"));
  ZFile::RemoveDirectory(temp.Path("dir"));
  EXPECT_FALSE(temp.Exists("dir"));
}

TEST(ZFile, CopyFileCopiesEveryBlockAndReplacesOnlyWhenDone) {
  ZTempFolder temp;
  for (const size_t size : {size_t{0}, size_t{65536}, size_t{65537}, size_t{200000}}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    temp.Put("source", bytes);
    temp.Put("destination", "old contents");
    ZFile::CopyFile(temp.Path("source"), temp.Path("destination"));
    EXPECT_EQ(temp.Get("destination"), bytes) << size;
  }
  // A failed copy keeps the old destination and leaves no partial file.
  const ZException e =
      Caught([&] { ZFile::CopyFile(temp.Path("missing"), temp.Path("destination")); });
  EXPECT_EQ(e.GetCode(), ZException::kCannotOpen);
  EXPECT_EQ(temp.Get("destination").size(), 200000u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(temp.Root()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names.size(), 2u);
}

TEST(ZFile, ReplaceFileWritesAFreshPrivateFileAndRenamesItOnlyWhenDone) {
  ZTempFolder temp;
  temp.Put("target", "old contents");
  ZString firstName;
  ZFile::ReplaceFile(temp.Path("target"), [&](ZStream& out) {
    // Each write gets a file of its own beside the target, made by no one else.
    firstName = static_cast<ZFileStream&>(out).GetName();
    ZFileStream second(temp.Path("target"), ZFileStream::kReadWrite | ZFileStream::kCreateUnique);
    EXPECT_NE(second.GetName(), firstName);
    EXPECT_EQ(ZFile::GetFileName(firstName).Mid(0, 9), ZString(".partial-"));
    ZFile::DeleteFile(second.GetName());
    out.Write("new", 3);
  });
  EXPECT_EQ(temp.Get("target"), "new");
  EXPECT_FALSE(std::filesystem::exists(firstName.ToUtf8()));

  // A write that fails keeps the old file and leaves nothing else behind.
  EXPECT_THROW(ZFile::ReplaceFile(temp.Path("target"),
                                  [](ZStream& out) {
                                    out.Write("partial", 7);
                                    throw ZException(ZString(), ZString("disk full"), 0);
                                  }),
               ZException);
  EXPECT_EQ(temp.Get("target"), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Root()), {}), 1);
}

TEST(ZFile, AReplaceTheDiskRefusesKeepsTheOldFileByteForByte) {
  ZTempFolder temp;
  const std::string old = std::string("old\0contents", 12);
  temp.Put("target", old);
  for (const platform::FileStep step :
       {platform::FileStep::kFlush, platform::FileStep::kSync, platform::FileStep::kClose}) {
    const ZInjectedFileError full(step, ENOSPC);
    const ZException e = Caught([&] {
      ZFile::ReplaceFile(temp.Path("target"), [](ZStream& out) { out.Write("new", 3); });
    });
    EXPECT_EQ(e.GetCode(), 256);
    EXPECT_NE(e.GetMessage().ToUtf8().find("No space left on device"), std::string::npos);
    EXPECT_EQ(temp.Get("target"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Root()), {}), 1);
  }
}

TEST(ZFile, AReplaceInAReadOnlyFolderFailsAndKeepsTheOldFile) {
  ZTempFolder temp;
  temp.Put("locked/target", "old");
  ::chmod(temp.Native("locked").c_str(), 0555);
  RunWithFilePermissions([&] {
    const ZException e = Caught([&] {
      ZFile::ReplaceFile(temp.Path("locked/target"), [](ZStream& out) { out.Write("new", 3); });
    });
    EXPECT_EQ(e.GetCode(), ZException::kCannotOpen);
  });
  EXPECT_EQ(temp.Get("locked/target"), "old");
}

// A pipe (or a device) named as the file to replace stays what it is: the replace is refused
// before anything is written, and nothing is left beside it.
TEST(ZFile, AReplaceOfAPipeIsRefusedAndThePipeStays) {
  ZTempFolder temp;
  ASSERT_EQ(::mkfifo(temp.Native("pipe").c_str(), 0600), 0);
  bool wrote = false;
  const ZException e =
      Caught([&] { ZFile::ReplaceFile(temp.Path("pipe"), [&](ZStream&) { wrote = true; }); });
  EXPECT_EQ(e.GetCode(), ZException::kCannotOpen);
  EXPECT_NE(e.GetMessage().ToUtf8().find("is not a regular file"), std::string::npos);
  EXPECT_FALSE(wrote);
  EXPECT_TRUE(std::filesystem::is_fifo(temp.Native("pipe")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Root()), {}), 1);
}

// A small tree: files at two levels, a hidden file, names a dot and one character long.
class ZFileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"p 10.wav", "p 9.wav", "notes.txt", ".x", ".ab", "..b", "sub/c.wav", "sub/deep/d.txt"})
      temp_.Put(name, "x");
    temp_.MakeFolder("empty");
  }
  std::vector<std::string> List(bool folders, bool files, const ZString& base,
                                const ZString& folder, bool recurse,
                                const ZFileTypeList* filter = nullptr) {
    ZStringArray out;
    ZFile::GetFileList(folders, files, base, folder, recurse, out, filter, nullptr);
    return Items(out);
  }
  ZTempFolder temp_;
};

TEST_F(ZFileListTest, ListsBareNamesInNaturalOrderIncludingDotNames) {
  EXPECT_EQ(List(true, true, temp_.Path(), temp_.Path(), false),
            (std::vector<std::string>{"..b", ".ab", ".x", "empty", "notes.txt", "p 9.wav",
                                      "p 10.wav", "sub"}));
}

TEST_F(ZFileListTest, RecursesWithRelativeOrAbsolutePaths) {
  EXPECT_EQ(List(false, true, temp_.Path(), temp_.Path("sub"), true),
            (std::vector<std::string>{"sub/c.wav", "sub/deep/d.txt"}));
  EXPECT_EQ(List(true, true, ZString(), temp_.Path("sub"), true),
            (std::vector<std::string>{temp_.Native("sub/c.wav"), temp_.Native("sub/deep"),
                                      temp_.Native("sub/deep/d.txt")}));
}

TEST_F(ZFileListTest, FiltersFilesAndChecksASingleFile) {
  const ZFileTypeList& audio = ZFileTypeList::GetAudioFiles();
  EXPECT_EQ(List(true, true, temp_.Path(), temp_.Path(), false, &audio),
            (std::vector<std::string>{"empty", "p 9.wav", "p 10.wav", "sub"}));
  EXPECT_EQ(List(false, true, ZString(), temp_.Path("p 9.wav"), false, &audio),
            (std::vector<std::string>{temp_.Native("p 9.wav")}));
  EXPECT_EQ(List(false, true, ZString(), temp_.Path("notes.txt"), false, &audio).size(), 0u);
  EXPECT_EQ(List(false, true, ZString(), temp_.Path("missing"), false).size(), 0u);
}

TEST_F(ZFileListTest, AFolderCallbackCanRefuseFolders) {
  ZStringArray out;
  ZFile::GetFileList(
      false, true, temp_.Path(), temp_.Path(), true, out, nullptr,
      [](const ZString& folder) { return ZFile::GetFileName(folder) != ZString("sub"); });
  for (const ZString& item : out) EXPECT_NE(item.ToUtf8().rfind("sub/", 0), 0u) << item.ToUtf8();
}

TEST_F(ZFileListTest, AnEmptyFolderPathListsDrivesAndPersonalFolders) {
  ZFile::DirectoryIterator iterator(ZString(), true, true, nullptr);
  ZFile::DirectoryEntry entry;
  ASSERT_TRUE(iterator.Next(entry));
  EXPECT_EQ(entry.name, ZString("/"));
  EXPECT_EQ(entry.folder, 1);
  EXPECT_EQ(entry.fullPath, 0);
  int personal = 0;
  while (iterator.Next(entry)) personal += entry.specialFolder;
  EXPECT_EQ(personal, 4);
  ZStringArray drives;
  ZFile::GetDrives(drives);
  ASSERT_GE(drives.Count(), 1);
  EXPECT_EQ(drives[0], ZString("/"));
}

TEST_F(ZFileListTest, AnInaccessibleFolderCannotBeIterated) {
  EXPECT_EQ(
      Message([&] { ZFile::DirectoryIterator it(temp_.Path("missing"), true, true, nullptr); }),
      "Could not access path \"" + temp_.Native("missing") +
          "\" to get file list. No such file or directory");
}

TEST(ZFile, MakeRelativePath) {
  const struct {
    const char* path;
    const char* base;
    const char* expected;
  } cases[] = {
      {"/a/b", "/a", "b"},           {"/a/b/c", "/a/x", "../b/c"}, {"/A", "/a", "../A"},
      {"/a/B/c", "/a/b", "../B/c"},
      {"/x", "/a", "../x"},          {"x/y", "a/b", "x/y"},        {"/a", "", "/a"},
      {"/a/b", "/a/b/c/d", "../.."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZFile::MakeRelativePath(ZString::FromCString(c.path), ZString::FromCString(c.base)),
              ZString::FromCString(c.expected))
        << c.path << " from " << c.base;
}

TEST(ZFile, HiddenEntriesAreDotFiles) {
  EXPECT_FALSE(ZFile::IsHiddenEntry("/", ".git"));
  EXPECT_TRUE(ZFile::IsHiddenEntry("/a", ".git"));
  EXPECT_TRUE(ZFile::IsHiddenEntry("/a", ""));
  EXPECT_FALSE(ZFile::IsHiddenEntry("/a", "git"));
}

TEST_F(ZFileListTest, WalksReportFoldersAfterTheirContents) {
  std::vector<std::string> walk;
  ZFile::ForEachFileRecursive(
      temp_.Path("sub"),
      [&](const ZString& path, intptr_t value, bool folder) {
        EXPECT_EQ(value, 42);
        walk.push_back((folder ? "D " : "F ") + path.ToUtf8().substr(temp_.Root().size() + 1));
      },
      42, false);
  EXPECT_EQ(walk,
            (std::vector<std::string>{"F sub/c.wav", "F sub/deep/d.txt", "D sub/deep", "D sub"}));
  walk.clear();
  ZFile::ForEachFileRecursive(
      temp_.Path("sub"),
      [&](const ZString& path, intptr_t, bool) { walk.push_back(path.ToUtf8()); }, 0, true);
  EXPECT_EQ(walk.size(), 3u);  // the top folder is skipped, the sub-folder is not
}

TEST_F(ZFileListTest, RecursiveDeletionStaysInsideTheTree) {
  // A link inside the tree to a folder outside it: the link goes, the folder's files stay.
  ZTempFolder outside;
  outside.Put("keep.txt", "keep");
  ASSERT_EQ(::symlink(outside.Root().c_str(), temp_.Native("sub/link").c_str()), 0);
  ::chmod(temp_.Native("sub/deep/d.txt").c_str(), 0444);
  ZFile::DeleteFolderRecursive(temp_.Path("sub"));
  EXPECT_FALSE(temp_.Exists("sub"));
  EXPECT_EQ(outside.Get("keep.txt"), "keep");

  ZFile::DeleteFolderRecursive(temp_.Path("notes.txt"));
  EXPECT_FALSE(temp_.Exists("notes.txt"));
  ZFile::DeleteFolderRecursive(ZString());
  EXPECT_EQ(Message([&] { ZFile::DeleteFolderRecursive(temp_.Path("missing")); }),
            "Could not delete file \"" + temp_.Native("missing") + "\". No such file or directory");
}

}  // namespace
