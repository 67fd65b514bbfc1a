#include "draw/ZFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZFontLibrary.h"
#include "core/ZMemoryStream.h"
#include "draw/ZFontFace.h"
#include "tests/draw/ZFontFixtures.h"

namespace {

template <class Work>
ZException Caught(Work&& work) {
  try {
    work();
  } catch (const ZException& e) {
    return e;
  }
  ADD_FAILURE() << "no exception";
  return ZException({}, ZString(), -1);
}

std::unique_ptr<ZMemoryStream> StreamOf(const std::string& bytes) {
  auto stream = std::make_unique<ZMemoryStream>();
  stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream->Seek(0, 0);
  return stream;
}

// The bundled face with no vertical metrics at all: FreeType accepts every size but reports a
// line height of 0, which the size selection refuses.
std::string FlatFace() {
  std::string bytes = StyledFace(false, false);
  auto* b = reinterpret_cast<uint8_t*>(bytes.data());
  const auto tables = static_cast<uint32_t>(b[4] << 8 | b[5]);
  for (uint32_t i = 0; i < tables; ++i) {
    const uint8_t* entry = b + 12 + 16 * i;
    const uint32_t offset = uint32_t{entry[8]} << 24 | entry[9] << 16 | entry[10] << 8 | entry[11];
    if (std::memcmp(entry, "hhea", 4) == 0) std::memset(b + offset + 4, 0, 6);
    if (std::memcmp(entry, "OS/2", 4) == 0) std::memset(b + offset + 68, 0, 10);
  }
  return bytes;
}

using ZFontFaces = FontTest;

TEST_F(ZFontFaces, OneFamilyStyleAndSizeShareOneFaceUntilTheLastRelease) {
  {
    ZFont first, second;
    SetBundled(first, 12);
    SetBundled(second, 12);
    ASSERT_NE(first.GetFace(), nullptr);
    EXPECT_EQ(first.GetFace(), second.GetFace());
    EXPECT_EQ(first.GetFace()->GetRefCount(), 2);
    EXPECT_TRUE(first.GetFace()->IsRegistered());
    EXPECT_EQ(ZFontFace::SharedCount(), 1);
    second.Clear();
    EXPECT_EQ(first.GetFace()->GetRefCount(), 1);
  }
  EXPECT_EQ(ZFontFace::SharedCount(), 0);

  const struct {
    double other;
    bool shared;
  } cases[] = {{12.0, true}, {12.00005, true}, {11.99995, true}, {12.001, false}, {13, false}};
  for (const auto& c : cases) {
    ZFont a, b;
    SetBundled(a, 12.0);
    SetBundled(b, c.other);
    EXPECT_EQ(a.GetFace() == b.GetFace(), c.shared) << c.other;
  }
  ZFont bold, regular;
  SetBundled(regular, 12);
  SetBundled(bold, 12, true);
  EXPECT_NE(bold.GetFace(), regular.GetFace());
}

TEST_F(ZFontFaces, ARefusedSizeIsRetriedAtNineTenthsThenRefused) {
  // FreeType takes character sizes up to 65535 pixels: 100000 is accepted at 0.9^5 of itself.
  ZFont huge;
  SetBundled(huge, 100000);
  double expected = 100000;
  for (int i = 0; i < 5; ++i) expected *= static_cast<double>(0.9f);
  EXPECT_DOUBLE_EQ(huge.GetFace()->GetSize(), expected);
  EXPECT_GT(huge.GetFace()->GetLineHeight(), 50000);

  const std::string flat = FlatFace();
  for (double size : {12.0, -12.0}) {
    ZFont font;
    const auto stream = StreamOf(flat);
    const ZException e = Caught([&] { font.LoadFromStream(*stream, false, false, size, 0); });
    EXPECT_EQ(e.GetMessage(), ZString("Unable to accept required font size.")) << size;
    EXPECT_FALSE(font.HasLoadedFace());
  }
}

TEST_F(ZFontFaces, PixelSizesAndMetrics) {
  ZFont font;
  SetBundled(font, -16);
  const ZFontFace& face = *font.GetFace();
  EXPECT_DOUBLE_EQ(face.GetSize(), -16);
  // DejaVu Sans: ascender 1901, descender -483, height 2384 units of 2048.
  EXPECT_EQ(face.GetAscent(), 15);
  EXPECT_EQ(face.GetDescent(), 4);
  EXPECT_EQ(face.GetLineHeight(), 19);
}

TEST_F(ZFontFaces, CodesBelow256AndAboveAreCachedApart) {
  ZFont font;
  SetBundled(font, 12);
  ZFontFace& face = *font.GetFace();
  const ZGlyph* zero = face.GetGlyph(0);
  const ZGlyph* low = face.GetGlyph(255);
  EXPECT_EQ(low - zero, 255);  // one table
  const ZGlyph* high = face.GetGlyph(256);
  EXPECT_TRUE(high < zero || high > low);
  EXPECT_EQ(face.GetGlyph(256), high);
  EXPECT_TRUE(high->loaded);
  EXPECT_NE(high->mask, nullptr);  // U+0100 Latin capital A with macron
  EXPECT_EQ(zero->mask, nullptr);
  // Codes of one bucket, inserted out of order, keep their own records.
  std::vector<const ZGlyph*> glyphs;
  const uint32_t codes[] = {0x4A0, 0x420, 0x460, 0x400, 0x440, 0x480, 0x500, 0x4E0};
  for (uint32_t code : codes) glyphs.push_back(face.GetGlyph(code));
  FT_Face ft = nullptr;
  const std::span<const uint8_t> data = ZBundledFontData();
  ASSERT_EQ(FT_New_Memory_Face(FontLibraryHandle(), data.data(), static_cast<FT_Long>(data.size()),
                               0, &ft),
            0);
  for (size_t i = 0; i < std::size(codes); ++i) {
    EXPECT_EQ(face.GetGlyph(codes[i]), glyphs[i]) << codes[i];
    EXPECT_EQ(glyphs[i]->index, static_cast<int32_t>(FT_Get_Char_Index(ft, codes[i])));
  }
  FT_Done_Face(ft);
}

TEST(ZFontFaceNames, FamilyPlusAStyleThatIsNotRegularItalicOrBold) {
  const struct {
    const char* family;
    const char* style;
    long flags;
    const char16_t* face;
    bool italic, bold;
  } cases[] = {
      {"Fam", "Regular", 0, u"Fam", false, false},
      {"Fam", "REGULAR", 0, u"Fam", false, false},
      {"Fam", "Bold", 2, u"Fam", false, true},
      {"Fam", "italic", 1, u"Fam", true, false},
      {"Fam", "Bold Italic", 3, u"Fam Bold Italic", true, true},
      {"Fam", "Semibold", 0, u"Fam Semibold", false, false},
      {"Fam", "Condensed Bold", 2, u"Fam Condensed Bold", false, true},
      {"Fam", "", 0, u"Fam", false, false},
      {"Fam", nullptr, 0, u"Fam", false, false},
      {"Caf\xE9", "Book", 0, u"Caf\u00E9 Book", false, false},
  };
  for (const auto& c : cases) {
    FT_FaceRec_ face{};
    face.family_name = const_cast<char*>(c.family);
    face.style_name = const_cast<char*>(c.style);
    face.style_flags = c.flags;
    ZFontDescription named;
    ZFontFace::NameFace(&face, named);
    EXPECT_EQ(named.Face, ZString(c.face)) << c.family << " " << (c.style ? c.style : "(null)");
    EXPECT_EQ(named.italic, c.italic);
    EXPECT_EQ(named.bold, c.bold);
  }
  for (const char* family : {static_cast<const char*>(nullptr), ""}) {
    FT_FaceRec_ face{};
    face.family_name = const_cast<char*>(family);
    ZFontDescription named;
    EXPECT_EQ(Caught([&] { ZFontFace::NameFace(&face, named); }).GetMessage(),
              ZString("Invalid font family name."));
  }
}

TEST_F(ZFontFaces, MissingStylesOfAFamilyAreSynthesised) {
  ZFont regular, italic, bold, both;
  SetBundled(regular, 20);
  SetBundled(italic, 20, false, true);
  SetBundled(bold, 20, true, false);
  SetBundled(both, 20, true, true);
  EXPECT_TRUE(italic.GetFace()->italic);
  EXPECT_FALSE(italic.GetFace()->bold);
  EXPECT_TRUE(both.GetFace()->italic && both.GetFace()->bold);
  const int32_t upright = regular.GetFace()->GetGlyph('l')->advanceX;
  // The shear leaves the advance and slants the stem: the mask of l grows wider.
  EXPECT_EQ(italic.GetFace()->GetGlyph('l')->advanceX, upright);
  EXPECT_GT(italic.GetFace()->GetGlyph('l')->mask->Width(),
            regular.GetFace()->GetGlyph('l')->mask->Width() + 2);
  EXPECT_NEAR(bold.GetFace()->GetGlyph('l')->advanceX, upright * 1.25, 1);
  EXPECT_NEAR(both.GetFace()->GetGlyph('l')->advanceX, upright * 1.25, 1);
}

TEST_F(ZFontFaces, RepeatedRequestsOfASynthesisedOrRicherStyleReuseTheirFace) {
  // Only an italic file of its family: an upright request is served by it.
  ZTempFolder::PutAt(DataFontFolder() + "/slanted.ttf", StyledFace(true, false, "Slant Famil"));
  ZFont keeper, boldKeeper;
  const ZFontRequest upright{ZString("Slant Famil Book"), false, false, true, 14, 0};
  keeper.SetDescription(upright);
  ASSERT_TRUE(keeper.GetFace()->italic);
  const ZFontRequest bold{ZString("Slant Famil Book"), true, false, true, 14, 0};
  boldKeeper.SetDescription(bold);
  ASSERT_EQ(ZFontFace::SharedCount(), 2);
  for (int i = 0; i < 1000; ++i) {
    ZFont font;
    font.SetDescription(i % 2 == 0 ? upright : bold);
    ASSERT_EQ(font.GetFace(), i % 2 == 0 ? keeper.GetFace() : boldKeeper.GetFace()) << i;
  }
  EXPECT_EQ(ZFontFace::SharedCount(), 2);
  EXPECT_EQ(keeper.GetFace()->GetRefCount(), 1);
}

TEST_F(ZFontFaces, FitLineBreaksAtBlanksAndFitCharsAnywhere) {
  ZFont font;
  SetBundled(font, 12);
  const int32_t ab = font.GetTextWidth("ab");
  const struct {
    const char* text;
    int32_t room;
    int32_t line, lineWidth;
    int32_t chars, charsWidth;
  } cases[] = {
      {"ab cd", font.GetTextWidth("ab c"), 3, ab, 4, font.GetTextWidth("ab c")},
      {"abcd", ab, 2, ab, 2, ab},
      {"ab\ncd", 1000, 3, ab, 2, ab},
      {"ab", 1000, 2, ab, 2, ab},
      {"a\x01" "b", 1000, 3, ab, 3, ab},
      {"", 10, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t width = -1;
    EXPECT_EQ(font.FitLine(ZString::FromCString(c.text), c.room, width), c.line) << c.text;
    EXPECT_EQ(width, c.lineWidth) << c.text;
    EXPECT_EQ(font.FitChars(ZString::FromCString(c.text), c.room, width), c.chars) << c.text;
    EXPECT_EQ(width, c.charsWidth) << c.text;
  }
}

TEST_F(ZFontFaces, CapitalsMapOnlyAToZ) {
  ZFont font;
  SetBundled(font, 30);
  const int32_t lower = font.GetTextWidth("abcxyz");
  const int32_t upper = font.GetTextWidth("ABCXYZ");
  ASSERT_NE(lower, upper);
  font.SetUpperCase(true);
  EXPECT_EQ(font.GetTextWidth("abcxyz"), upper);
  EXPECT_EQ(font.MapCase(u'\u00E9'), u'\u00E9');
  EXPECT_EQ(font.MapCase(u'{'), u'{');
  EXPECT_EQ(font.MapCase(u'`'), u'`');
}

TEST_F(ZFontFaces, LetterSpacingIsAddedToEveryAdvanceBeforeTruncation) {
  ZFont font;
  SetBundled(font, 12);
  const int32_t advance64 = font.GetFace()->GetGlyph('a')->advanceX;
  font.SetLetterSpacing(-200);
  EXPECT_EQ(font.GetAdvance('a'), (advance64 - 200) / 64);
  EXPECT_EQ(font.GetTextWidth("aaa"), 3 * ((advance64 - 200) / 64));
}

TEST_F(ZFontFaces, StreamFontsArePrivateAndABadStreamLeavesAnEmptyFace) {
  ZFont font;
  const auto good = StreamOf(StyledFace(false, false));
  font.LoadFromStream(*good, true, false, 12, 0);
  EXPECT_FALSE(font.GetFace()->IsRegistered());
  EXPECT_TRUE(font.GetFace()->bold);
  EXPECT_EQ(ZFontFace::SharedCount(), 0);

  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"not a font at all", "Invalid file contents. Invalid font file format."},
      {StyledFace(false, false).substr(0, 300), "Invalid file contents. Unknown font file format."},
  };
  for (const auto& c : cases) {
    const auto bad = StreamOf(c.bytes);
    const ZException e = Caught([&] { font.LoadFromStream(*bad, false, false, 12, 0); });
    EXPECT_EQ(e.GetMessage(), ZString::FromCString(c.message));
    EXPECT_EQ(e.GetCode(), 256);
    ASSERT_NE(font.GetFace(), nullptr);
    EXPECT_FALSE(font.HasLoadedFace());
    EXPECT_EQ(font.GetTextWidth("abc"), 0);
  }
}

