#include "io/ZModuleDataPath.h"

#include <gtest/gtest.h>

#include "core/ZModule.h"
#include "core/ZPath.h"
#include "tests/core/ZCaught.h"
#include "tests/core/ZTempHome.h"

namespace {

std::string UserRoot() { return ZTempHome::Home() + "/.config/Quorvane"; }
std::string GlobalRoot() { return ZTempHome::Home() + "/data/Quorvane"; }

// A module named like the product, for the module forms of the data paths.
class ZModuleDataPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZModuleAddRef("Lowdrift");
    module_ = ZModuleRegistry::FindAndAddRef("Lowdrift");
    module_->SetModuleName("Lowdrift");
  }
  void TearDown() override { ZModuleDecRef(module_); }
  ZModule* module_ = nullptr;
};

TEST_F(ZModuleDataPathTest, UserPathsFallBackToAnExistingGlobalFolder) {
  ZTempFolder::MakeFolderAt(GlobalRoot() + "/Shared");
  EXPECT_EQ(ZModule::GetDataPath_User("Shared", true).ToUtf8(), GlobalRoot() + "/Shared");
  EXPECT_FALSE(DirectoryExists(ZString::FromUtf8(UserRoot() + "/Shared")));
  // Without the fall-back the user's folder is made.
  EXPECT_EQ(ZModule::GetDataPath_User("Shared", false).ToUtf8(), UserRoot() + "/Shared");
  EXPECT_TRUE(DirectoryExists(ZString::FromUtf8(UserRoot() + "/Shared")));
  // Once it exists the user's folder wins.
  EXPECT_EQ(ZModule::GetDataPath_User("Shared", true).ToUtf8(), UserRoot() + "/Shared");
  EXPECT_EQ(ZModule::GetDataPath_User("", false).ToUtf8(), UserRoot());
}

TEST_F(ZModuleDataPathTest, GlobalPathsAreCreated) {
  EXPECT_EQ(ZModule::GetDataPath_Global("Cache/Images").ToUtf8(), GlobalRoot() + "/Cache/Images");
  EXPECT_TRUE(DirectoryExists(ZString::FromUtf8(GlobalRoot() + "/Cache/Images")));
  EXPECT_EQ(module_->GetDataPath_File_Global("Styles.xml").ToUtf8(),
            GlobalRoot() + "/Lowdrift/Styles.xml");
  EXPECT_EQ(ZModule::GetDataPath_File_GlobalEx("GPU.xml").ToUtf8(), GlobalRoot() + "/GPU.xml");
}

TEST_F(ZModuleDataPathTest, UserFilesAreSeededFromTheGlobalOnesOnce) {
  ZTempFolder::PutAt(GlobalRoot() + "/Lowdrift/GlobalConfiguration.xml", "global");
  ZTempFolder::PutAt(GlobalRoot() + "/Lowdrift/Presets/Bass/p 1.preset", "one");
  ZTempFolder::PutAt(GlobalRoot() + "/Lowdrift/Presets/.hidden", "dot");

  const ZString file = module_->GetDataPath_File_User("GlobalConfiguration.xml", true);
  EXPECT_EQ(file.ToUtf8(), UserRoot() + "/Lowdrift/GlobalConfiguration.xml");
  EXPECT_EQ(ZTempFolder::GetAt(file.ToUtf8()), "global");
  // The user's copy is used from then on.
  ZTempFolder::PutAt(GlobalRoot() + "/Lowdrift/GlobalConfiguration.xml", "changed");
  module_->GetDataPath_File_User("GlobalConfiguration.xml", true);
  EXPECT_EQ(ZTempFolder::GetAt(file.ToUtf8()), "global");

  const ZString presets = module_->GetDataPath_File_User("Presets", true);
  EXPECT_EQ(ZTempFolder::GetAt(presets.ToUtf8() + "/Bass/p 1.preset"), "one");
  EXPECT_EQ(ZTempFolder::GetAt(presets.ToUtf8() + "/.hidden"), "dot");

  // Nothing to copy: the path all the same, no error.
  EXPECT_EQ(module_->GetDataPath_File_User("Missing.xml", true).ToUtf8(),
            UserRoot() + "/Lowdrift/Missing.xml");
  EXPECT_EQ(ZModule::GetDataPath_File_UserEx("FavouritePaths.xml", false).ToUtf8(),
            UserRoot() + "/FavouritePaths.xml");
}

TEST_F(ZModuleDataPathTest, FolderCreationFailuresStayInside) {
  ZTempFolder::PutAt(UserRoot() + "/Blocked", "a file where a folder should be");
  EXPECT_EQ(ZModule::GetDataPath_User("Blocked/Sub", false).ToUtf8(),
            UserRoot() + "/Blocked/Sub");
}

TEST(CopyFolderRecursive, CopiesFilesAndTreesAndReportsAMissingSource) {
  ZTempFolder temp;
  temp.Put("src/a.txt", "A");
  temp.Put("src/sub/b.txt", "B");
  temp.MakeFolder("src/empty");
  CopyFolderRecursive(temp.Path("src"), temp.Path("dst"));
  EXPECT_EQ(temp.Get("dst/a.txt"), "A");
  EXPECT_EQ(temp.Get("dst/sub/b.txt"), "B");
  EXPECT_TRUE(DirectoryExists(temp.Path("dst/empty")));
  CopyFolderRecursive(temp.Path("src/a.txt"), temp.Path("single.txt"));
  EXPECT_EQ(temp.Get("single.txt"), "A");
  CopyFolderRecursive(ZString(), temp.Path("nothing"));
  EXPECT_FALSE(temp.Exists("nothing"));
  EXPECT_EQ(Caught([&] { CopyFolderRecursive(temp.Path("missing"), temp.Path("x")); }).GetCode(),
            ZException::kCannotOpen);
}

}  // namespace
