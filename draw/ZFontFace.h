#pragma once
// ZFontFace: a FreeType face loaded from a whole font file held in memory, sized once, with its
// glyph cache. Faces of the system font list are shared through one process-wide list, guarded
// by the library context's font list lock; a face made for ZFont::LoadFromStream is private.
//
// Glyphs are rendered once, grey anti-aliased with the auto-hinter, and kept until the face is
// deleted: codes 0 to 255 in a table, others in 32 buckets (code AND 31) sorted by code.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/ZArray.h"
#include "core/ZLockable.h"
#include "core/ZMemoryStream.h"
#include "draw/ZAlphaMask.h"
#include "draw/ZFont.h"

struct FT_FaceRec_;

// One cached character. A glyph without an image (a blank, a missing glyph) has no mask. Set
// once, before loaded is published; never changed afterwards.
struct ZGlyph {
  std::atomic<bool> loaded{false};
  int32_t index = 0;     // 0: the face has no glyph for the code
  int32_t advanceX = 0;  // 1/64 pixel
  int32_t advanceY = 0;  // whole pixels
  int32_t left = 0;      // coverage image from the pen position
  int32_t top = 0;       // baseline up to the image's top row
  std::unique_ptr<ZAlphaMask> mask;
};

class ZFontFace : public ZFontDescription {
 public:
  static constexpr char kInvalidFamily[] = "Invalid font family name.";
  static constexpr char kUnacceptableSize[] = "Unable to accept required font size.";

  ZFontFace();
  ZFontFace(const ZFontFace&) = delete;
  ZFontFace& operator=(const ZFontFace&) = delete;
  ~ZFontFace() override;

  // The shared face of the description's face name (case and accents ignored), style and a
  // size and width each within 1e-4, with one more reference; loaded, styled and sized when
  // there is none. A face that fails to load is deleted and its ZException passes on.
  static ZFontFace* Acquire(const ZFontDescription& description, double size, double width);
  // Drops a reference: a private face goes at once, a shared one with its last reference.
  void Release();
  // Deletes every shared face whatever its count (library teardown).
  static void DeleteShared() noexcept;
  // Shared faces alive, for the font list's users.
  static int32_t SharedCount();

  // Reads the whole file (or takes the bundled face's bytes for its path) and loads the face
  // from memory; sets Path.
  void LoadFile(const ZString& path);
  // Closes the face and frees the font data: the face is then empty (no glyphs, no metrics).
  void Unload() noexcept;
  // Loads the face from the font data as it stands (filled by the caller) and names it.
  // Throws "Invalid file contents. Unknown font file format." / "... Invalid font file
  // format." (code 256) and kInvalidFamily.
  void LoadMemory();
  // The style flags afterwards report the requested styles; a missing italic shears by 1/4, a
  // missing bold widens by 1.25.
  void ApplySyntheticStyles(bool italicWanted, bool boldWanted);
  // Character height and width in pixels (width 0: as the height; negative: pixel sizes). A
  // refused size is retried at 0.9 times until 1.0 or less, then kUnacceptableSize.
  void SetSize(double size, double width);
  // The glyph of a code, loaded on first use under the glyph lock; valid for the life of the
  // face. A loaded glyph of the table is read without the lock: it never changes again.
  const ZGlyph* GetGlyph(char16_t code);

  // Face naming of a FreeType face: Face, italic and bold of out.
  static void NameFace(FT_FaceRec_* face, ZFontDescription& out);

  ZMemoryStream& FontData() noexcept { return fontData_; }
  bool IsLoaded() const noexcept { return face_ != nullptr; }
  bool IsRegistered() const noexcept { return registered_; }
  int32_t GetRefCount() const noexcept { return refs_.load(std::memory_order_acquire); }
  int32_t GetAscent() const noexcept { return ascent_; }
  int32_t GetDescent() const noexcept { return descent_; }
  int32_t GetLineHeight() const noexcept { return lineHeight_; }
  double GetSize() const noexcept { return size_; }
  double GetWidth() const noexcept { return width_; }

 private:
  struct MapEntry {
    uint16_t code;
    ZGlyph* glyph;
  };

  // Fills the glyph and publishes it as loaded.
  void LoadGlyph(uint32_t code, ZGlyph& glyph);
  void RenderGlyph(uint32_t code, ZGlyph& glyph);
  void CloseFace() noexcept;

  std::atomic<int32_t> refs_{0};
  bool registered_ = false;
  // The styles of the file itself, before any synthesis.
  bool fileItalic_ = false;
  bool fileBold_ = false;
  FT_FaceRec_* face_ = nullptr;
  ZCriticalSection glyphLock_;
  ZMemoryStream fontData_;
  double size_ = 0;
  double width_ = 0;
  ZGlyph table_[256];
  // Buckets are made on the first insertion and never rehashed; the records they point to are
  // owned by mapGlyphs_.
  std::unique_ptr<ZArray<MapEntry, 4>[]> buckets_;
  std::vector<std::unique_ptr<ZGlyph>> mapGlyphs_;
  int32_t ascent_ = 0;
  int32_t descent_ = 0;
  int32_t lineHeight_ = 0;
};

// The bytes of the face built into the library (DejaVu Sans).
std::span<const uint8_t> ZBundledFontData() noexcept;
