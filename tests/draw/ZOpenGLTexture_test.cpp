#include "draw/gl/ZOpenGLTexture.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZOpenGLState.h"
#include "tests/draw/ZOpenGLTestState.h"
#include "tests/draw/ZRecordingGL.h"

namespace {

class ZOpenGLTextureTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drawer.CreateContext(0));
  }
  void TearDown() override { ResetOpenGLState(); }

  // Pixel (x, y) of the last upload into texture name.
  uint32_t Texel(GLuint name, int32_t x, int32_t y) {
    const ZRecordingGL::Upload& u = gl.uploads.at(name);
    uint32_t v = 0;
    std::memcpy(&v, u.bytes.data() + (static_cast<size_t>(y) * u.width + x) * 4, 4);
    return v;
  }

  ZRecordingGL gl;
  ZDrawerOpenGL drawer;
};

// Pixel (x, y) = 0xFF000000 | x << 8 | y.
ZBitmap Numbered(ZSize size) {
  ZBitmap b(size);
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x)
      b.Pixels()[y * size.width + x] = 0xFF000000U | static_cast<uint32_t>(x << 8 | y);
  return b;
}

TEST_F(ZOpenGLTextureTest, PaddingRepeatsTheLastColumnAndRow) {
  ZOpenGLState::Get().exactSize = false;
  ZBitmap b = Numbered({3, 5});
  ZOpenGLTexture* t = ZOpenGLTexture::Get(b, &drawer, false);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->TextureSize(), (ZSize{4, 8}));
  EXPECT_DOUBLE_EQ(t->SMax(), 0.75);
  EXPECT_DOUBLE_EQ(t->TMax(), 0.625);
  EXPECT_EQ(Texel(t->Name(), 3, 1), Texel(t->Name(), 2, 1));
  for (int32_t y = 5; y < 8; ++y) EXPECT_EQ(Texel(t->Name(), 1, y), 0xFF000104U);
  EXPECT_EQ(Texel(t->Name(), 3, 7), 0xFF000204U);

  // Sides below 3 stay for bitmaps; masks get at least 4.
  ZBitmap small = Numbered({2, 1});
  EXPECT_EQ(ZOpenGLTexture::Get(small, &drawer, false)->TextureSize(), (ZSize{2, 1}));
  ZAlphaMask mask;
  mask.SetSize({2, 1});
  mask.Fill(7);
  ZOpenGLTexture* m = ZOpenGLTexture::Get(mask, &drawer);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->TextureSize(), (ZSize{4, 4}));
  EXPECT_DOUBLE_EQ(m->SMax(), 0.5);
  EXPECT_DOUBLE_EQ(m->TMax(), 0.25);
  EXPECT_EQ(gl.uploads.at(m->Name()).internalFormat, GL_ALPHA);
  EXPECT_EQ(gl.uploads.at(m->Name()).bytes, std::vector<uint8_t>(16, 7));
}

TEST_F(ZOpenGLTextureTest, UploadsOnceUntilTheImageChanges) {
  ZBitmap b = Numbered({5, 3});
  ZOpenGLTexture* t = ZOpenGLTexture::Get(b, &drawer, false);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->TextureSize(), (ZSize{5, 3}));  // exact sizes allowed
  EXPECT_EQ(ZOpenGLTexture::Get(b, &drawer, false), t);
  EXPECT_EQ(gl.Count("TexImage2D"), 1);
  b.Fill(0xFF00FF00);
  EXPECT_EQ(ZOpenGLTexture::Get(b, &drawer, false), t);
  EXPECT_EQ(gl.Count("TexImage2D " + std::to_string(t->Name())), 2);
  EXPECT_EQ(Texel(t->Name(), 4, 2), 0xFF00FF00U);
  ZBitmap empty;
  EXPECT_EQ(ZOpenGLTexture::Get(empty, &drawer, false), nullptr);
}

