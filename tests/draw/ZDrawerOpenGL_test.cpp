#include "draw/gl/ZDrawerOpenGL.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include <gtest/gtest.h>

#include "core/ZString.h"
#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZTextLayout.h"
#include "draw/gl/ZOpenGLImageGeometry.h"
#include "draw/gl/ZOpenGLState.h"
#include "draw/gl/ZOpenGLTexture.h"
#include "tests/draw/ZFontFixtures.h"
#include "tests/draw/ZOpenGLTestState.h"
#include "tests/draw/ZRecordingGL.h"

namespace {

class ZDrawerOpenGLTest : public testing::Test {
 protected:
  void TearDown() override { ResetOpenGLState(); }

  // A drawer with a context in a frame of the given logical size, the calls so far cleared.
  void StartFrame(ZDrawerOpenGL& drawer, ZSize size) {
    ASSERT_TRUE(drawer.CreateContext(0));
    drawer.SetOwningWindow(&window);
    drawer.BeginFrame(size, 1.0, 1.0);
    gl.calls.clear();
  }
  // The arguments of the calls named call, in order.
  std::vector<std::string> Logged(const std::string& call) const {
    std::vector<std::string> v;
    for (const std::string& c : gl.calls)
      if (c.rfind(call + " ", 0) == 0) v.push_back(c.substr(call.size() + 1));
    return v;
  }
  std::vector<std::string> Vertices() const { return Logged("Vertex"); }
  // The pairs of the calls named call as numbers.
  std::vector<ZDoublePoint> Pairs(const std::string& call) const {
    std::vector<ZDoublePoint> v;
    for (const std::string& args : Logged(call)) {
      double x = 0;
      double y = 0;
      EXPECT_EQ(std::sscanf(args.c_str(), "%lf %lf", &x, &y), 2) << args;
      v.push_back({x, y});
    }
    return v;
  }
  static void ExpectNear(const std::vector<ZDoublePoint>& actual,
                         const std::vector<ZDoublePoint>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5) << i;
      EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5) << i;
    }
  }
  static std::string V(double x, double y) {
    return std::to_string(static_cast<float>(x)) + " " + std::to_string(static_cast<float>(y));
  }

  ZRecordingGL gl;
  ZFakeOpenGLWindow window;
};

TEST_F(ZDrawerOpenGLTest, SecondDrawerSharesTheGlobalContextAndConfig) {
  ZDrawerOpenGL first;
  ZDrawerOpenGL second;
  ASSERT_TRUE(first.CreateContext(0));
  ASSERT_TRUE(second.CreateContext(5));
  EXPECT_EQ(gl.configsChosen, 1);
  EXPECT_EQ(gl.Count("CreateContext shared"), 2);
  EXPECT_EQ(gl.Count("CreateContext") - gl.Count("CreateContext shared"), 1);
  EXPECT_EQ(gl.Count("CreateWindowSurface 5"), 1);
  EXPECT_EQ(gl.Count("SwapInterval 0"), 2);
  EXPECT_EQ(gl.contextsMade, 3);
  first.ReleaseContext();
  second.ReleaseContext();
  EXPECT_FALSE(second.HasContext());
  EXPECT_EQ(gl.liveContexts, 1);  // the global one stays until the GUI goes
}

TEST_F(ZDrawerOpenGLTest, EachFailedStepHasItsMessage) {
  struct Case {
    const char* step;
    uint64_t window;
    const char* message;
  };
  for (const Case& c :
       {Case{"display", 0, "Error opening OpenGL library. "},
        Case{"config", 0, "Error retrieving OpenGL pixel format. "},
        Case{"pbuffer", 0, "Error creating global device context. "},
        Case{"context", 0, "Error creating global OpenGL context. "},
        Case{"current", 0, "Error initializing global device context. "},
        Case{"window", 9, "Error initializing OpenGL pixel format. "},
        Case{"windowcontext", 9, "Error creating OpenGL context. "},
        Case{"share", 9, "Error joining OpenGL context to global. "}}) {
    ResetOpenGLState();
    gl.failStep = c.step;
    ZDrawerOpenGL drawer;
    EXPECT_FALSE(drawer.CreateContext(c.window)) << c.step;
    EXPECT_FALSE(drawer.HasContext());
    EXPECT_EQ(drawer.LastError().ToUtf8(), std::string(c.message) + "EGL_BAD_ALLOC") << c.step;
    // A later attempt starts over and succeeds.
    gl.failStep.clear();
    EXPECT_TRUE(drawer.CreateContext(c.window)) << c.step;
    EXPECT_TRUE(drawer.LastError().IsEmpty());
  }
}

