#include "widgets/files/ZFileIcons.h"

#include <gtest/gtest.h>

#include "draw/ZBitmap.h"
#include "tests/core/ZTempFolder.h"
#include "widgets/files/ZDirectoryTree.h"

namespace {

TEST(ZFileIconsTest, AFolderTakesTheNearestDirectoryIconAbove) {
  ZTempFolder folder;
  folder.MakeFolder("A/B/C");
  folder.MakeFolder("Plain");
  ZBitmap image(ZSize{20, 12});
  image.SavePNG(folder.Path("A/.directoryicon"));
  ZBitmap* icon = ZFileIcons::GetFileIcon(folder.Path("A/B/C"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Size(), (ZSize{20, 12}));
  EXPECT_EQ(ZFileIcons::GetFileIcon(folder.Path("A")), icon);  // decoded once
  EXPECT_EQ(ZFileIcons::GetFileIcon(folder.Path("Plain")),
            ZFileIcons::GetBuiltInIcon(ZFileIcons::kFolder));

  // An image that cannot be decoded gives no icon, and is tried again next time.
  folder.Put("Plain/.directoryicon", "not an image");
  EXPECT_EQ(ZFileIcons::GetFileIcon(folder.Path("Plain")), nullptr);
}

TEST(ZFileIconsTest, FilesTakeTheIconOfTheirGroupAndBuiltInsAreShared) {
  struct Case {
    const char* name;
    ZFileIcons::BuiltIn icon;
  } cases[] = {{"x.WAV", ZFileIcons::kAudioFile}, {"a.flac", ZFileIcons::kAudioFile},
               {"p.Jpeg", ZFileIcons::kImageFile}, {"r.pdf", ZFileIcons::kTextFile},
               {"x.exe", ZFileIcons::kFile},       {"noextension", ZFileIcons::kFile}};
  ZTempFolder folder;
  for (const Case& c : cases) {
    folder.Put(c.name, "");
    EXPECT_EQ(ZFileIcons::GetFileIcon(folder.Path(c.name)), ZFileIcons::GetBuiltInIcon(c.icon))
        << c.name;
  }
  EXPECT_EQ(ZFileIcons::GetBuiltInIcon(ZFileIcons::kAudioFile),
            ZFileIcons::GetBuiltInIcon(ZFileIcons::kAudioFile));
  EXPECT_NE(ZFileIcons::GetBuiltInIcon(ZFileIcons::kAudioFile),
            ZFileIcons::GetBuiltInIcon(ZFileIcons::kFile));
}

TEST(ZFileIconsTest, TreeRowsCarryTheirIcons) {
  ZTempFolder folder;
  folder.MakeFolder("Songs");
  folder.Put("take.wav", "");
  ZDirectoryTree tree(nullptr, ZString("DirectoryTree"), folder.Path(), true, true);
  ZDirectoryNode* root = tree.Root();
  root->EnsureScanned();
  ASSERT_EQ(root->ChildCount(), 2);
  EXPECT_EQ(root->Child(0)->name.ToUtf8(), "take.wav");  // files before folders
  EXPECT_EQ(root->Child(0)->icon, ZFileIcons::GetBuiltInIcon(ZFileIcons::kAudioFile));
  EXPECT_EQ(root->Child(1)->icon, ZFileIcons::GetBuiltInIcon(ZFileIcons::kFolder));
}

}  // namespace