TEST_F(ZOpenGLTextureTest, RejectedExactSizeFallsBackToPowersOfTwo) {
  gl.rejectExactSize = true;
  ZBitmap b = Numbered({3, 5});
  ZOpenGLTexture* t = ZOpenGLTexture::Get(b, &drawer, false);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(ZOpenGLState::Get().exactSize);
  EXPECT_EQ(t->TextureSize(), (ZSize{4, 8}));
  // With repeat the image is resampled to the whole texture.
  ZBitmap r = Numbered({3, 3});
  ZOpenGLTexture* rt = ZOpenGLTexture::Get(r, &drawer, true);
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->TextureSize(), (ZSize{4, 4}));
  EXPECT_DOUBLE_EQ(rt->SMax(), 1.0);
}

TEST_F(ZOpenGLTextureTest, StaleErrorsAndFailedUploads) {
  // An error left by an earlier call neither clears the exact-size flag nor fails the upload.
  gl.errors = {GL_INVALID_ENUM};
  ZBitmap b = Numbered({3, 5});
  ASSERT_NE(ZOpenGLTexture::Get(b, &drawer, false), nullptr);
  EXPECT_TRUE(ZOpenGLState::Get().exactSize);

  // Both the exact and the padded upload fail: nothing to draw with, and the next draw retries.
  ZBitmap c = Numbered({3, 3});
  gl.failUploads = 2;
  EXPECT_EQ(ZOpenGLTexture::Get(c, &drawer, false), nullptr);
  EXPECT_FALSE(ZOpenGLState::Get().exactSize);
  ZOpenGLTexture* t = ZOpenGLTexture::Get(c, &drawer, false);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsUploaded());
  EXPECT_EQ(t->TextureSize(), (ZSize{4, 4}));
  EXPECT_EQ(gl.Count("TexImage2D " + std::to_string(t->Name())), 3);
}

TEST_F(ZOpenGLTextureTest, SubTextures) {
  ZBitmap b = Numbered({40, 20});
  // Inside the limit without repeat: the whole bitmap's texture, the rectangle kept.
  ZRect rect{5, 5, 14, 9};
  ZOpenGLTexture* whole = ZOpenGLTexture::Get(b, rect, &drawer, false);
  EXPECT_EQ(whole, ZOpenGLTexture::Of(b));
  EXPECT_EQ(rect, (ZRect{5, 5, 14, 9}));
  EXPECT_EQ(whole->SubTextureCount(), 0);

  // With repeat the rectangle gets its own texture, found again, and made anew after a change.
  ZOpenGLTexture* sub = ZOpenGLTexture::Get(b, rect, &drawer, true);
  ASSERT_NE(sub, nullptr);
  EXPECT_NE(sub, whole);
  EXPECT_EQ(sub->ImageSize(), (ZSize{10, 5}));
  EXPECT_EQ(Texel(sub->Name(), 0, 0), 0xFF000505U);
  ZRect other{0, 0, 3, 3};
  ZOpenGLTexture::Get(b, other, &drawer, true);
  EXPECT_EQ(ZOpenGLTexture::Get(b, rect, &drawer, true), sub);
  EXPECT_EQ(whole->SubTextureCount(), 2);
  EXPECT_EQ(whole->FindSubTexture(ZRect{0, 0, 3, 3}), 0);  // sorted by x1 first
  EXPECT_EQ(whole->FindSubTexture(ZRect{5, 5, 14, 9}), 1);
  EXPECT_EQ(whole->FindSubTexture(ZRect{5, 5, 14, 8}), -1);
  b.Fill(0xFF0000FF);
  ZOpenGLTexture* fresh = ZOpenGLTexture::Get(b, rect, &drawer, true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(whole->SubTextureCount(), 1);
  EXPECT_EQ(Texel(fresh->Name(), 0, 0), 0xFF0000FFU);
}

TEST_F(ZOpenGLTextureTest, WholeBitmapSwitchesItsWrappingWithoutUploading) {
  ZBitmap b = Numbered({6, 4});
  const std::string repeat = "TexParameter " + std::to_string(GL_TEXTURE_WRAP_S) + " " +
                             std::to_string(GL_REPEAT);
  const std::string clamp = "TexParameter " + std::to_string(GL_TEXTURE_WRAP_S) + " " +
                            std::to_string(GL_CLAMP_TO_EDGE);
  ZRect rect = b.Bounds();
  ZOpenGLTexture* t = ZOpenGLTexture::Get(b, rect, &drawer, false);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->Repeats());
  // Repeated whole: the same texture, wrapping; clamped again: back, one upload in all.
  EXPECT_EQ(ZOpenGLTexture::Get(b, rect, &drawer, true), t);
  EXPECT_TRUE(t->Repeats());
  EXPECT_EQ(gl.Count(repeat), 1);
  EXPECT_EQ(ZOpenGLTexture::Get(b, rect, &drawer, true), t);
  EXPECT_EQ(gl.Count(repeat), 1);
  EXPECT_EQ(ZOpenGLTexture::Get(b, rect, &drawer, false), t);
  EXPECT_EQ(gl.Count(clamp), 2);
  EXPECT_EQ(gl.Count("TexImage2D"), 1);
  // Without exact sizes the clamped texture is padded: the repeat draws from a resampled copy.
  ZOpenGLState::Get().exactSize = false;
  ZOpenGLTexture* copy = ZOpenGLTexture::Get(b, rect, &drawer, true);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, t);
  EXPECT_TRUE(copy->Repeats());
  EXPECT_FALSE(t->Repeats());
}

