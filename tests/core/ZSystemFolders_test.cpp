#include "core/ZSystemFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/ZPath.h"
#include "tests/core/ZTempHome.h"

namespace {

std::string Folder(int32_t id) { return GetShellFolderPath(id).ToUtf8(); }

TEST(ZSystemFolders, MapToTheBaseAndUserDirectories) {
  const std::string home = ZTempHome::Home();
  EXPECT_EQ(Folder(kFolderProfile), home);
  EXPECT_EQ(Folder(kFolderUserData), home + "/.config/Quorvane");
  EXPECT_EQ(Folder(kFolderGlobalData), home + "/data/Quorvane");
  EXPECT_EQ(Folder(kFolderSharedLibrary), home + "/data/Quorvane/LIB");
  EXPECT_EQ(Folder(kFolderDocuments), home + "/Docs");
  EXPECT_EQ(Folder(kFolderMusic), "/srv/music");
  EXPECT_EQ(Folder(kFolderDesktop), home + "/Desktop");
  EXPECT_EQ(Folder(kFolderDownloads), home + "/Downloads");
  EXPECT_EQ(Folder(kFolderPublicDocuments), home + "/Public");
  EXPECT_EQ(Folder(kFolderTemp), ExtractDirectory(GetShellFolderPath(kFolderTemp)).ToUtf8() +
                                     "/tmp");
  EXPECT_EQ(Folder(kFolderSystem), "");
  EXPECT_EQ(Folder(-1), "");
  EXPECT_EQ(Folder(kFolderCount), "");
}

TEST(ZSystemFolders, FrameworkTempIsCreatedOnEveryRequest) {
  const ZString temp = GetShellFolderPath(kFolderFrameworkTemp);
  EXPECT_EQ(temp.ToUtf8(), ZTempHome::Home() + "/.config/Quorvane/!temp");
  EXPECT_TRUE(DirectoryExists(temp));
  ASSERT_EQ(::rmdir(temp.ToUtf8().c_str()), 0);
  EXPECT_EQ(GetShellFolderPath(kFolderFrameworkTemp), temp);
  EXPECT_TRUE(DirectoryExists(temp));
}

TEST(ZSystemFolders, AreLookedUpOnce) {
  const ZString before = GetShellFolderPath(kFolderDocuments);
  ZScopedEnv moved("HOME", "/elsewhere");
  EXPECT_EQ(GetShellFolderPath(kFolderDocuments), before);
}

}  // namespace
