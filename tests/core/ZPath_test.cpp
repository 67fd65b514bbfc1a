#include "core/ZPath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/core/ZCaught.h"
#include "tests/core/ZTempFolder.h"

namespace {

struct PathCase {
  const char* a;
  const char* b;
  const char* expected;
};

TEST(ZPath, CombinePathJoinsAndFoldsParentReferences) {
  const PathCase cases[] = {
      {"", "a", "a"},
      {"/", "a", "/a"},
      {"a", "/", "a"},
      {"a", "", "a"},
      {"/a/b", "/c", "/a/b/c"},
      {"/a/b/", "c", "/a/b/c"},
      {"/a/b", "../x", "/a/x"},
      {"/a/b", "../../c", "/c"},
      {"..", "../x", "../../x"},
      {"a/..", "../x", "a/../../x"},
      {"a", "../x", "x"},
      {"/a/b", "..x", "/a/b/..x"},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(CombinePath(ZString::FromCString(c.a), ZString::FromCString(c.b)),
              ZString::FromCString(c.expected))
        << c.a << " + " << c.b;
}

TEST(ZPath, CheckedJoinAcceptsOnlyPlainNames) {
  EXPECT_EQ(CombinePathChecked("/a", "b.txt"), ZString("/a/b.txt"));
  EXPECT_EQ(CombinePathChecked("/a", "..b"), ZString("/a/..b"));
  for (const char* name : {"", ".", "..", "../x", "x/..", "b/c", "/etc", "a\\b"}) {
    const ZException e = Caught([&] { CombinePathChecked("/a", ZString::FromCString(name)); });
    EXPECT_EQ(e.GetCode(), ZException::kArgumentOutOfRange) << name;
    EXPECT_EQ(e.GetMessage().ToUtf8(), std::string("Invalid file name \"") + name + "\".");
  }
  const char16_t withZero[] = {u'a', 0, u'b'};
  EXPECT_THROW(CombinePathChecked("/a", ZString(withZero, 3)), ZException);
}

TEST(ZPath, MakeAbsolutePathNormalises) {
  const PathCase cases[] = {
      {"", nullptr, ""},
      {"/", nullptr, "/"},
      {"/Data/", nullptr, "/Data"},
      {"/Data\\x", nullptr, "/Data/x"},
      {"/a//", nullptr, "/a/"},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(MakeAbsolutePath(ZString::FromCString(c.a)), ZString::FromCString(c.expected)) << c.a;

  ZTempFolder temp;
  char* old = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(temp.Root().c_str()), 0);
  const std::string cwd = ZString::FromUtf8(std::filesystem::current_path().string()).ToUtf8();
  EXPECT_EQ(MakeAbsolutePath("sub\\x").ToUtf8(), cwd + "/sub/x");
  EXPECT_EQ(MakeAbsolutePath("x/").ToUtf8(), cwd + "/x");
  EXPECT_EQ(::chdir(old), 0);
  ::free(old);
}

TEST(ZPath, SplitsIntoFolderNameTitleAndExtension) {
  EXPECT_EQ(ExtractDirectory("name"), ZString());
  EXPECT_EQ(ExtractDirectory("/a/b.txt"), ZString("/a"));
  EXPECT_EQ(ExtractDirectory("/a"), ZString("/"));
  EXPECT_EQ(ExtractDirectory("a\\b/c"), ZString("a"));
  EXPECT_EQ(detail::PathFileName("/a/b.txt"), ZString("b.txt"));
  EXPECT_EQ(detail::PathFileName("a\\b/c"), ZString("b/c"));
  EXPECT_EQ(detail::PathFileName("plain"), ZString("plain"));
  EXPECT_EQ(GetFileTitle("a/b.c.d"), ZString("b.c"));
  EXPECT_EQ(GetFileTitle("a/.dirsettings"), ZString());
  EXPECT_EQ(GetFileTitle("a/b"), ZString("b"));
  EXPECT_EQ(detail::PathExtension("a.b/c"), ZString());
  EXPECT_EQ(detail::PathExtension("a/b.tar.gz"), ZString("gz"));
}

TEST(ZPath, ChangeFileExtensionReplacesOnlyTheNamesExtension) {
  const PathCase cases[] = {
      {"/x/name.so", "zrf", "/x/name.zrf"},
      {"/x.d/name", "zrf", "/x.d/name.zrf"},
      {"", "zrf", ".zrf"},
      {"a/b.", "x", "a/b.x"},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(ChangeFileExtension(ZString::FromCString(c.a), ZString::FromCString(c.b)),
              ZString::FromCString(c.expected))
        << c.a;
}

TEST(ZPath, ExistenceTests) {
  ZTempFolder temp;
  temp.Put("file.txt", "x");
  temp.MakeFolder("folder");
  const ZString file = temp.Path("file.txt");
  const ZString folder = temp.Path("folder");
  const ZString missing = temp.Path("missing");

  EXPECT_TRUE(FileExists(""));
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(folder));
  EXPECT_FALSE(FileExists(missing));

  EXPECT_TRUE(DirectoryExists(""));
  EXPECT_TRUE(DirectoryExists(folder));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_FALSE(DirectoryExists(missing));

  EXPECT_FALSE(FileIsRegular(""));
  EXPECT_TRUE(FileIsRegular(file));
  EXPECT_FALSE(FileIsRegular(folder));
  EXPECT_FALSE(FileIsRegular(missing));

  EXPECT_TRUE(DirectoryAccessible(""));
  EXPECT_TRUE(DirectoryAccessible(folder));
  EXPECT_FALSE(DirectoryAccessible(missing));
}

TEST(ZPath, CreatePathMakesTheWholeChain) {
  ZTempFolder temp;
  const ZString deep = temp.Path("a/b/c");
  CreatePath(deep);
  EXPECT_TRUE(DirectoryExists(deep));
  CreatePath(deep);  // an existing folder is fine
  CreatePath("");
}

TEST(ZPath, CreatePathBelowAFileFailsWithTheSystemsText) {
  ZTempFolder temp;
  temp.Put("file", "x");
  const ZException e = Caught([&] { CreatePath(temp.Path("file/sub")); });
  EXPECT_EQ(e.GetCode(), 0);
  EXPECT_EQ(e.GetMessage().ToUtf8(),
            "Could not create path \"" + temp.Native("file") + "\". File exists");
}

TEST(ZPathTest, SystemNamesThatAreNotUtf8SurviveTheRoundTrip) {
  const std::string cases[] = {
      "plain", "Émile \xf0\x9f\x8e\xb5",          // well formed, with a pair
      "bad\xff", "\xc3(", "\xe2\x82", "\xed\xa0\x80",  // stray, short, cut, a surrogate
      "\xc0\xaf", "\xf4\x90\x80\x80",              // overlong, above U+10FFFF
  };
  for (const std::string& name : cases) {
    const ZString text = detail::FromSystemPath(name);
    EXPECT_EQ(detail::SystemPath(text), name) << name;
  }
  EXPECT_EQ(detail::FromSystemPath("\xc3\xa9").ToUtf8(), "\xc3\xa9");
  EXPECT_EQ(detail::FromSystemPath("bad\xff")[3], char16_t{0xDCFF});
}

}  // namespace
