#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ZByteOrder.h"
#include "core/ZException.h"
#include "core/ZZlibStream.h"
#include "draw/ZDrawer.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyle.h"
#include "gui/ZStyleServices.h"
#include "io/ZXMLItem.h"
#include "tests/core/ZTempFolder.h"
#include "tests/gui/ZStyleFixture.h"
#include "ZPaintFixture.h"
#include "ZTestWindow.h"

namespace {

std::unique_ptr<ZXMLItem> Settings(std::initializer_list<std::pair<const char*, ZVariant>> values) {
  auto settings = std::make_unique<ZXMLItem>(ZString("StyleConfiguration"));
  for (const auto& [key, value] : values) settings->SetAttribute(ZXMLKey(ZString::FromUtf8(key)), value);
  return settings;
}

ZVariant TextValue(const char* text) { return ZVariant(ZString::FromUtf8(text)); }

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes) {
  ZMemoryStream out;
  ZZlibStream zlib;
  zlib.Init(&out, true, 90);
  zlib.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  zlib.Finish();
  zlib.End();
  return {out.GetData(), out.GetData() + out.GetSize()};
}

// A "MASK" stream of a size with every coverage byte value; the size fields may lie.
std::vector<uint8_t> MaskStream(int32_t width, int32_t height, uint8_t value, int64_t bytes) {
  std::vector<uint8_t> out(20 + size_t(bytes), value);
  std::memcpy(out.data(), "MASK", 4);
  ZStoreLE32(out.data() + 4, uint32_t(width));
  ZStoreLE32(out.data() + 8, uint32_t(height));
  ZStoreLE32(out.data() + 12, 0);
  ZStoreLE32(out.data() + 16, 0);
  return out;
}

std::vector<uint8_t> PngOf(int32_t width, int32_t height, uint32_t color) {
  ZBitmap bitmap(ZSize{width, height});
  bitmap.Fill(color);
  ZMemoryStream out;
  bitmap.WritePNG(out);
  return {out.GetData(), out.GetData() + out.GetSize()};
}

// The style services need the font library.
class ZStyleTest : public ::testing::Test {
 protected:
  void TearDown() override { ZStyle::SetStdImageData(nullptr); }
  ZFontLibraryHold fontLibrary;
};

// A style with frames: outer borders (3, 2), inner (1, 4), a caption bar of 20.
class ZFramedStyle : public ZStyle {
 public:
  ZPoint GetFrameBorders(int32_t, int32_t selector) override {
    return selector == 0 ? outer : ZPoint{1, 4};
  }
  int32_t GetCaptionHeight(int32_t, int32_t, bool) override { return 20; }
  ZPoint outer{3, 2};
};

}  // namespace

TEST_F(ZStyleTest, CursorRecordsAndTheirNativeCursorsGoWithTheStyle) {
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  system.Initialize();
  ZTestWindow window;
  system.CreateNativeWindow(window, ZString("Cursor"), false, {0, 0}, window.size, false);
  {
    ZStyle used;
    EXPECT_EQ(used.referenceCount.load(), 0);
    EXPECT_FALSE(used.HasResources());
    EXPECT_EQ(used.ColorScheme(), -1);
    ZCursorImage& image = *used.GetStdCursor(3);
    EXPECT_TRUE(image.pixels.empty());  // no built-in cursors
    image.width = image.height = 2;
    image.pixels.assign(4, 0xFF000000u);
    system.SetCursor(window, &image, 100);
    EXPECT_EQ(fake.LiveCursorCount(), 1u);
    EXPECT_EQ(used.GetStdCursor(16), nullptr);
    EXPECT_EQ(used.GetStdCursor(-1), nullptr);
  }
  EXPECT_EQ(fake.LiveCursorCount(), 0u);
  system.DestroyNativeWindow(window);
}

TEST_F(ZStyleTest, ResourcesLoadSaveAndTheirAbsence) {
  ZStyle style;
  ZMemoryStream sink;
  try {
    style.SaveResources(sink);
    ADD_FAILURE() << "saved without resources";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Style resources have not been loaded.");
  }
  // No library and no built-in style (this program carries none): the same message.
  try {
    style.Initialize(nullptr);
    ADD_FAILURE() << "initialised without resources";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Style resources have not been loaded.");
  }

  const std::vector<uint8_t> bytes = StyleLibraryBytes(R"(<style name="First"/>)");
  ZMemoryStream good;
  good.Write(bytes.data(), int64_t(bytes.size()));
  good.Seek(0, 0);
  style.LoadResources(good);
  EXPECT_FALSE(style.ResourcesGiven());
  ZMemoryStream truncated;
  truncated.Write(bytes.data(), 10);
  truncated.Seek(0, 0);
  EXPECT_THROW(style.LoadResources(truncated), ZException);
  EXPECT_EQ(style.GetResources().GetAttributeText(ZXMLKey("name"), ZString()).ToUtf8(), "First");
  style.SaveResources(sink);
  EXPECT_GT(sink.GetSize(), 12);
  style.SetResources(StyleLibrary(R"(<style name="Given"/>)"));
  EXPECT_TRUE(style.ResourcesGiven());
}