TEST_F(ZFontFaces, FailedLookupsKeepThePreviousFace) {
  ZFont font;
  SetBundled(font, 12);
  ZFontFace* before = font.GetFace();
  EXPECT_EQ(Caught([&] {
              font.SetDescription(ZFontRequest{ZString("Nowhere"), false, false, true, 12, 0});
            }).GetMessage(),
            ZString("Font Nowhere was not found in the system."));
  EXPECT_EQ(Caught([&] {
              font.SetDescription(
                  ZFontRequest{ZString(ZFont::kBundledFaceName), true, false, false, 12, 0});
            }).GetMessage(),
            ZString("Font DejaVu Sans Book was not found in the system with correct styles."));
  EXPECT_EQ(font.GetFace(), before);
  // The style's chain ends on the bundled face, in the requested style.
  font.SetDescriptionWithFallback(ZFontRequest{ZString("Nowhere"), true, false, true, 12, 0});
  EXPECT_EQ(font.GetFace()->Path, ZString::FromCString(ZFont::kBundledFacePath));
  EXPECT_TRUE(font.GetFace()->bold);
}

TEST_F(ZFontFaces, TheLastLibraryReleaseDeletesEveryFaceAndTheList) {
  ZFont::EnsureSystemFonts();
  EXPECT_EQ(ZFont::GetSystemFontCount(), 1);  // the bundled face
  ZFontFace* held = ZFontFace::Acquire(ZFont::GetSystemFont(0), 12, 0);
  ZFontFace::Acquire(ZFont::GetSystemFont(0), 12, 0);
  EXPECT_EQ(held->GetRefCount(), 2);
  ZFont::ReleaseLibraryRef();
  EXPECT_EQ(ZFontFace::SharedCount(), 0);
  EXPECT_EQ(ZFont::GetSystemFontCount(), 0);
  EXPECT_EQ(FontLibraryHandle(), nullptr);
  ZFont::AddLibraryRef();
}

}  // namespace

namespace {

using ZFontFaceThreads = FontTest;

// Glyphs are loaded under the face's lock and read without it once published.
TEST_F(ZFontFaceThreads, ThreadsSharingAFaceSeeEachGlyphLoadedOnce) {
  ZFont font;
  SetBundled(font, 12);
  ZFontFace& face = *font.GetFace();
  std::vector<const ZGlyph*> seen[2];
  std::thread other([&] {
    for (uint32_t code = 0; code < 600; ++code) seen[1].push_back(face.GetGlyph(code));
  });
  for (uint32_t code = 0; code < 600; ++code) seen[0].push_back(face.GetGlyph(code));
  other.join();
  EXPECT_EQ(seen[0], seen[1]);
  for (const ZGlyph* glyph : seen[0]) EXPECT_TRUE(glyph->loaded);
  EXPECT_EQ(face.GetGlyph('A')->advanceX, seen[1]['A']->advanceX);
}

}  // namespace
