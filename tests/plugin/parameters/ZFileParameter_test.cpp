#include "plugin/parameters/ZFileParameter.h"

#include <gtest/gtest.h>

#include <string>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/core/ZTempFolder.h"
#include "tests/values/ZStoreContexts.h"

namespace {

// A folder-list file parameter over a temporary folder of three files, starting at "b".
class FileListFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"c.alg", "a.alg", "b.alg"}) folder.Put(name, "x");
    ZFileParameter::Setup(parameter, nullptr, ZString("File"), ZString("File"), ZString(),
                          ZString("b.alg"), 2, nullptr);
    parameter.BaseFolder = folder.Path();
  }

  ZTempFolder folder;
  ZFileParameter parameter;
};

TEST_F(FileListFixture, APositionPicksTheEntryOfItsStepInTheSortedList) {
  EXPECT_EQ(parameter.GetKind(), 6);
  EXPECT_EQ(parameter.GetFlagsA() & 0x04, 0) << "the folder list is a host parameter";
  EXPECT_DOUBLE_EQ(parameter.GetNormalized(), 0.5);
  EXPECT_EQ(parameter.GetStepCount(), 2);
  struct Case {
    double position;
    const char* path;
    const char* text;
  };
  for (const Case& c : {Case{0.0, "a.alg", "a"}, Case{0.24, "a.alg", "a"}, Case{0.26, "b.alg", "b"},
                        Case{1.0, "c.alg", "c"}, Case{7.0, "c.alg", "c"}}) {
    parameter.SetNormalized(c.position);
    EXPECT_EQ(parameter.GetPath().ToUtf8(), c.path) << c.position;
    EXPECT_EQ(parameter.GetValueText().ToUtf8(), c.text) << c.position;
    EXPECT_EQ(parameter.NormalizedToText(c.position).ToUtf8(), c.text) << c.position;
  }
  // A path whose file is not in the list starts the list at its first entry.
  parameter.SetPath(ZString("missing.alg"));
  parameter.RefreshFileList();
  EXPECT_EQ(parameter.GetCurrentIndex(), 0);
}

TEST_F(FileListFixture, AnEmptyMissingOrNonFolderBaseIsAnEmptyList) {
  ZTempFolder empty;
  empty.MakeFolder("empty");
  empty.Put("plain", "not a folder");
  for (const std::string& base :
       {empty.Native("empty"), empty.Native("absent"), empty.Native("plain")}) {
    ZFileParameter list;
    ZFileParameter::Setup(list, nullptr, ZString("File"), ZString("File"), ZString(),
                          ZString("a.alg"), 2, nullptr);
    list.BaseFolder = ZString::FromUtf8(base);
    EXPECT_EQ(list.NormalizedToText(0.5).ToUtf8(), "Undefined") << base;
    EXPECT_FALSE(list.SetNormalized(1.0)) << base;
    EXPECT_EQ(list.GetPath().ToUtf8(), "a.alg");
    EXPECT_EQ(list.GetNormalized(), 0.0);
    EXPECT_EQ(list.GetFileCount(), 0);
  }
}

TEST_F(FileListFixture, TheStateKeepsThePathAndADocumentCannotLeaveTheBaseFolder) {
  const auto roundTrip = [this](const char* path, bool custom) {
    parameter.SetPath(ZString::FromCString(path));
    parameter.CustomPath = custom;
    ZXMLItem stored(ZString("Plugin"));
    parameter.Serialize(Storing(stored), true);
    parameter.SetPath(ZString("a.alg"));
    parameter.CustomPath = !custom;
    parameter.Serialize(Loading(stored), true);
    return stored.HasAttribute(ZXMLKey("#FileCustomPath"));
  };
  EXPECT_FALSE(roundTrip("c.alg", false));
  EXPECT_EQ(parameter.GetPath().ToUtf8(), "c.alg");
  EXPECT_FALSE(parameter.CustomPath);
  // What a hostile document can name: paths above the folder, a custom path.
  for (const char* path : {"../../etc/passwd", "sub/../../x.alg", ".."}) {
    roundTrip(path, false);
    EXPECT_EQ(parameter.GetPath().ToUtf8(), "") << path;
  }
  EXPECT_TRUE(roundTrip("/etc", true));
  EXPECT_EQ(parameter.GetPath().ToUtf8(), "");
  EXPECT_FALSE(parameter.CustomPath);
  EXPECT_TRUE(parameter.IsInsideBaseFolder());
}

}  // namespace
