#pragma once
// ZSystemFontCache: the remembered system font list, "SystemFonts11all.cache" in the user's data
// folder: a document with the root "ZSystemFontCacheAll" and one "Font" element per font file,
// in the order of their addition, with "Path", "Face" and, when set, "I" and "B". Written as
// ZBX; read in any document form. Font files the cache knows are never opened at start.

#include <memory>
#include <vector>

#include "core/ZString.h"
#include "draw/ZFont.h"
#include "io/ZXMLItem.h"

class ZStream;

using ZFontDescriptionList = std::vector<std::unique_ptr<ZFontDescription>>;

class ZSystemFontCache {
 public:
  static constexpr char kFileName[] = "SystemFonts11all.cache";
  static constexpr char kRoot[] = "ZSystemFontCacheAll";

  ZSystemFontCache();

  // Loads the document (a loaded document keeps the root it had). A failure passes on and
  // leaves the document as it was.
  void Load(ZStream& stream);
  // For each "Font" element in order: its path found in sortedPaths (case- and accent-blind
  // binary search) gives an entry in out and leaves the list; a path not found (a deleted
  // file) removes the element. sortedPaths must be sorted by ZString::CompareNoCase.
  void TakeKnown(std::vector<ZString>& sortedPaths, ZFontDescriptionList& out);
  // Appends an element for a font file opened now.
  void Add(ZFontDescription& description);
  // An element was added since construction: only then is the cache written.
  bool HasAdditions() const noexcept { return added_; }
  void SaveToFile(const ZString& path) const;
  const ZXMLItem& Document() const noexcept { return document_; }

 private:
  ZXMLItem document_;
  bool added_ = false;
};