TEST_F(ZStyleTest, StyleFilesAreListedByTitleInFoldedOrder) {
  ZTempFolder folder;
  ZStyle style;
  style.folder = folder.Path("none");
  std::vector<ZString> titles{ZString("stale")};
  style.ListStyleFiles(titles);
  EXPECT_TRUE(titles.empty());
  for (const char* name : {"Zinc.zstyle", "\xc3\x89tain.zstyle", "alpha.ZSTYLE", "notes.txt"})
    folder.Put(std::string("styles/") + name, "x");
  style.folder = folder.Path("styles");
  style.ListStyleFiles(titles);
  std::vector<std::string> got;
  for (const ZString& t : titles) got.push_back(t.ToUtf8());
  EXPECT_EQ(got, (std::vector<std::string>{"\xc3\x89tain", "Zinc", "alpha"}));
  EXPECT_EQ(ZStyle().GetFolder().ToUtf8().substr(ZStyle().GetFolder().ToUtf8().size() - 8),
            "/ZStyles");
}

TEST_F(ZStyleTest, ScaleRoundsTheZoomedLengthOutsideOnePercentOfOne) {
  struct Case {
    double resize;
    int32_t length;
    int32_t scaled;
  };
  for (const Case& c : {Case{1.005, 10, 10}, Case{1.5, 10, 15}, Case{1.25, 3, 4},
                        Case{0.05, 10, 10}, Case{2.0, -3, -6}, Case{1.25, 2, 2}}) {
    std::unique_ptr<ZStyle> style = TestStyle();
    style->ApplySettings(*Settings({{"Resize", ZVariant(c.resize)}}));
    EXPECT_EQ(style->ScaleX(c.length), c.scaled) << c.resize << " " << c.length;
    EXPECT_EQ(style->ScaleY(c.length), c.scaled) << c.resize << " " << c.length;
  }
}

TEST_F(ZStyleTest, FrameAndCaptionGeometry) {
  ZFramedStyle style;
  style.SetResources(StyleLibrary(std::string("<style>") + kTestStyleFonts + "</style>"));
  style.Initialize(nullptr);
  ZControl control(nullptr, ZString("c"));
  control.size = {50, 40};
  control.controlType = ZControl::kControl;
  ZRect a, b;
  style.GetClientRects(control, a, b);
  EXPECT_EQ(a, (ZRect{3, 2, 46, 37}));
  EXPECT_EQ(b, (ZRect{1, 4, 48, 35}));
  EXPECT_EQ(style.AddFrame(control, false, 10), 16);
  EXPECT_EQ(style.RemoveFrame(control, true, 10), 6);
  EXPECT_EQ(style.GetCollapsedSize(control), (ZPoint{0, 8}));  // (0, 2 by) of the inner border
  EXPECT_TRUE(style.IsInCaption(control, {0, 3}));             // against the inner y border
  EXPECT_FALSE(style.IsInCaption(control, {0, 4}));
  EXPECT_EQ(style.GetWindowSize(control, {10, 10}, 1), (ZPoint{12, 18}));
  EXPECT_EQ(style.GetFrameOverhang(control), (ZPoint{0, 0}));

  control.captionType = 2;
  style.GetClientRects(control, a, b);
  EXPECT_EQ(a.y1, 20);
  EXPECT_EQ(b.y1, 20);
  EXPECT_EQ(style.GetCollapsedSize(control), (ZPoint{0, 20}));
  EXPECT_TRUE(style.IsInCaption(control, {0, 19}));
  EXPECT_EQ(style.GetWindowSize(control, {10, 10}, 0), (ZPoint{16, 32}));

  // A window frame has the window border metrics on both selectors.
  control.captionType = 0;
  control.windowFrame = true;
  style.GetClientRects(control, a, b);
  EXPECT_EQ(a, (ZRect{3, 3, 46, 36}));
  EXPECT_EQ(b, a);

  // Collapsed: the collapsed height and the larger width.
  control.windowFrame = false;
  control.collapsedSize = {60, 12};
  control.ownCollapsedState.collapsed = 1;
  style.GetClientRects(control, a, b);
  EXPECT_EQ(a, (ZRect{3, 2, 56, 9}));

  style.outer = {-2, -5};
  EXPECT_EQ(style.GetFrameOverhang(control), (ZPoint{4, 10}));
  for (int32_t type : {25, 99}) {
    control.controlType = type;
    EXPECT_EQ(style.GetFrameOverhang(control), (ZPoint{0, 0}));
    EXPECT_EQ(style.GetDefaultLayoutBorders(control), (ZPoint{0, 0}));
    EXPECT_EQ(style.GetTextShadowAlpha(control), 0);
  }
  style.ResetWindowHeights(control);
  EXPECT_EQ(control.size.y, 0);
  EXPECT_EQ(control.minimalSize.y, 0);
  // The inversion bit against the invert flag.
  EXPECT_FALSE(style.IsInverted(control, 0));
  control.invertFlag = true;
  EXPECT_TRUE(style.IsInverted(control, 0));
  control.styleBits = ZControl::kStyleInverted;
  EXPECT_FALSE(style.IsInverted(control, 0));
}

