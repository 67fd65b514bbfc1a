#pragma once
// ZFont: the font that styles hand to controls and drawers, a family at a pixel size with style
// flags and spacing settings. It is a thin handle on a ZFontFace (a FreeType face sized once,
// carrying the glyph cache); faces of the system font list are shared by every font that asks
// for the same face name, style and size, a face loaded from a stream belongs to its font.
//
// Units: whole pixels unless said otherwise; advances and letter spacing are FreeType's 26.6
// values (1/64 pixel). Text is read unit by unit: 8-bit text as Latin-1, UTF-16 without pairing
// surrogates. Every operation runs on the GUI thread.

#include <cstdint>

#include "core/ZString.h"

class ZAlphaMask;
class ZFontFace;
class ZStream;
class ZXMLItem;

// A font file and the face it holds; also the record of the system font list.
class ZFontDescription {
 public:
  ZFontDescription() = default;
  ZFontDescription(const ZString& path, const ZString& face, bool italicFace, bool boldFace)
      : Path(path), Face(face), italic(italicFace), bold(boldFace) {}
  ZFontDescription(const ZFontDescription&) = default;
  ZFontDescription& operator=(const ZFontDescription&) = default;
  virtual ~ZFontDescription() = default;

  // store: writes "Path" and "Face" (texts) and "I" / "B" (8-bit 1) only when set; load reads
  // them back, absent ones as empty texts and false.
  void Serialize(bool store, ZXMLItem& item);

  ZString Path;  // the font file
  ZString Face;  // family, plus the style name unless it is regular, italic or bold
  bool italic = false;
  bool bold = false;
};

struct ZFontRequest {
  ZString name;
  bool bold = false;
  bool italic = false;
  bool anyStyle = false;  // a face of the family in another style is accepted and synthesised
  double size = 0;        // character height in pixels; negative: pixel size
  double width = 0;       // character width, 0 = as the height
};

// The size of a laid-out text.
struct ZTextExtent {
  int32_t width = 0;
  int32_t height = 0;
};

class ZFont {
 public:
  // Texts of the font lookups.
  static constexpr char kNotFound[] = "Font {0} was not found in the system.";
  static constexpr char kNotFoundWithStyles[] =
      "Font {0} was not found in the system with correct styles.";
  static constexpr char kNoFonts[] = "No fonts are available on the system.";
  // The face built into the library: in the system font list on every machine, never written
  // to the font cache. Its path names no file.
  static constexpr char kBundledFacePath[] = "bundled:DejaVuSans.ttf";
  // Named as the face naming names it (its style name is "Book").
  static constexpr char kBundledFaceName[] = "DejaVu Sans Book";
  // The family names a style tries, in turn, for a face that is not found.
  static constexpr const char* kFallbackFamilies[] = {"Roboto", "D-Din", "Arial", "Tahoma"};

  ZFont() = default;
  ZFont(const ZFont&) = delete;
  ZFont& operator=(const ZFont&) = delete;
  virtual ~ZFont();

  // Library lifetime (start-up and teardown of the library). The last release deletes the
  // system font list and every shared face, whatever its count, and shuts FreeType down.
  static void AddLibraryRef();
  static void ReleaseLibraryRef();

  // The system font list (ZSystemFonts.cpp). EnsureSystemFonts scans once per library
  // lifetime; ReScanSystemFonts never throws.
  static void EnsureSystemFonts();
  static void ReScanSystemFonts();
  // The entry of that face name (case and accents ignored) with the style, else with any
  // style the plainest face of the family. Throws kNotFound / kNotFoundWithStyles.
  static void FindSystemFont(const ZString& name, bool bold, bool italic, bool anyStyle,
                             ZFontDescription& out);
  // The sorted list as it stands (scanned or not).
  static int32_t GetSystemFontCount();
  static const ZFontDescription& GetSystemFont(int32_t index);

  // Chooses and acquires the face of a request; an unchanged request does nothing. A substituted
  // face of another style is synthesised to the requested style. Lookup and load errors pass on
  // with the request stored and the previous face kept.
  void SetDescription(const ZFontRequest& request);
  // SetDescription of the request, then of each fallback family, then of the bundled face: the
  // style's way to a face that always exists. Throws kNoFonts only when none can be loaded.
  void SetDescriptionWithFallback(const ZFontRequest& request);
  // The bundled face at the request's size and style. Throws kNoFonts when it cannot load.
  void SetBundledFace(const ZFontRequest& request);
  // A font file given as a stream, as a private face. A failed load leaves the font with an
  // empty face (no glyphs, zero metrics) and passes the ZException on.
  void LoadFromStream(ZStream& stream, bool bold, bool italic, double size, double width);
  // Releases the face; never throws.
  void Clear() noexcept;

  // Sum of the advances of every character, control characters included.
  int32_t GetTextWidth(const ZString& text) const;
  // Characters of the first line within maxWidth, breaking at blanks: the count includes the
  // blank or line feed the line breaks at, the width excludes it.
  int32_t FitLine(const ZString& text, int32_t maxWidth, int32_t& width) const;
  // Characters that fit within maxWidth, breaking anywhere; stops before a line feed.
  int32_t FitChars(const ZString& text, int32_t maxWidth, int32_t& width) const;
  // Widest line and total height, lines broken only at line feeds.
  ZTextExtent MeasureText(const ZString& text) const;
  // The text centred on one line in a mask of its measured size, turned a quarter turn
  // (counter-clockwise: reading upwards).
  void RenderTextToAlphaMask(const ZString& text, ZAlphaMask& out, bool counterClockwise) const;

  // The advance of one character in whole pixels: (glyph advance + letter spacing) / 64.
  int32_t GetAdvance(char16_t code) const;
  // The capitals mapping: a to z as A to Z when set, nothing else.
  char16_t MapCase(char16_t code) const noexcept {
    return upperCase_ && code >= 'a' && code <= 'z' ? static_cast<char16_t>(code - 32) : code;
  }

  ZFontFace* GetFace() const noexcept { return face_; }
  // A face is set and holds a FreeType face (an empty private face after a failed load does not).
  bool HasLoadedFace() const noexcept;
  int32_t GetLetterSpacing() const noexcept { return letterSpacing_; }
  void SetLetterSpacing(int32_t spacing64) noexcept { letterSpacing_ = spacing64; }
  int32_t GetVerticalShift() const noexcept { return verticalShift_; }
  void SetVerticalShift(int32_t pixels) noexcept { verticalShift_ = pixels; }
  int32_t GetExtraLineSpace() const noexcept { return extraLineSpace_; }
  void SetExtraLineSpace(int32_t pixels) noexcept { extraLineSpace_ = pixels; }
  bool GetUpperCase() const noexcept { return upperCase_; }
  void SetUpperCase(bool upper) noexcept { upperCase_ = upper; }
  const ZFontRequest& GetRequest() const noexcept { return request_; }

 private:
  ZFontFace* face_ = nullptr;
  int32_t letterSpacing_ = 0;
  int32_t verticalShift_ = 0;
  int32_t extraLineSpace_ = 0;
  bool upperCase_ = false;
  ZFontRequest request_;
};