TEST_F(ZDrawerOpenGLTest, FrameWithoutFramebufferClearsAndRepaintsAll) {
  ZDrawerOpenGL drawer;
  ASSERT_TRUE(drawer.CreateContext(0));
  drawer.SetOwningWindow(&window);
  drawer.BeginFrame({200, 300}, 1.0, 1.0);
  EXPECT_TRUE(window.repaintAll);
  EXPECT_EQ(gl.Count("Clear"), 1);
  EXPECT_EQ(gl.Count("Viewport 0 0 200 300"), 1);
  EXPECT_EQ(gl.Count("Ortho 0 200 300 0"), 1);
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{0, 0, 199, 299}));
  EXPECT_FALSE(drawer.IsScissorDirty());
  drawer.EndFrame();
  EXPECT_EQ(gl.calls.back(), "MakeCurrent none");
  EXPECT_EQ(gl.Count("SwapBuffers"), 1);
  // A scaled frame is presented at the physical size.
  drawer.BeginFrame({100, 50}, 1.5, 2.0);
  EXPECT_EQ(drawer.PhysicalSize(), (ZSize{150, 100}));
  EXPECT_EQ(drawer.GetWidth(), 150);
  drawer.EndFrame();
}

TEST_F(ZDrawerOpenGLTest, FramebufferKeepsItsTextureUntilTheSizeChanges) {
  ZOpenGLState::Get().exactSize = false;
  ZDrawerOpenGL drawer;
  ASSERT_TRUE(drawer.CreateContext(0));
  drawer.SetOwningWindow(&window);
  ASSERT_TRUE(drawer.MakeCurrent(true));
  ASSERT_TRUE(drawer.CreateFramebuffer());
  drawer.MakeCurrent(false);
  drawer.BeginFrame({50, 700}, 1.0, 1.0);
  EXPECT_EQ(drawer.FramebufferTextureSize(), (ZSize{64, 1024}));
  EXPECT_TRUE(window.repaintAll);
  EXPECT_EQ(gl.Count("Clear"), 0);
  drawer.EndFrame();
  drawer.BeginFrame({50, 700}, 1.0, 1.0);
  EXPECT_FALSE(window.repaintAll);
  EXPECT_EQ(drawer.PrepareFramebuffer(), 1);
  drawer.EndFrame();
  drawer.BeginFrame({80, 700}, 1.0, 1.0);
  EXPECT_TRUE(window.repaintAll);
  EXPECT_EQ(drawer.FramebufferTextureSize(), (ZSize{128, 1024}));
  drawer.EndFrame();
  // Releasing the context deletes the framebuffer and its texture.
  const uint32_t name = drawer.FramebufferName();
  drawer.ReleaseContext();
  EXPECT_EQ(gl.Count("DeleteFramebuffer " + std::to_string(name)), 1);
  EXPECT_EQ(gl.deleted.size(), 1U);
  EXPECT_EQ(drawer.FramebufferName(), 0U);
}

TEST_F(ZDrawerOpenGLTest, IncompleteFramebufferIsDeletedAndTheWindowDrawnDirectly) {
  gl.framebufferComplete = false;
  ZDrawerOpenGL drawer;
  ASSERT_TRUE(drawer.CreateContext(0));
  drawer.MakeCurrent(true);
  ASSERT_TRUE(drawer.CreateFramebuffer());
  drawer.BeginFrame({10, 10}, 1.0, 1.0);
  EXPECT_EQ(drawer.FramebufferName(), 0U);
  EXPECT_EQ(gl.Count("DeleteFramebuffer"), 1);
  EXPECT_EQ(gl.Count("Clear"), 1);
  drawer.EndFrame();
}

