#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <list>

#include "draw/ZImageCache.h"
#include "tests/core/ZTempFolder.h"
#include "tests/draw/ZImageFixtures.h"

namespace {

ZBitmap Solid(int32_t width, int32_t height, uint32_t color) {
  ZBitmap bitmap(ZSize{width, height});
  bitmap.Fill(color);
  return bitmap;
}

}  // namespace

// Registered ZIMG blocks: the cache keeps pointers to them.
class ZImageCacheTest : public ::testing::Test {
 protected:
  void Register(const char* name, int32_t width, int32_t height, uint32_t color = 0xFF336699u) {
    blocks.push_back(ZimgBytes(Solid(width, height, color), 0));
    cache.RegisterImage(ZString::FromCString(name), blocks.back().data(), int32_t(blocks.back().size()));
  }
  std::vector<int32_t> Widths(const ZImageVariants& list) const {
    std::vector<int32_t> widths;
    for (int32_t i = 0; i < list.Count(); ++i) widths.push_back(list.Get(i)->Width());
    return widths;
  }

  std::list<std::string> blocks;
  ZImageCache cache;
  ZColorAdjustment neutral;
};

TEST_F(ZImageCacheTest, SizeVariantsAreChosenByWidthAndHalvedOnce) {
  Register("3D_UNDO", 96, 88);
  Register("3D_UNDO2", 48, 44);
  ZImageVariants list;
  ZImageCache::FindImage(list, ZString("3d_undo"), &cache, neutral, ZString());
  ASSERT_EQ(Widths(list), (std::vector<int32_t>{48, 96}));
  EXPECT_FALSE(list.Get(0)->IsLoaded());  // chosen by the header's size, not decoded
  const std::pair<int32_t, int32_t> choices[] = {{40, 48}, {60, 96}, {200, 96}};
  for (const auto& [width, chosen] : choices)
    EXPECT_EQ(ZImageCache::SelectSizeVariant(list, width, false)->Width(), chosen) << width;

  ZBitmap* half = ZImageCache::SelectSizeVariant(list, 20, true);
  EXPECT_EQ(half->Size(), (ZSize{24, 22}));
  EXPECT_EQ(half->Pixels()[0], 0xFF336699u);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(ZImageCache::SelectSizeVariant(list, 20, true), half);
  EXPECT_EQ(list.Count(), 3);
  // Another control showing the image small shares its one half-size copy.
  ZImageVariants other;
  ZImageCache::FindImage(other, ZString("3D_UNDO"), &cache, neutral, ZString());
  EXPECT_EQ(ZImageCache::SelectSizeVariant(other, 20, true), half);
  EXPECT_EQ(other.Count(), 3);
}

TEST_F(ZImageCacheTest, ImagesNarrowerThanEightAreChosenOnlyWhenLast) {
  Register("tiny", 100, 10);
  Register("tiny2", 6, 6);
  ZImageVariants list;
  ZImageCache::FindImage(list, ZString("tiny"), &cache, neutral, ZString());
  EXPECT_EQ(ZImageCache::SelectSizeVariant(list, 1, false)->Width(), 100);
  ZImageVariants only;
  ZImageCache::AddVariant(only, ZString("tiny2"), &cache, neutral, ZString());
  EXPECT_EQ(ZImageCache::SelectSizeVariant(only, 1, false)->Width(), 6);
}

TEST_F(ZImageCacheTest, AdjustedCopiesAreSharedByKeyAndADisabledAdjustmentUsesThePlainImage) {
  Register("knob", 8, 8, 0xFF808080u);
  ZColorAdjustment brighter;
  brighter.enabled = true;
  brighter.brightness = 1.0;
  ZImageVariants a;
  ZImageVariants b;
  ZImageVariants plain;
  ASSERT_TRUE(ZImageCache::AddVariant(a, ZString("knob"), &cache, brighter, ZString()));
  ASSERT_TRUE(ZImageCache::AddVariant(b, ZString("KNOB"), &cache, brighter, ZString()));
  EXPECT_EQ(a.Get(0), b.Get(0));
  EXPECT_EQ(a.Get(0)->GetBitmap()->Pixels()[0], 0xFFFFFFFFu);
  EXPECT_EQ(cache.Find(ZString("knob#800000FF1.00001.00000.00000.0000")), a.Get(0));
  brighter.enabled = false;
  ASSERT_TRUE(ZImageCache::AddVariant(plain, ZString("knob"), &cache, brighter, ZString()));
  EXPECT_EQ(plain.Get(0), cache.Find(ZString("knob")));
  EXPECT_EQ(plain.Get(0)->GetBitmap()->Pixels()[0], 0xFF808080u);
}