TEST_F(ZStyleTest, SettingsTravelThroughTheResourceRoot) {
  std::unique_ptr<ZStyle> style = TestStyle(R"(MainColor1="102030")");
  // An empty item describes the default settings.
  EXPECT_TRUE(style->HasSameSettings(*Settings({})));
  style->ApplySettings(*Settings({{"Resize", ZVariant(1.5)}, {"InvertColors", ZVariant(1)},
                                  {"MainColor0", TextValue("11223344")}, {"ColorScheme", TextValue("7x")},
                                  {"Style", TextValue("Neon")}}));
  style->Initialize(nullptr);
  EXPECT_EQ(style->ColorScheme(), 7);
  ZXMLItem& root = style->GetResources();
  EXPECT_EQ(root.GetAttributeText(ZXMLKey("MainColor0"), ZString()).ToUtf8(), "11223344");
  EXPECT_EQ(root.GetAttributeText(ZXMLKey("EnableUpperCase"), ZString()).ToUtf8(), "0");

  ZXMLItem stored;
  style->StoreSettings(stored);
  EXPECT_EQ(stored.GetAttributeText(ZXMLKey("MainColor0"), ZString()).ToUtf8(), "11223344");
  EXPECT_EQ(stored.GetAttributeText(ZXMLKey("MainColor1"), ZString()).ToUtf8(), "102030FF");
  EXPECT_EQ(stored.GetAttributeText(ZXMLKey("MainColor2"), ZString()).ToUtf8(), "7F7F7FFF");
  EXPECT_EQ(stored.GetAttributeText(ZXMLKey("MainColor4"), ZString()).ToUtf8(), "7F7F7F00");
  EXPECT_EQ(stored.GetAttributeText(ZXMLKey("InvertColors"), ZString()).ToUtf8(), "1");
  EXPECT_EQ(stored.GetAttributeText(ZXMLKey("ColorScheme"), ZString()).ToUtf8(), "7");
  EXPECT_TRUE(style->HasSameSettings(stored));

  struct Case {
    const char* name;
    std::unique_ptr<ZXMLItem> settings;
    bool same;
  };
  Case cases[] = {
      {"only the size", Settings({{"Resize", ZVariant(1.5)}, {"InvertColors", ZVariant(1)},
                                  {"Style", TextValue("Neon")}}),
       true},
      {"other size", Settings({{"Resize", ZVariant(1.4)}, {"InvertColors", ZVariant(1)},
                               {"Style", TextValue("Neon")}}),
       false},
      {"no inversion", Settings({{"Resize", ZVariant(1.5)}, {"Style", TextValue("Neon")}}), false},
      {"other colour", Settings({{"Resize", ZVariant(1.5)}, {"InvertColors", ZVariant(1)},
                                 {"Style", TextValue("Neon")}, {"MainColor0", TextValue("11223345")}}),
       false},
      {"other style", Settings({{"Resize", ZVariant(1.5)}, {"InvertColors", ZVariant(1)},
                                {"Style", TextValue("Glass")}}),
       false},
  };
  for (Case& c : cases) EXPECT_EQ(style->HasSameSettings(*c.settings), c.same) << c.name;

  // A clone has the same library and settings, and changing it leaves the original alone.
  std::unique_ptr<ZStyle> clone = style->Clone();
  EXPECT_TRUE(clone->HasSameSettings(stored));
  EXPECT_EQ(clone->GetMetric(ZStyle::kWindowBorderSizeX), style->GetMetric(ZStyle::kWindowBorderSizeX));
  clone->ApplySettings(*Settings({{"Resize", ZVariant(1.0)}}));
  EXPECT_DOUBLE_EQ(style->Scale(), 1.5);
  EXPECT_EQ(style->GetResources().GetAttributeText(ZXMLKey("Resize"), ZString()).ToUtf8(), "1.5");
}