TEST_F(ZDrawerOpenGLTest, ScissorIsProgrammedOnlyForAChangedClip) {
  ZDrawerOpenGL drawer;
  StartFrame(drawer, {300, 300});
  drawer.SetClipRect({0, 0, 299, 299});
  EXPECT_FALSE(drawer.IsScissorDirty());
  drawer.SetClipRect({0, 0, 99, 49});
  EXPECT_TRUE(drawer.IsScissorDirty());
  ZBitmap b(ZSize{4, 4});
  drawer.BitBlt(ZRect{0, 0, 3, 3}, b, ZPoint{}, 255, ZBlendModes::AlphaBlend);
  drawer.BitBlt(ZRect{0, 0, 3, 3}, b, ZPoint{}, 255, ZBlendModes::AlphaBlend);
  EXPECT_EQ(gl.Count("Scissor"), 1);
  EXPECT_EQ(gl.Count("Scissor 0 250 100 50"), 1);
  drawer.EndFrame();
}

TEST_F(ZDrawerOpenGLTest, BitBltClampsOnlyTheFarEdges) {
  ZDrawerOpenGL drawer;
  StartFrame(drawer, {100, 100});
  ZBitmap b(ZSize{60, 20});
  drawer.BitBlt(ZRect{5, 7, 54, 16}, b, ZPoint{50, 0}, 128, ZBlendModes::Copy);
  EXPECT_EQ(Vertices(), (std::vector<std::string>{V(4.5, 6.5), V(14.5, 6.5), V(14.5, 16.5),
                                                  V(4.5, 16.5)}));
  EXPECT_EQ(gl.Count("Color 255 255 255 128"), 1);
  EXPECT_EQ(gl.Count("BlendFunc 1 0"), 1);
  EXPECT_EQ(gl.Count("TexCoord " + std::to_string(50.0F / 60.0F) + " 0.000000"), 1);
  EXPECT_EQ(gl.calls.back(), "BindTexture 0");
  drawer.EndFrame();
}

TEST_F(ZDrawerOpenGLTest, NoneAndUnknownModesDrawNothing) {
  ZDrawerOpenGL drawer;
  StartFrame(drawer, {100, 100});
  ZBitmap b(ZSize{8, 8});
  for (ZBlendMode mode : {0, 27, -3}) {
    drawer.BitBlt(ZRect{0, 0, 7, 7}, b, ZPoint{}, 255, mode);
    drawer.RotatedBlt(ZRect{0, 0, 7, 7}, b, ZRect{0, 0, 7, 7}, 0.5F, 255, mode);
    drawer.StretchBltArc(ZRect{0, 0, 7, 7}, b, ZRect{0, 0, 7, 7}, 0.0, 1.0, 255, mode);
  }
  EXPECT_EQ(gl.Count("Begin"), 0);
  drawer.EndFrame();
}

TEST_F(ZDrawerOpenGLTest, AlphaMaskOutsideTheClipMakesNoCall) {
  ZDrawerOpenGL drawer;
  StartFrame(drawer, {100, 100});
  ZAlphaMask mask;
  mask.SetSize({10, 10});
  mask.Fill(255);
  drawer.SetClipRect({0, 0, 49, 49});
  drawer.AlphaMask(ZRect{50, 0, 59, 9}, mask, ZPoint{}, 0xFF102030, ZBlendModes::AlphaBlend);
  EXPECT_TRUE(gl.calls.empty());
  drawer.AlphaMask(ZRect{45, 0, 54, 9}, mask, ZPoint{}, 0x80102030, ZBlendModes::AlphaBlend);
  EXPECT_EQ(gl.Count("Color 16 32 48 128"), 1);
  EXPECT_EQ(gl.Count("Scissor 0 50 50 50"), 1);
  EXPECT_EQ(Vertices().size(), 4U);
  drawer.EndFrame();
}

