#include "plugin/parameters/ZFileParameter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/ZPath.h"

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
    parameter.RefreshFileList();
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
    // The text reads back to the position of its step, whatever its case.
    double read = -1.0;
    ASSERT_TRUE(parameter.ReadNormalizedText(ZString::FromUtf8(c.text), read)) << c.text;
    EXPECT_EQ(parameter.NormalizedToText(read).ToUtf8(), c.text);
  }
  double read = -1.0;
  EXPECT_TRUE(parameter.ReadNormalizedText(ZString("C"), read));
  EXPECT_EQ(read, 1.0);
  EXPECT_FALSE(parameter.ReadNormalizedText(ZString("d"), read));
  EXPECT_FALSE(parameter.ReadNormalizedText(ZString("Undefined"), read));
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
    list.RefreshFileList();
    EXPECT_EQ(list.NormalizedToText(0.5).ToUtf8(), "Undefined") << base;
    EXPECT_EQ(list.GetValueText().ToUtf8(), "Undefined") << base;
    double read = -1.0;
    EXPECT_TRUE(list.ReadNormalizedText(ZString("Undefined"), read)) << base;
    EXPECT_EQ(read, 0.0);
    EXPECT_FALSE(list.ReadNormalizedText(ZString("a"), read)) << base;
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

// The list lock, open to the test.
class BusyFileParameter : public ZFileParameter {
 public:
  using ZFileParameter::ListLock;
};

TEST(FileParameter, OnlyTheFolderListIsAHostParameter) {
  for (int32_t form : {0, 1, 2, 5}) {
    ZFileParameter parameter;
    ZFileParameter::Setup(parameter, nullptr, ZString("File"), ZString("File"), ZString(),
                          ZString("x"), form, nullptr);
    EXPECT_EQ((parameter.GetFlagsA() & 0x04) == 0, form == 2) << form;
    EXPECT_EQ(parameter.Form, form == 1 ? 1 : form == 2 ? 2 : 0) << form;
    if (form != 2) {
      EXPECT_FALSE(parameter.SetNormalized(1.0)) << form;
    }
  }
}

TEST(FileParameter, OneFileIsEveryPositionAndNamesCompareExactly) {
  ZTempFolder folder;
  folder.Put("only.alg", "x");
  ZFileParameter one;
  ZFileParameter::Setup(one, nullptr, ZString("File"), ZString("File"), ZString(),
                        folder.Path("only.alg"), 2, nullptr);
  EXPECT_EQ(one.GetNormalized(), 0.0);
  for (double position : {0.0, 0.5, 1.0}) {
    one.SetNormalized(position);
    EXPECT_EQ(one.GetPath(), folder.Path("only.alg")) << position;
    EXPECT_EQ(one.GetCurrentIndex(), 0);
  }
  // Two files that differ in case only are two files.
  folder.Put("B.alg", "x");
  folder.Put("b.alg", "x");
  ZFileParameter twins;
  ZFileParameter::Setup(twins, nullptr, ZString("File"), ZString("File"), ZString(),
                        folder.Path("b.alg"), 2, nullptr);
  ASSERT_EQ(twins.GetFileCount(), 3);
  EXPECT_EQ(twins.GetFileName(twins.GetCurrentIndex()).ToUtf8(), "b.alg");
  twins.SetPath(folder.Path("B.alg"));
  twins.RefreshFileList();
  EXPECT_EQ(twins.GetFileName(twins.GetCurrentIndex()).ToUtf8(), "B.alg");
}

TEST_F(FileListFixture, AutomationPicksFromTheCachedListAndABusyListWaitsForTheTick) {
  BusyFileParameter busy;
  ZFileParameter::Setup(busy, nullptr, ZString("File"), ZString("File"), ZString(),
                        folder.Path("a.alg"), 2, nullptr);
  // A file that appears later is not listed by automation.
  folder.Put("d.alg", "x");
  EXPECT_TRUE(busy.SetNormalized(1.0));
  EXPECT_EQ(busy.GetPath(), folder.Path("c.alg"));
  {
    // Another thread holds the lock (it is re-entrant for this one).
    std::promise<void> locked, release;
    std::thread holder([&] {
      const ZLockGuard held(busy.ListLock(), true, true);
      locked.set_value();
      release.get_future().wait();
    });
    locked.get_future().wait();
    EXPECT_FALSE(busy.SetNormalized(0.0));
    release.set_value();
    holder.join();
  }
  EXPECT_EQ(busy.GetPath(), folder.Path("c.alg"));
  EXPECT_DOUBLE_EQ(busy.GetNormalized(), 1.0);
  busy.ApplyPendingPosition();
  EXPECT_EQ(busy.GetPath(), folder.Path("a.alg"));
  // Nothing pending: the tick changes nothing.
  busy.ApplyPendingPosition();
  EXPECT_EQ(busy.GetPath(), folder.Path("a.alg"));
}

TEST(FileParameter, AnyNameIsListedChosenAndReturnedUnchanged) {
  ZTempFolder folder;
  const std::vector<std::string> names = {"a<b>&c.alg", "line\nbreak.alg", std::string(255, 'n'),
                                          "bad\xff\xfe.alg"};
  for (const std::string& name : names) folder.Put(name, "x");
  ZFileParameter parameter;
  ZFileParameter::Setup(parameter, nullptr, ZString("File"), ZString("File"), ZString(),
                        folder.Path("none"), 2, nullptr);
  ASSERT_EQ(parameter.GetFileCount(), static_cast<int32_t>(names.size()));
  std::vector<std::string> chosen;
  // From the last entry down, so that every step changes the file (the first is current).
  for (int32_t i = parameter.GetFileCount() - 1; i >= 0; --i) {
    parameter.SetNormalized(static_cast<double>(i) / (parameter.GetFileCount() - 1));
    const std::string full = detail::SystemPath(parameter.GetFullPath());
    EXPECT_TRUE(FileExists(parameter.GetFullPath())) << full;
    chosen.push_back(full.substr(folder.Root().size() + 1));
  }
  std::sort(chosen.begin(), chosen.end());
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(chosen, expected);
}

}  // namespace