namespace {

class ZSchemes : public ZColorSchemeSource {
 public:
  std::unique_ptr<ZXMLItem> GetPreset(const ZString& styleName, int32_t index) override {
    asked = styleName.ToUtf8() + "/" + std::to_string(index);
    if (index != 2) throw ZException({}, ZString("Preset hasn't been found."), 0);
    auto preset = std::make_unique<ZXMLItem>(ZString("preset"));
    preset->SetAttribute(ZXMLKey("MainColor3"), TextValue("00FF00"));
    return preset;
  }
  std::string asked;
};

}  // namespace

TEST_F(ZStyleTest, AColourSchemeGivesItsPresetOrDropsTheColours) {
  ZSchemes schemes;
  ZStyle::SetColorSchemeSource(&schemes);
  std::unique_ptr<ZStyle> style = TestStyle(R"(MainColor3="112233")");
  const auto scheme = [](const char* index) {
    return Settings({{"SetDefaultColors", ZVariant(1)}, {"ColorScheme", TextValue(index)},
                     {"MainColor3", TextValue("445566")}, {"InvertColors", ZVariant(1)}});
  };
  auto found = scheme("2");
  style->ApplySettings(*found);
  EXPECT_EQ(schemes.asked, "Neon/2");
  EXPECT_EQ(style->StoredMainColors()[3], 0xFF00FF00u);
  EXPECT_TRUE(style->InvertColors());
  // The caller's item is left as it was.
  EXPECT_EQ(found->GetAttributeText(ZXMLKey("MainColor3"), ZString()).ToUtf8(), "445566");

  std::unique_ptr<ZStyle> missing = TestStyle(R"(MainColor3="112233")");
  missing->ApplySettings(*scheme("5"));
  EXPECT_EQ(missing->StoredMainColors()[3], 0xFF112233u);  // the style file's colour
  EXPECT_FALSE(missing->InvertColors());
  ZStyle::SetColorSchemeSource(nullptr);
  std::unique_ptr<ZStyle> none = TestStyle(R"(MainColor3="112233")");
  none->ApplySettings(*scheme("2"));
  EXPECT_EQ(none->StoredMainColors()[3], 0xFF112233u);
}

TEST_F(ZStyleTest, ColourModelFromTheMainColours) {
  struct Case {
    const char* name;
    const char* root;
    uint32_t text, inverted;
  };
  const Case cases[] = {
      {"black", R"(NoColor2ForTextAndShapes="0" MainColor2="000000")", 0xFFFFFFFFu, 0xFF000000u},
      {"white", R"(NoColor2ForTextAndShapes="0" MainColor2="FFFFFF80")", 0x80FFFFFFu, 0x80000000u},
      {"dark", R"(NoColor2ForTextAndShapes="0" MainColor2="402010")", 0xFFFF7F3Fu, 0xFF402010u},
      {"fixed", R"(MainColor2="402010")", 0xFFFFFFFFu, 0xFF000000u},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZStyle> style = TestStyle(c.root);
    style->Initialize(nullptr);
    for (int32_t i : {0, 1}) EXPECT_EQ(style->GetColor(i, nullptr, 0), c.text) << c.name;
    ZControl inverted(nullptr, ZString("i"));
    inverted.invertFlag = true;
    EXPECT_EQ(style->GetColor(0, &inverted, ZStyle::kEnabled), c.inverted) << c.name;
    EXPECT_EQ(style->GetColor(5, nullptr, 0), 0u) << c.name;  // only 0 to 4 are asked
  }

  // Inversion is the brightness complement of each main colour.
  std::unique_ptr<ZStyle> style = TestStyle(R"(InvertColors="1" MainColor0="C86432" MainColor1="000000")");
  style->Initialize(nullptr);
  EXPECT_EQ(style->MainColors()[0], 0xFF371B0Du);  // (55, 27, 13)
  EXPECT_EQ(style->MainColors()[1], 0xFFFFFFFFu);
  EXPECT_EQ(style->StoredMainColors()[0], 0xFFC86432u);
  EXPECT_DOUBLE_EQ(style->Scale(), 1.0);
}