TEST_F(ZImageCacheTest, ADamagedBlockThrowsOnceAndIsNotDecodedAgain) {
  std::string damaged = ZimgBytes(Solid(4, 4, 0xFF000000u), 0);
  damaged.resize(40);
  cache.RegisterImage(ZString("broken"), damaged.data(), int32_t(damaged.size()));
  ZCachedImage* image = cache.Find(ZString("broken"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 4);
  EXPECT_EQ(ThrownMessage([&] { image->GetBitmap(); }), "Error loading image from a data storage.");
  EXPECT_EQ(image->GetBitmap()->Size(), (ZSize{0, 0}));
  // A copy of it fails as a copy.
  ZColorAdjustment tint;
  tint.enabled = true;
  tint.colorizeColor = 0xFF00FF00u;
  ZImageVariants list;
  ASSERT_TRUE(ZImageCache::AddVariant(list, ZString("broken"), &cache, tint, ZString()));
  EXPECT_EQ(list.Get(0)->GetBitmap()->Size(), (ZSize{0, 0}));  // the source's failure is over
  const char header[] = "ZIMH";
  EXPECT_EQ(ThrownMessage([&] { cache.RegisterImage(ZString("bad"), header, 4); }),
            "Could not read the required data from stream.");
}

TEST_F(ZImageCacheTest, FolderImagesLoadAsZIMGOrPNGAndNamesStayInTheFolder) {
  ZTempFolder root;
  root.Put("skin/knob.png", PngBytes(Solid(10, 10, 0xFF112233u)));
  root.Put("skin/dial.zimg", ZimgBytes(Solid(12, 6, 0xFF445566u), 0));
  root.Put("skin/bad.zimg", ZimgBytes(Solid(2, 2, 0), 0).substr(0, 40));
  root.Put("skin/sub/inner.png", PngBytes(Solid(10, 10, 0xFF000000u)));
  root.Put("secret.png", PngBytes(Solid(10, 10, 0xFF000000u)));
  const ZString folder = root.Path("skin");

  ZImageVariants list;
  ASSERT_TRUE(ZImageCache::AddVariant(list, ZString("knob"), &cache, neutral, folder));
  EXPECT_TRUE(list.Get(0)->IsLoaded());  // no knob.zimg: the PNG, at once
  EXPECT_EQ(list.Get(0)->GetBitmap()->Pixels()[0], 0xFF112233u);
  ASSERT_TRUE(ZImageCache::AddVariant(list, ZString("dial"), &cache, neutral, folder));
  EXPECT_FALSE(list.Get(0)->IsLoaded());
  EXPECT_EQ(list.Get(0)->Width(), 12);
  EXPECT_EQ(list.Get(0)->GetBitmap()->Pixels()[0], 0xFF445566u);
  ASSERT_TRUE(ZImageCache::AddVariant(list, ZString("bad"), &cache, neutral, folder));
  const std::string path = root.Native("skin/bad.zimg");
  EXPECT_EQ(ThrownMessage([&] { list.Get(0)->GetBitmap(); }), "Error loading image " + path + ".");

  const std::string names[] = {"../secret", "sub/inner", "sub\\inner", root.Native("secret"), "..", ""};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ZImageVariants refused;
    EXPECT_FALSE(ZImageCache::AddVariant(refused, ZString::FromUtf8(name), &cache, neutral, folder));
    EXPECT_EQ(refused.Count(), 0);
    EXPECT_EQ(cache.Find(ZString::FromUtf8(name)), nullptr);
  }
  // Without a cache of its own nothing is loaded from a folder.
  ZImageVariants none;
  EXPECT_FALSE(ZImageCache::AddVariant(none, ZString("knob2"), nullptr, neutral, folder));
}

TEST_F(ZImageCacheTest, APipeOrADeviceAsAnImageIsRefusedAtOnce) {
  ZTempFolder root;
  root.MakeFolder("skin");
  ASSERT_EQ(::mkfifo(root.Native("skin/pipe.zimg").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(root.Native("skin/pipe.png").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", root.Native("skin/zero.png"));
  for (const char* name : {"pipe", "zero"}) {
    ZCachedImage image;
    const ZString path = root.Path(std::string("skin/") + name);
    EXPECT_EQ(ThrownMessage([&] { image.SetFile(path, neutral); }),
              "Could not load image \"" + root.Native(std::string("skin/") + name) + ".png\".")
        << name;
    ZImageVariants list;
    EXPECT_FALSE(ZImageCache::AddVariant(list, ZString::FromCString(name), &cache, neutral,
                                         root.Path("skin")));
  }
}
