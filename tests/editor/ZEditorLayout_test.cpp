#include "editor/ZEditorLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ZEditorLayoutInput Picture(ZPoint client, bool resizable, double scale = 1.0) {
  ZEditorLayoutInput input;
  input.client = client;
  input.resizable = resizable;
  input.reference = {1000, 600};
  input.scaleX = input.scaleY = scale;
  input.placements = {{100, 50, 199, 99}};
  return input;
}

TEST(ZEditorLayout, AFixedEditorTakesThePictureAtItsScalePair) {
  const ZEditorLayoutResult r = ComputeEditorLayout(Picture({800, 800}, false, 0.5));
  EXPECT_TRUE(r.fixedSize);
  EXPECT_EQ(r.size, (ZPoint{500, 300}));
  EXPECT_DOUBLE_EQ(r.childScale, 0.5);
  EXPECT_EQ(r.background, (ZRect{0, 0, 499, 299}));
  ASSERT_EQ(r.controls.size(), 1u);
  EXPECT_EQ(r.controls[0], (ZRect{50, 25, 99, 49}));  // at (50, 25), 50 x 25
}

TEST(ZEditorLayout, AResizableEditorScalesByItsWidthAndCoversTheClientArea) {
  const ZEditorLayoutResult r = ComputeEditorLayout(Picture({750, 600}, true));
  EXPECT_FALSE(r.fixedSize);
  EXPECT_DOUBLE_EQ(r.childScale, 0.75);
  EXPECT_EQ(r.background, (ZRect{0, 0, 749, 599}));    // the 150 rows below the picture too
  EXPECT_EQ(r.controls[0], (ZRect{75, 38, 149, 75}));  // 37.5 rounds to even
}

// Wider than the picture's aspect: the whole picture at the height's scale, the side beside it
// left to the fill, no control below the window's bottom.
TEST(ZEditorLayout, AWiderWindowScalesByItsHeightAndNeverCutsThePicture) {
  const ZEditorLayoutResult r = ComputeEditorLayout(Picture({1250, 300}, true));
  EXPECT_DOUBLE_EQ(r.childScale, 0.5);
  EXPECT_EQ(r.background, (ZRect{0, 0, 499, 299}));
  EXPECT_EQ(r.controls[0], (ZRect{50, 25, 99, 49}));
  // Exactly the aspect: the width's scale, the whole client area.
  EXPECT_EQ(ComputeEditorLayout(Picture({500, 300}, true)).background, (ZRect{0, 0, 499, 299}));
}

TEST(ZEditorLayout, TheRememberedSizeIsUnscaledByTheStyle) {
  ZEditorLayoutInput input = Picture({1200, 800}, true);
  input.styleScale = 1.5;
  EXPECT_EQ(ComputeEditorLayout(input).editorSize, (ZPoint{800, 533}));
}

TEST(ZEditorLayout, EveryScaleFactorPlacesControlsInProportion) {
  for (double scale : {0.5, 0.75, 1.0, 1.5, 2.0}) {
    const ZEditorLayoutResult r = ComputeEditorLayout(Picture({0, 0}, false, scale));
    EXPECT_EQ(r.size.x, int32_t(1000 * scale)) << scale;
    EXPECT_EQ(r.size.y, int32_t(600 * scale)) << scale;
    EXPECT_EQ(r.controls[0].x1, int32_t(std::nearbyint(100 * scale))) << scale;
  }
}

TEST(ZEditorLayout, DraggingKeepsThePicturesAspect) {
  EXPECT_EQ(FitEditorSize({1000, 600}, {900, 900}), (ZPoint{900, 540}));
  EXPECT_EQ(FitEditorSize({600, 1000}, {900, 900}), (ZPoint{540, 900}));  // portrait: height kept
  EXPECT_EQ(FitEditorSize({0, 0}, {900, 900}), (ZPoint{900, 900}));
}

TEST(ZEditorLayout, WithoutAPictureTheChildScaleIsOne) {
  ZEditorLayoutInput input;
  input.client = {400, 300};
  const ZEditorLayoutResult r = ComputeEditorLayout(input);
  EXPECT_DOUBLE_EQ(r.childScale, 1.0);
  EXPECT_EQ(r.background, (ZRect{0, 0, 399, 299}));
}

}  // namespace