TEST_F(ZStyleTest, StateAlphasScaleColoursOfAControl) {
  std::unique_ptr<ZStyle> style =
      TestStyle("", R"(<colors red="FF0000" disabledalpha="0.5" focusedalpha="0.8")"
                    R"( highlightedalpha="2" clickedalpha="0.25"/>)");
  style->Initialize(nullptr);
  ZControl control(nullptr, ZString("c"));
  struct Case {
    uint8_t state;
    uint32_t alpha;
  };
  // 255 x the factors, truncated and clamped.
  for (const Case& c : {Case{ZStyle::kEnabled, 255}, Case{0, 127},
                        Case{ZStyle::kEnabled | ZStyle::kFocused, 204},
                        Case{ZStyle::kEnabled | ZStyle::kHighlighted, 255},
                        Case{ZStyle::kFocused | ZStyle::kPressed, 25}}) {
    EXPECT_EQ(style->GetColor(0, &control, c.state) >> 24, c.alpha) << int(c.state);
  }
  EXPECT_EQ(style->GetColor(0, nullptr, 0) >> 24, 255u);  // no control: the state is ignored
  // Red at the text's brightness, and at 128 for its inverted form.
  EXPECT_EQ(style->GetColor(2, nullptr, 0), 0xFFFF0000u);
  control.invertFlag = true;
  EXPECT_EQ(style->GetColor(2, &control, ZStyle::kEnabled), 0xFF800000u);
  // With a bright shape colour colours far from bright become bright and at most half
  // saturated; inverted, colours far from dark become dark.
  control.invertFlag = false;
  EXPECT_EQ(style->AdjustColor(0xFFFFE0E0u, &control, ZStyle::kEnabled), 0xFFFFE0E0u);
  EXPECT_EQ(style->AdjustColor(0xFF202020u, &control, ZStyle::kEnabled), 0xFFFFFFFFu);
  EXPECT_EQ(style->AdjustColor(0xFF202020u, &control, 0), 0x7FFFFFFFu);
  control.invertFlag = true;
  EXPECT_EQ(style->AdjustColor(0xFF202020u, &control, ZStyle::kEnabled), 0xFF202020u);
  EXPECT_EQ(style->AdjustColor(0xFFFFE0E0u, &control, ZStyle::kEnabled), 0xFF605454u);
  EXPECT_EQ(style->GetOverlayColor(), 0x007F7F7Fu);  // main colour 4 has alpha 0
}

TEST_F(ZStyleTest, MetricsAtZoomTwoAndTheirFixups) {
  std::unique_ptr<ZStyle> style = TestStyle(R"(Resize="2" AutoColorInvertLimit="0" LabelSpace="5")");
  style->Initialize(nullptr);
  struct Case {
    int32_t index;
    int32_t value;
  };
  for (const Case& c : {Case{ZStyle::kWindowBorderSizeY, 6}, Case{ZStyle::kWindowBorderSizeX, 6},
                        Case{ZStyle::kDefLayoutSpace, 3}, Case{ZStyle::kAutoColorInvertLimit, 128},
                        Case{7, 10}, Case{19, 32}, Case{22, 12}, Case{ZStyle::kYSpaceInZContent, 2},
                        Case{ZStyle::kDefaultListBoxItemHeight, 14}, Case{49, 0}, Case{50, 0},
                        Case{-1, 0}}) {
    EXPECT_EQ(style->GetMetric(c.index), c.value) << c.index;
  }
}

TEST_F(ZStyleTest, StandardMasksComeFromTheSetOfTheirSizeAndAreDecodedOnce) {
  static ZStdImageData images;
  const std::vector<uint8_t> small = Deflate(MaskStream(4, 4, 10, 16));
  const std::vector<uint8_t> large = Deflate(MaskStream(4, 4, 200, 16));
  // A stream whose size fields ask for 4 GB of coverage, and one that is no zlib data.
  const std::vector<uint8_t> hostile = Deflate(MaskStream(65536, 65536, 1, 4096));
  const std::vector<uint8_t> garbage{1, 2, 3, 4};
  images.smallMasks[0] = small;
  images.largeMasks[0] = large;
  images.smallMasks[137] = hostile;
  images.smallMasks[5] = garbage;
  ZStyle::SetStdImageData(&images);
  struct Case {
    double resize;
    int32_t side;
    uint8_t coverage;
  };
  for (const Case& c : {Case{1.3, 17, 10}, Case{1.35, 18, 200}}) {
    std::unique_ptr<ZStyle> style = TestStyle();
    style->ApplySettings(*Settings({{"Resize", ZVariant(c.resize)}}));
    style->Initialize(nullptr);
    ASSERT_EQ(style->ScaleY(13), c.side);
    ZAlphaMask* mask = style->GetStdAlphaMask(0, nullptr, 1);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Size(), (ZSize{c.side, c.side})) << c.resize;
    EXPECT_EQ(mask->Coverage()[0], c.coverage) << c.resize;
    EXPECT_EQ(style->GetStdAlphaMask(0, nullptr, 1), mask);
    // Entries without data, that do not inflate or that are too large stay empty.
    for (int32_t index : {1, 5, 137})
      EXPECT_EQ(style->GetStdAlphaMask(index, nullptr, 1)->Width(), 0) << index;
    for (int32_t index : {138, -5, -1}) EXPECT_EQ(style->GetStdAlphaMask(index, nullptr, 1), nullptr);
    // A new initialisation empties the cache for the new size.
    style->Initialize(nullptr);
    EXPECT_EQ(style->stdAlphaMasks[0].Width(), 0);
  }
}