TEST_F(ZDrawerOpenGLTest, StretchBltHRepeatsDownFromTheTop) {
  ZDrawerOpenGL drawer;
  StartFrame(drawer, {100, 100});
  ZBitmap b(ZSize{6, 8});
  drawer.StretchBltH(ZRect{0, 0, 29, 19}, b, ZRect{0, 0, 5, 7}, 255, ZBlendModes::AlphaBlend);
  // One fan over the target's pixels. Across, the first and last pixel centres sample the
  // first and last source columns' centres; down, 20 / 8 = 2.5 band heights from the top edge,
  // wrapping.
  ExpectNear(Pairs("Vertex"), {{-0.5, -0.5}, {29.5, -0.5}, {29.5, 19.5}, {-0.5, 19.5}});
  const double s0 = (0.5 - 0.5 * 5 / 29) / 6;
  const double s1 = (0.5 + 29.5 * 5 / 29) / 6;
  ExpectNear(Pairs("TexCoord"), {{s0, 0.0}, {s1, 0.0}, {s1, 2.5}, {s0, 2.5}});
  EXPECT_EQ(gl.Count("TexParameter " + std::to_string(GL_TEXTURE_WRAP_T) + " " +
                     std::to_string(GL_REPEAT)),
            1);
  gl.calls.clear();
  drawer.StretchBltV(ZRect{0, 0, 29, 19}, b, ZRect{0, 0, 5, 7}, 255, ZBlendModes::AlphaBlend);
  const double t0 = (0.5 - 0.5 * 7 / 19) / 8;
  const double t1 = (0.5 + 19.5 * 7 / 19) / 8;
  ExpectNear(Pairs("TexCoord"), {{0.0, t0}, {5.0, t0}, {5.0, t1}, {0.0, t1}});
  drawer.EndFrame();
}

TEST_F(ZDrawerOpenGLTest, RotatedBltStaysInsideItsTarget) {
  ZDrawerOpenGL drawer;
  StartFrame(drawer, {200, 200});
  ZBitmap b(ZSize{10, 10});
  const double spare = zgl::kEdgeSpare;
  // Each vertex is textured from its position as the software maps it: unturned, x 0..99 onto
  // 0..9 and y 0..19 onto 0..9 (texel centres at half steps).
  for (const float angle : {0.0F, 0.5F, static_cast<float>(std::numbers::pi / 2)}) {
    gl.calls.clear();
    drawer.RotatedBlt(ZRect{0, 0, 99, 19}, b, ZRect{0, 0, 9, 9}, angle, 255,
                      ZBlendModes::AlphaBlend);
    const std::vector<ZDoublePoint> vertices = Pairs("Vertex");
    const std::vector<ZDoublePoint> textured = Pairs("TexCoord");
    // Unturned the pixel centres' box; turned, the box cut by the turned source.
    ASSERT_EQ(vertices.size(), angle == 0.0F ? 4U : vertices.size()) << angle;
    ASSERT_GE(vertices.size(), 3U) << angle;
    ASSERT_EQ(vertices.size(), textured.size());
    const double s = std::sin(static_cast<double>(angle));
    const double c = std::cos(static_cast<double>(angle));
    for (size_t i = 0; i < vertices.size(); ++i) {
      const ZDoublePoint& p = vertices[i];
      // Never outside the target's pixels; unturned, their centres' box with the spare.
      const double edge = angle == 0.0F ? spare : 0.5;
      EXPECT_GE(p.x, -edge - 1e-4);
      EXPECT_LE(p.x, 99 + edge + 1e-4);
      EXPECT_GE(p.y, -edge - 1e-4);
      EXPECT_LE(p.y, 19 + edge + 1e-4);
      const double u = p.x * 9 / 99 - 4.5;
      const double v = p.y * 9 / 19 - 4.5;
      EXPECT_NEAR(textured[i].x * 10 - 0.5, u * c - v * s + 4.5, 1e-4) << angle;
      EXPECT_NEAR(textured[i].y * 10 - 0.5, u * s + v * c + 4.5, 1e-4) << angle;
    }
  }
  drawer.EndFrame();
}

