// lowdrift-artwork run as the build and a reviewer run it: the same bytes on every run, the
// gallery as reviewed, and a clear refusal of broken sources.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "tests/ZGoldenImage.h"
#include "tests/ZTestPaths.h"
#include "tests/core/ZTempFolder.h"
#include "tests/tools/ZToolRun.h"

namespace {

const std::string kSkin = kSkinFolder;

std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

ToolRun Artwork(const ZTempFolder& folder, const std::string& recipes, const std::string& style,
                const std::vector<std::string>& more) {
  std::vector<std::string> arguments = {"--recipes", recipes, "--style", style};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return RunToolIn(kArtworkTool, folder, arguments);
}

TEST(ZArtworkTool, TwoRunsWriteTheBytesTheBuildEmbeds) {
  ZTempFolder folder;
  for (const char* run : {"first", "second"}) {
    folder.MakeFolder(run);
    const ToolRun result =
        Artwork(folder, kSkin + "/Recipes.txt", kSkin + "/Neon.xml", {"--out", folder.Native(run)});
    ASSERT_EQ(result.status, 0) << result.err;
  }
  for (const char* file : {"ResourceBlock.cpp", "ProductArtwork.cpp"}) {
    const std::string first = Read(folder.Native(std::string("first/") + file));
    EXPECT_FALSE(first.empty()) << file;
    EXPECT_EQ(first, Read(folder.Native(std::string("second/") + file))) << file;
    EXPECT_EQ(first, Read(std::string(kProductBuildFolder) + "/" + file))
        << file << " is not current";
  }
}

// Regenerate after a reviewed change of the skin or the style:
//   LOWDRIFT_REGENERATE_GOLDEN=1 build/asan/tests/tools_tests --gtest_filter='*Gallery*'
// then review tests/data/tools/gallery-*.png (a failing run also leaves the painting and a
// difference image in the temp folder's "lowdrift-golden").
TEST(ZArtworkTool, TheGalleryMatchesTheReviewedImages) {
  for (const char* scale : {"1", "1.5", "2"}) {
    ZTempFolder folder;
    const std::string png = folder.Native("gallery.png");
    const ToolRun run = Artwork(folder, kSkin + "/Recipes.txt", kSkin + "/Neon.xml",
                                {"--gallery", png, "--scale", scale});
    ASSERT_EQ(run.status, 0) << run.err;
    ZBitmap gallery;
    gallery.LoadPNG(ZString::FromUtf8(png));
    ExpectGoldenImage(gallery, std::string("gallery-") + scale + "x", "tools");
  }
}

TEST(ZArtworkTool, BrokenSourcesFailWithTheirPlace) {
  ZTempFolder folder;
  const std::string recipes = Read(kSkin + "/Recipes.txt");
  const size_t row = recipes.find("\nproduct ") + 1;
  const std::string oneImageShort =
      recipes.substr(0, row) + recipes.substr(recipes.find('\n', row) + 1);
  const struct {
    const char* what;
    std::string recipes;
    std::string style;
    const char* message;
  } cases[] = {
      {"a bad width", "element window x 32 1 2 panel\n", "", "Recipes.txt:1: bad width \"x\""},
      {"an unknown routine", "product 2D_A 10 10 1 1 sparkle\n", "",
       "Recipes.txt:1: unknown routine sparkle"},
      {"a misspelt argument", "element window 32 32 1 2 panel radious=8\n", "",
       "Recipes.txt:1: argument radious=8 is not used by panel"},
      {"a panel short of its height", "product 2D_plugin 720 440 1 1 board panels=2,48,176\n", "",
       "Recipes.txt:1: bad panels 2,48,176"},
      {"an icon short", "# only a comment\n", "", "0 icons, not 138"},
      {"an editor image short", oneImageShort, "", "153 editor images, not 154"},
      {"an image no row draws", recipes,
       R"(<style><button><normal><image id="missing"/></normal></button></style>)",
       "no recipe draws the image \"missing\""},
  };
  for (const auto& c : cases) {
    folder.Put("Recipes.txt", c.recipes);
    folder.Put("Style.xml", c.style.empty() ? Read(kSkin + "/Neon.xml") : c.style);
    folder.MakeFolder("out");
    const ToolRun run = Artwork(folder, folder.Native("Recipes.txt"), folder.Native("Style.xml"),
                                {"--out", folder.Native("out")});
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.Native("out/ResourceBlock.cpp"))) << c.what;
  }
}

TEST(ZArtworkTool, ArgumentsItDoesNotKnowAreRefused) {
  ZTempFolder folder;
  const std::string recipes = kSkin + "/Recipes.txt", style = kSkin + "/Neon.xml";
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--recipes", recipes, "--style", style}, "usage:"},
      {{"--recipes", recipes, "--style", style, "--out", "o", "--gallery", "g.png"}, "usage:"},
      {{"--recipes", recipes, "--style", style, "--out", "o", "--scale", "2"}, "usage:"},
      {{"--recipes", recipes, "--style", style, "--gallery", "g.png", "--scal", "2"}, "usage:"},
      {{"--recipes", recipes, "--style", style, "--gallery", "g.png", "--scale", "3"},
       "--scale is 1, 1.5 or 2"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunToolIn(kArtworkTool, folder, c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments.back();
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