TEST_F(ZStyleTest, StandardCursorsAreHalvedAndThresholded) {
  static ZStdImageData images;
  const std::vector<uint8_t> arrow = Deflate(PngOf(8, 6, 0xFF102030u));
  images.cursors[4] = {3, 2, arrow};
  images.cursors[5] = {0, 0, std::span<const uint8_t>(arrow).first(20)};
  ZStyle::SetStdImageData(&images);
  ZStyle style;
  ZCursorImage& link = *style.GetStdCursor(4);
  EXPECT_EQ(link.width, 4);
  EXPECT_EQ(link.height, 3);
  EXPECT_EQ(link.pixels.size(), 12u);
  EXPECT_EQ(link.hotX, 3);
  EXPECT_EQ(link.hotY, 2);
  EXPECT_EQ(link.alphaThreshold, 50);
  EXPECT_TRUE(style.GetStdCursor(5)->pixels.empty());  // truncated: stays without image
  EXPECT_TRUE(style.GetStdCursor(6)->pixels.empty());
}

TEST_F(ZStyleTest, StandardBitmapsKeepTheirSizeBetweenOneAndOneAndAHalf) {
  struct Case {
    double resize;
    ZSize size;
  };
  for (const Case& c : {Case{1.0, {10, 6}}, Case{1.25, {10, 6}}, Case{1.5, {15, 9}},
                        Case{0.75, {8, 4}}}) {
    std::unique_ptr<ZStyle> style =
        TestStyle(R"(invertbitmaps="1")", "", {{"bitmapyes", PngOf(10, 6, 0xFF102030u)}});
    style->ApplySettings(*Settings({{"Resize", ZVariant(c.resize)}}));
    style->Initialize(nullptr);
    ZBitmap* yes = style->GetStdBitmap(0, nullptr, 1);
    EXPECT_EQ(yes->Size(), c.size) << c.resize;
    EXPECT_EQ(yes->Pixels()[0], 0xFFEFDFCFu) << c.resize;
    // A missing bitmap is one transparent pixel (inverted: its colour, never its alpha).
    ZBitmap* no = style->GetStdBitmap(1, nullptr, 1);
    EXPECT_EQ(no->Width(), c.resize == 1.5 ? 2 : 1) << c.resize;
    EXPECT_EQ(no->Pixels()[0] >> 24, 0u);
    EXPECT_EQ(style->GetStdBitmap(5, nullptr, 1), nullptr);
  }
}