TEST_F(ZDrawerOpenGLTest, ArcFanCoversTheSectorOfTheTarget) {
  ZDrawerOpenGL drawer;
  StartFrame(drawer, {200, 200});
  ZBitmap b(ZSize{10, 10});
  const ZRect target{0, 0, 99, 99};
  const double half = std::numbers::pi / 2;
  drawer.StretchBltArc(target, b, ZRect{0, 0, 9, 9}, 1.0, 1.0, 255, ZBlendModes::AlphaBlend);
  EXPECT_EQ(gl.Count("Begin"), 0);
  drawer.StretchBltArc(target, b, ZRect{0, 0, 9, 9}, 0.0, half, 255, ZBlendModes::AlphaBlend);
  const std::vector<std::string> forward = Vertices();
  EXPECT_EQ(gl.Count("Begin " + std::to_string(GL_TRIANGLE_FAN)), 1);
  EXPECT_EQ(gl.Count("TexParameter " + std::to_string(GL_TEXTURE_MAG_FILTER) + " " +
                     std::to_string(GL_NEAREST)),
            1);
  // The lower left quarter: from the centre (straight down just left out) through the
  // bottom-left corner of the pixels' area.
  const std::vector<ZDoublePoint> points = Pairs("Vertex");
  for (const ZDoublePoint& p : points) {
    EXPECT_LE(p.x, 49.5 + 1e-4);
    EXPECT_GE(p.y, 49.5 - zgl::kEdgeSpare - 1e-4);
  }
  EXPECT_NE(std::find(forward.begin(), forward.end(), V(-0.5, 99.5)), forward.end());
  // Sampled by nearest pixel, truncated: texel = source position, 0..9 over 0..99.
  const std::vector<ZDoublePoint> textured = Pairs("TexCoord");
  ASSERT_EQ(textured.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i)
    EXPECT_NEAR(textured[i].x * 10, points[i].x * 9 / 99 + 1.0 / 1024, 1e-4);
  gl.calls.clear();
  drawer.StretchBltArc(target, b, ZRect{0, 0, 9, 9}, half, 0.0, 255, ZBlendModes::AlphaBlend);
  EXPECT_EQ(Vertices(), forward);
  // Over half a turn, in convex pieces of at most a quarter.
  gl.calls.clear();
  drawer.StretchBltArc(target, b, ZRect{0, 0, 9, 9}, 1.0, 5.5, 255, ZBlendModes::AlphaBlend);
  EXPECT_EQ(gl.Count("Begin " + std::to_string(GL_TRIANGLE_FAN)), 3);
  drawer.EndFrame();
}

TEST_F(ZDrawerOpenGLTest, PatBltRepeatsFromTheTargetCorner) {
  ZDrawerOpenGL drawer;
  StartFrame(drawer, {100, 100});
  ZBitmap b(ZSize{16, 16});
  drawer.PatBlt(ZRect{10, 10, 29, 13}, b, ZRect{0, 0, 7, 7}, 255, ZBlendModes::AlphaBlend);
  // The pattern's own texture, addressed from (0, 0): 20 / 8 across, 4 / 8 down.
  EXPECT_EQ(gl.Count("TexCoord 2.500000 0.500000"), 1);
  EXPECT_EQ(ZOpenGLTexture::Of(b)->SubTextureCount(), 1);
  drawer.EndFrame();
}


class ZDrawerOpenGLText : public ZDrawerOpenGLTest {
 protected:
  void SetUp() override { ZFont::AddLibraryRef(); }
  void TearDown() override {
    ZFont::ReleaseLibraryRef();
    ZDrawerOpenGLTest::TearDown();
  }
};

