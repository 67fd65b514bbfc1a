#pragma once
// ZFileTypeList: the kinds of file a dialog, a folder scan or a loader accepts ("Image files":
// png, jpg, ...), as a filter over paths. Each kind is an entry with a description and its
// extensions; an entry without extensions accepts every file.

#include <cstdint>

#include "core/ZPointerArray.h"
#include "core/ZString.h"
#include "core/ZStringArray.h"

class ZFileTypeEntry {
 public:
  // extensions: the extensions without their dots, separated by ';' ("wav;aif"); kept sorted in
  // the folded order so that lookups search by halves. An empty text stands for every file.
  ZFileTypeEntry(const ZString& name, const ZString& extensions);

  const ZString& GetName() const noexcept { return name_; }
  const ZStringArray& GetExtensions() const noexcept { return extensions_; }

 private:
  ZString name_;
  ZStringArray extensions_;
};

class ZFileTypeList {
 public:
  ZFileTypeList() = default;
  ZFileTypeList(const ZFileTypeList&) = delete;
  ZFileTypeList& operator=(const ZFileTypeList&) = delete;
  virtual ~ZFileTypeList() = default;

  // Appends an entry; see ZFileTypeEntry.
  void Add(const ZString& name, const ZString& extensions);
  // Empties the list: unless keepEntries, the entries are destroyed; with freeStorage the entry
  // array's block goes too.
  void Clear(bool keepEntries, bool freeStorage) noexcept { entries_.Clear(keepEntries, freeStorage); }

  // Whether the path's extension belongs to an entry (ASCII case and accents ignored), or an
  // entry without extensions comes first.
  virtual bool Accepts(const ZString& path) const;
  // The same filter under the name the folder listing uses.
  bool Matches(const ZString& path) const { return Accepts(path); }

  int32_t Count() const noexcept { return entries_.Count(); }
  const ZFileTypeEntry& operator[](int32_t index) const { return *entries_[index]; }

  // The library's lists, one entry each: "Audio files" (wav, rf64, zaf, aif, aiff, mp3, flac),
  // "Image files" (png, jpg, jpeg, tga, zimg) and "Text files" (txt, rtf, doc, pdf).
  static const ZFileTypeList& GetAudioFiles();
  static const ZFileTypeList& GetImageFiles();
  static const ZFileTypeList& GetTextFiles();

 private:
  ZPointerArray<ZFileTypeEntry> entries_;
};