TEST_F(ZStyleTest, FontsFromTheFaceListsWithTheBundledFaceLast) {
  const std::string fonts =
      R"(<fonts><normal height="10"><face name="No Such Face 1"/>)"
      R"(<face name=""/><face name="DejaVu Sans Book" height="14" bold="1"/></normal>)"
      R"(<bold height="12" spacebetweenchars="0.5" verticalshift="-2" verticalspace="3">)"
      R"(<face name="No Such Face 2" height="13" italic="1"/></bold>)"
      R"(<italic height="12"/><small height="9" width="5"/><large1 height="14"/>)"
      R"(<large2 height="18"/><large3 height="7"/></fonts>)";
  auto style = std::make_unique<ZStyle>();
  style->SetResources(StyleLibrary("<style Resize=\"2\" EnableUpperCase=\"1\">" + fonts + "</style>"));
  style->Initialize(nullptr);
  // The second named face, with its own size and style.
  const ZFontRequest& normal = style->fonts[0].GetRequest();
  EXPECT_EQ(normal.name.ToUtf8(), "DejaVu Sans Book");
  EXPECT_DOUBLE_EQ(normal.size, 28);
  EXPECT_TRUE(normal.bold);
  // No face found: the bundled face with the first named face's size and style.
  const ZFontRequest& bold = style->fonts[1].GetRequest();
  EXPECT_TRUE(style->fonts[1].HasLoadedFace());
  EXPECT_DOUBLE_EQ(bold.size, 26);
  EXPECT_TRUE(bold.italic);
  EXPECT_EQ(style->fonts[1].GetLetterSpacing(), 32);
  EXPECT_EQ(style->fonts[1].GetVerticalShift(), -2);
  EXPECT_EQ(style->fonts[1].GetExtraLineSpace(), 3);
  EXPECT_DOUBLE_EQ(style->fonts[3].GetRequest().width, 10);
  // large4 is large3 at three times its size.
  EXPECT_DOUBLE_EQ(style->fonts[7].GetRequest().size, 42);

  // The upper case of the style applies to a control only when it asks for it.
  ZControl control(nullptr, ZString("c"));
  EXPECT_TRUE(style->GetFont(0, nullptr, 1)->GetUpperCase());
  EXPECT_FALSE(style->GetFont(0, &control, 1)->GetUpperCase());
  control.styleBits = ZControl::kStyleUpperCase;
  EXPECT_TRUE(style->GetFont(0, &control, 1)->GetUpperCase());
  EXPECT_EQ(style->GetFont(8, nullptr, 1), nullptr);

  // A text measured with the bundled face has the same width on every machine.
  std::unique_ptr<ZStyle> plain = TestStyle();
  plain->Initialize(nullptr);
  EXPECT_EQ(plain->fonts[0].GetTextWidth(ZString("Lowdrift styles")), 88);

  auto broken = std::make_unique<ZStyle>();
  broken->SetResources(StyleLibrary(R"(<style><fonts><normal/></fonts></style>)"));
  try {
    broken->Initialize(nullptr);
    ADD_FAILURE() << "a font item is missing";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Could not find required subitem (bold).");
  }
}

TEST_F(ZStyleTest, HostileSizesAreBounded) {
  std::unique_ptr<ZStyle> style = TestStyle(
      R"(Resize="1e9" WindowBorderSizeX="2000000000" LabelSpace="-2000000000")",
      R"(<colors disabledalpha="nan"/>)");
  style->Initialize(nullptr);
  EXPECT_DOUBLE_EQ(style->Scale(), 100.0);
  EXPECT_EQ(style->GetMetric(ZStyle::kWindowBorderSizeX), 65536 * 100);
  EXPECT_EQ(style->GetMetric(7), -65536 * 100);
  EXPECT_EQ(style->ScaleX(2000000000), INT32_MAX);
  ZControl control(nullptr, ZString("c"));
  EXPECT_EQ(style->GetColor(0, &control, 0) >> 24, 0u);

  auto fonts = std::make_unique<ZStyle>();
  fonts->SetResources(StyleLibrary(
      R"(<style><fonts><normal height="1e26" width="-1e30" spacebetweenchars="1e300"/>)"
      R"(<bold height="12"/><italic height="12"/><small height="9"/><large1 height="14"/>)"
      R"(<large2 height="18"/><large3 height="24"/></fonts></style>)"));
  fonts->Initialize(nullptr);
  EXPECT_DOUBLE_EQ(fonts->fonts[0].GetRequest().size, 4096);
  EXPECT_EQ(fonts->fonts[0].GetLetterSpacing(), 1000000);
}

namespace {

// Chooses an element for every control it prepares and keeps the content of "framed" boxes
// unpainted.
class ZRecordingStyle : public ZStyle {
 public:
  void PrepareControl(ZControl& control) override {
    prepared.push_back(control.id.ToUtf8());
    control.SetFlag(ZControlFlag::StyleElement, true);
  }
  bool PaintControl(ZControl& control, ZDrawer&) override {
    return control.id.ToUtf8() != "framed";
  }
  ZPoint GetDefaultLayoutBorders(const ZControl&) override { return {4, 1}; }
  std::vector<std::string> prepared;
};

// Paints the colour its drawer's style answers for index 1, and drops its style element while
// it paints.
class ZStyledBox : public ZBox {
 public:
  using ZBox::ZBox;
  void Paint(ZDrawer& drawer) override {
    SetFlag(ZControlFlag::StyleElement, false);
    uint32_t c = 0;
    color = drawer.GetColor(c, 1);
    ZBox::Paint(drawer);
  }
};

}  // namespace