TEST_F(ZDrawerOpenGLText, TextDrawsOneQuadPerGlyphWhereTheLayoutPutsIt) {
  ZDrawerOpenGL drawer;
  StartFrame(drawer, {100, 100});
  // A font without a face, and blanks, issue no primitive.
  ZFont faceless;
  drawer.AlignedTextOut(faceless, ZRect{0, 0, 99, 99}, ZString("ab"), 0, 0xFF000000, 1);
  EXPECT_TRUE(gl.calls.empty());
  ZFont font;
  font.SetDescription(ZFontRequest{ZString(ZFont::kBundledFaceName), false, false, true, 12.0, 0});
  ASSERT_TRUE(font.HasLoadedFace());
  drawer.AlignedTextOut(font, ZRect{10, 20, 99, 99}, ZString("   "), 0, 0xFF000000, 1);
  EXPECT_EQ(gl.Count("Begin"), 0);
  drawer.AlignedTextOut(font, ZRect{10, 20, 99, 99}, ZString("a b"), 0, 0xFF000000, 1);
  EXPECT_EQ(gl.Count("Begin"), 2);
  // The first glyph's quad starts at the outer corner of its mask's top-left pixel, where the
  // layout places it.
  ZStringTextSource source(ZString("a b"), &font);
  ZTextLayout layout(ZRect{10, 20, 99, 99}, source, 0);
  ZTextItem item;
  while (layout.NextItem(item) && item.mask == nullptr) {
  }
  ASSERT_NE(item.mask, nullptr);
  EXPECT_EQ(Vertices()[0], V(item.maskX - 0.5, item.maskY - 0.5));
  drawer.EndFrame();
}

TEST_F(ZDrawerOpenGLTest, TeardownAndReadBack) {
  {
    ZDrawerOpenGL never;
    never.ReleaseContext();
    EXPECT_EQ(never.PhysicalSize(), (ZSize{}));
    EXPECT_EQ(gl.Count("DestroyContext"), 0);
  }
  ZDrawerOpenGL drawer;
  StartFrame(drawer, {30, 20});
  drawer.EndFrame();
  ZBitmap shot;
  drawer.GetScreenShot(shot);
  EXPECT_EQ(shot.Size(), (ZSize{30, 20}));
  EXPECT_EQ(gl.Count("ReadPixels 0 0 30 20"), 1);
  EXPECT_EQ(gl.calls.back(), "MakeCurrent none");
}

// A later connection may open at the closed one's address, where EGL would hand out the display
// it still held initialised on the closed one.
TEST_F(ZDrawerOpenGLTest, ReleasingTheGlobalResourcesTerminatesTheDisplayOnce) {
  {
    ZDrawerOpenGL drawer;
    ASSERT_TRUE(drawer.CreateContext(0));
  }
  ZDrawerOpenGL::ReleaseGlobalResources();
  EXPECT_EQ(gl.Count("TerminateDisplay"), 1);
  ZDrawerOpenGL::ReleaseGlobalResources();
  EXPECT_EQ(gl.Count("TerminateDisplay"), 1);
  // The next context gets a display anew.
  ZDrawerOpenGL again;
  ASSERT_TRUE(again.CreateContext(0));
  EXPECT_EQ(gl.Count("GetDisplay"), 2);
}

