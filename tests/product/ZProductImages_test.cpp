#include "product/ZProductImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"
#include "product/ZProductArtwork.h"

namespace {

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Records what is registered; throws at the given call (0 = never).
class RecordingStore final : public ZEmbeddedImageStore {
 public:
  void AddEmbeddedImage(const ZString& name, const uint8_t*, int64_t) override {
    if (++calls == failAt) throw ZException(name, ZString("ZIMG file is corrupt."), 0);
    names.push_back(name.ToUtf8());
  }

  int32_t failAt = 0;
  int32_t calls = 0;
  std::vector<std::string> names;
};

TEST(ZProductImages, TheTableHoldsBothLooksInCaseIgnoringOrder) {
  const auto names = ZProductImages::GetNames();
  ASSERT_EQ(names.size(), 154u);
  const auto twoD = std::count_if(names.begin(), names.end(), [](const char* n) {
    return std::string(n).rfind("2D_", 0) == 0;
  });
  const auto threeD = std::count_if(names.begin(), names.end(), [](const char* n) {
    return std::string(n).rfind("3D_", 0) == 0;
  });
  EXPECT_EQ(twoD, 74);
  EXPECT_EQ(threeD, 80);
  for (size_t i = 1; i < names.size(); ++i)
    EXPECT_LT(Lowered(names[i - 1]), Lowered(names[i])) << names[i];
}

TEST(ZProductImages, RegistrationHappensOnceAndAFailedOneIsTriedAgain) {
  ZProductImages images;
  RecordingStore failing;
  failing.failAt = 5;
  EXPECT_THROW(images.Register(failing), ZException);
  EXPECT_EQ(failing.names.size(), 4u) << "the rows before the failure stay registered";

  RecordingStore store;
  images.Register(store);
  images.Register(store);
  ASSERT_EQ(store.names.size(), 154u);
  std::set<std::string> unique(store.names.begin(), store.names.end());
  EXPECT_EQ(unique.size(), 154u);
  EXPECT_EQ(store.names.front(), "2D_3D");
  EXPECT_EQ(store.names.back(), "3D_UNDO2");
}

TEST(ZProductImages, EveryImageDecodesAtTheSizeOfItsRecipe) {
  const auto names = ZProductImages::GetNames();
  for (int32_t i = 0; i < ZProductImages::kImageCount; ++i) {
    const ZProductArtworkImage& recipe = kProductArtwork[size_t(i)];
    ASSERT_STREQ(recipe.name, names[size_t(i)]);
    const std::span<const uint8_t> bytes = ZProductImages::GetImage(i);
    ASSERT_GT(bytes.size(), 36u) << recipe.name;
    ZMemoryStream stream;
    stream.Attach(const_cast<uint8_t*>(bytes.data()), int64_t(bytes.size()));
    ZBitmap image;
    image.ReadZIMG(stream);
    EXPECT_EQ(image.Width(), recipe.width) << recipe.name;
    EXPECT_EQ(image.Height(), recipe.height) << recipe.name;
    EXPECT_EQ(image.Height() % recipe.frames, 0) << recipe.name;
    // Drawn, not blank (highlights are translucent throughout).
    int64_t painted = 0;
    for (int64_t p = 0; p < int64_t{image.Width()} * image.Height(); ++p)
      painted += (image.Pixels()[p] >> 24) > 32;
    EXPECT_GT(painted, int64_t{image.Width()}) << recipe.name;
  }
}

}  // namespace