TEST_F(ZPaintTest, ControlsPaintMeasureAndColourThroughTheirWindowsStyle) {
  ZFontLibraryHold fontLibrary;
  ZRecordingStyle style;
  style.SetResources(StyleLibrary(std::string(R"(<style Resize="1.5" NoColor2ForTextAndShapes="0" MainColor2="204060">)") +
                                  kTestStyleFonts + "</style>"));
  style.Initialize(nullptr);
  root->ownStyle = &style;
  Add(*root, "framed", {10, 10}, {30, 30});
  auto* styled = new ZStyledBox(root.get(), "styled", painted, 0);
  styled->position = {50, 10};
  styled->size = {30, 30};
  Open();
  EXPECT_EQ(style.prepared, (std::vector<std::string>{"root", "framed", "styled"}));
  root->Invalidate();
  Tick();
  // The framed box's content was left to its background; the element the style chose is
  // back after painting.
  EXPECT_EQ(PaintedNames(), (std::vector<std::string>{"root", "styled"}));
  for (ZControl* c : root->children) EXPECT_TRUE(c->HasFlag(ZControlFlag::StyleElement));
  // Main colour 2 is dark: the shape colour is its brightest form.
  EXPECT_EQ(style.GetColor(1, nullptr, 0), 0xFF55AAFFu);
  EXPECT_EQ(styled->color, style.GetColor(1, styled, uint8_t(styled->GetPaintState())));
  EXPECT_EQ(styled->GetColor(1), styled->color);
  EXPECT_EQ(styled->GetStyle(), &style);
  EXPECT_DOUBLE_EQ(root->StyleZoomX(), 1.5);
  styled->SetFontIndex(4);
  EXPECT_EQ(styled->GetFont(), &style.fonts[4]);
  // The larger of the own border, the minimal one (2 at 1.5) and the type's default.
  styled->layoutBorder = {1, 5};
  styled->UpdateStyleMetrics();
  EXPECT_EQ(styled->effectiveLayoutBorder, (ZPoint{4, 5}));
  // Without a style: the own colour, no font, the layout border as it is.
  root->ownStyle = nullptr;
  EXPECT_EQ(styled->GetColor(1), styled->GetOwnColor());
  EXPECT_EQ(styled->GetFont(), nullptr);
  styled->UpdateStyleMetrics();
  EXPECT_EQ(styled->effectiveLayoutBorder, (ZPoint{1, 5}));
  root.reset();
}

TEST_F(ZStyleTest, AWindowOfAnotherScaleGetsAFormOfItsOwn) {
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  system.Initialize();
  ZTestWindow window;
  std::unique_ptr<ZStyle> style = TestStyle();
  style->ApplySettings(*Settings({{"Resize", ZVariant(1.5)}}));
  style->Initialize(nullptr);
  EXPECT_EQ(&style->ForWindow(window), style.get());  // no native window: the style's scale
  EXPECT_EQ(style->GetMinimalBorder(window), (ZPoint{3, 3}));

  system.CreateNativeWindow(window, ZString("Scaled"), false, {0, 0}, window.size, false);
  window.NativeRecord()->scaleFactor = 2.0;
  ZStyle& scaled = style->ForWindow(window);
  EXPECT_NE(&scaled, style.get());
  EXPECT_EQ(&style->GetStyleForWindow(window), &scaled);
  EXPECT_DOUBLE_EQ(scaled.ZoomX(), 3.0);
  EXPECT_DOUBLE_EQ(scaled.Scale(), 1.5);
  EXPECT_EQ(scaled.GetMetric(ZStyle::kWindowBorderSizeX), 9);  // initialised at its zoom
  // New settings drop the form made for the old ones.
  style->ApplySettings(*Settings({{"Resize", ZVariant(1.0)}}));
  EXPECT_DOUBLE_EQ(style->ForWindow(window).ZoomX(), 2.0);
  window.NativeRecord()->scaleFactor = 1.0;
  EXPECT_EQ(&style->ForWindow(window), style.get());
  system.DestroyNativeWindow(window);
}

TEST_F(ZStyleTest, AFrameResettingCollapseHasTheStyleClearTheWindowsHeights) {
  std::unique_ptr<ZStyle> style = TestStyle();
  style->Initialize(nullptr);
  ZControl window(nullptr, ZString("w"));
  window.size = window.minimalSize = {100, 60};
  ZStyleServices::OnWindowCollapse(window);  // no style: nothing changes
  EXPECT_EQ(window.size, (ZPoint{100, 60}));
  window.ownStyle = style.get();
  ZStyleServices::OnWindowCollapse(window);
  EXPECT_EQ(window.size, (ZPoint{100, 0}));
  EXPECT_EQ(window.minimalSize, (ZPoint{100, 0}));
}