// A mode that reads the target: the pixels an operation may change (its rectangle and a pixel
// round it, within the scissor box) copied on unit 1, the program made once and kept on while
// such modes follow; the fixed pipeline back for factor modes, raw pixels and the frame's end;
// each mode's equation set only when it changes.
TEST_F(ZDrawerOpenGLTest, ModesThatReadTheTargetCopyWhatTheyCoverIntoTheProgram) {
  ZDrawerOpenGL drawer;
  StartFrame(drawer, {100, 50});
  drawer.SetClipRect({10, 5, 29, 14});
  ZRect all{0, 0, 99, 49};
  drawer.FillRectangle(all, 0x80FF0000, ZBlendModes::Screen);
  const std::vector<std::string> first = gl.From("CreateProgram");
  ASSERT_GE(first.size(), 12U);
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 12),
            (std::vector<std::string>{"CreateProgram", "UseProgram 1", "Uniform paint 0",
                                      "Uniform frame 1", "ActiveTexture 1", "GenTexture 1",
                                      "BindTexture 1", "TexImage2D 1 100x50",
                                      "TexParameter 10241 9728", "TexParameter 10240 9728",
                                      "CopyTexSubImage2D 1 10 35 20 10", "ActiveTexture 0"}));
  EXPECT_EQ(Logged("Uniform"), (std::vector<std::string>{"paint 0", "frame 1", "mode 4",
                                                         "paintKind 0"}));
  ZBitmap image(ZSize{4, 4});
  ZAlphaMask mask;
  mask.SetSize({4, 4});
  gl.calls.clear();
  drawer.BitBlt(ZRect{12, 6, 15, 9}, image, ZPoint{}, 255, ZBlendModes::Difference);
  drawer.AlphaMask(ZRect{12, 6, 15, 9}, mask, ZPoint{}, 0xFF00FF00, ZBlendModes::Min);
  EXPECT_EQ(gl.Count("CreateProgram") + gl.Count("UseProgram") + gl.Count("TexImage2D 1"), 0);
  EXPECT_EQ(gl.Count("CopyTexSubImage2D 1 11 39 6 6"), 2);
  EXPECT_EQ(Logged("Uniform"),
            (std::vector<std::string>{"mode 22", "paintKind 2", "mode 18", "paintKind 1"}));
  gl.calls.clear();
  ZRect r{12, 6, 20, 10};
  drawer.FillRectangle(r, 0x80FF0000, ZBlendModes::Subtract);
  drawer.FillRectangle(r, 0x80FF0000, ZBlendModes::Add);
  drawer.FillRectangle(r, 0x80FF0000, ZBlendModes::AlphaBlend);
  EXPECT_EQ(Logged("UseProgram"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Logged("BlendEquation"),
            (std::vector<std::string>{std::to_string(GL_FUNC_REVERSE_SUBTRACT),
                                      std::to_string(GL_FUNC_ADD)}));
  drawer.FillRectangle(r, 0x80FF0000, ZBlendModes::Screen);
  drawer.SetPixel(ZPoint{12, 6}, 0xFFFFFFFF);
  drawer.FillRectangle(r, 0x80FF0000, ZBlendModes::Invert);
  drawer.EndFrame();
  EXPECT_EQ(Logged("UseProgram"), (std::vector<std::string>{"0", "1", "0", "1", "0"}));
  EXPECT_EQ(gl.Count("BlendEquation"), 2);
  // The program and the copy go with the context.
  drawer.ReleaseContext();
  EXPECT_EQ(gl.Count("DeleteProgram 1"), 1);
  EXPECT_EQ(std::count(gl.deleted.begin(), gl.deleted.end(), 1U), 1);
}

// A driver without the program's language: those modes blend by source alpha, and the program
// is not tried again.
TEST_F(ZDrawerOpenGLTest, WithoutTheProgramModesBlendBySourceAlpha) {
  gl.failProgram = true;
  ZDrawerOpenGL drawer;
  StartFrame(drawer, {100, 50});
  ZRect r{12, 6, 20, 10};
  drawer.FillRectangle(r, 0x80FF0000, ZBlendModes::Screen);
  drawer.FillRectangle(r, 0x80FF0000, ZBlendModes::Color);
  EXPECT_EQ(gl.Count("CreateProgram"), 1);
  EXPECT_EQ(gl.Count("UseProgram") + gl.Count("CopyTexSubImage2D"), 0);
  EXPECT_EQ(gl.Count("BlendFunc " + std::to_string(GL_SRC_ALPHA) + " " +
                     std::to_string(GL_ONE_MINUS_SRC_ALPHA)),
            2);
  drawer.EndFrame();
}

}  // namespace