TEST_F(ZOpenGLTextureTest, OversizedBitmapDrawsFromASubTexture) {
  ZOpenGLState::Get().maxTextureSize = 4096;
  ZBitmap b = Numbered({5000, 100});
  ZRect rect{100, 0, 199, 99};
  ZOpenGLTexture* t = ZOpenGLTexture::Get(b, rect, &drawer, false);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->ImageSize(), (ZSize{100, 100}));
  EXPECT_EQ(rect, (ZRect{0, 0, 99, 99}));
  EXPECT_EQ(Texel(t->Name(), 0, 3), Numbered({101, 4}).Pixels()[3 * 101 + 100]);
}

TEST_F(ZOpenGLTextureTest, PaletteBitmapsUploadTheirColours) {
  ZBitmap b;
  b.SetSizePalette({2, 2});
  b.Palette()[0] = 0xFF112233;
  ZOpenGLTexture* t = ZOpenGLTexture::Get(b, &drawer, false);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Texel(t->Name(), 1, 1), 0xFF112233U);
  EXPECT_TRUE(b.IsPaletteMode());
}

TEST_F(ZOpenGLTextureTest, DeletionWaitsForTheNextFrameInOrder) {
  GLuint names[2] = {};
  {
    ZBitmap a = Numbered({4, 4});
    ZBitmap b = Numbered({4, 4});
    names[0] = ZOpenGLTexture::Get(a, &drawer, false)->Name();
    names[1] = ZOpenGLTexture::Get(b, &drawer, false)->Name();
    EXPECT_EQ(ZOpenGLState::Get().registry.size(), 2U);
  }  // b goes first, then a
  EXPECT_TRUE(ZOpenGLState::Get().registry.empty());
  EXPECT_EQ(gl.Count("DeleteTextures"), 0);
  drawer.BeginFrame({10, 10}, 1.0, 1.0);
  const std::vector<std::string> frame = gl.From("DeleteTextures");
  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(frame[0], "DeleteTextures " + std::to_string(names[1]) + " " +
                          std::to_string(names[0]));
  drawer.EndFrame();
}

TEST_F(ZOpenGLTextureTest, ReleasingGlobalResourcesDetachesEveryTexture) {
  ZBitmap b = Numbered({40, 20});
  ZAlphaMask mask;
  mask.SetSize({3, 3});
  mask.Fill(1);
  ZRect rect{0, 0, 4, 4};
  ASSERT_NE(ZOpenGLTexture::Get(b, rect, &drawer, true), nullptr);
  ASSERT_NE(ZOpenGLTexture::Get(mask, &drawer), nullptr);
  EXPECT_EQ(ZOpenGLState::Get().registry.size(), 3U);
  drawer.ReleaseContext();
  ZDrawerOpenGL::ReleaseGlobalResources();
  EXPECT_TRUE(ZOpenGLState::Get().registry.empty());
  EXPECT_EQ(ZOpenGLTexture::Of(b), nullptr);
  EXPECT_EQ(ZOpenGLTexture::Of(mask), nullptr);
  EXPECT_EQ(gl.deleted.size(), 3U);
  EXPECT_EQ(gl.liveContexts, 0);
}

}  // namespace
