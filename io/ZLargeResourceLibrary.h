#pragma once
// ZLargeResourceLibrary: an archive of many files (or other streams) packed one after another,
// each optionally compressed with zlib or bzip2 and optionally byte-scrambled, described by a
// definition document at the end of the file with an MD5 check. The preset backup is one. The
// library is the root item of the definition: any item may own one stored blob, located by its
// "filestart" (offset from the start of the archive) and "filesize" (content length) attributes.
//
// Layout: blobs | definition (S bytes: zlib-wrapped ZBX, compressed once more with flag 2) |
// MD5 of the definition before that second compression (16) | S (uint64) | flags (uint32).
//
// Reading checks every size against the file before using it: a definition larger than 2 MiB
// or than the file, a definition that does not match its digest, an entry outside the file and a
// truncated blob all throw ZException; nothing is read outside the archive.

#include <cstdint>
#include <memory>

#include "io/ZFileMapping.h"
#include "io/ZLargeResourceStream.h"
#include "io/ZXMLItem.h"

class ZStringArray;

// Where the builder takes an item's content from: a new stream it then owns, or null to store
// nothing for the item.
class ZLargeResourceProvider {
 public:
  virtual ~ZLargeResourceProvider() = default;
  virtual std::unique_ptr<ZStream> OpenSource(const ZString& context, ZXMLItem& item) = 0;
};

// Files below a base folder (the context): items named "file" read "srcpath" when they have it,
// else the required "path"; the root and every other item store nothing.
class ZLargeResourceFileProvider : public ZLargeResourceProvider {
 public:
  std::unique_ptr<ZStream> OpenSource(const ZString& baseFolder, ZXMLItem& item) override;
};

class ZLargeResourceLibrary : public ZXMLItem {
 public:
  // Flags word of the archive.
  static constexpr uint32_t kCompressed = 1;            // entry contents are compressed
  static constexpr uint32_t kDefinitionCompressed = 2;  // the definition once more
  static constexpr uint32_t kBzip2 = 4;                 // bzip2 instead of zlib, both uses
  static constexpr uint32_t kSequential = 8;            // builder only: no parallel compression
  static constexpr uint32_t kScrambled = 16;            // zlib output byte-scrambled

  static constexpr int64_t kMaxDefinitionSize = 2097152;
  static constexpr int32_t kTrailerSize = 28;

  ZLargeResourceLibrary() = default;
  ~ZLargeResourceLibrary();

  // Maps the file and reads it; the mapping's errors pass on.
  void Open(const ZString& path);
  // Reads trailer and definition from a seekable source that holds the archive from offset 0;
  // the source must outlive the library's use of it.
  void Read(ZStream& source);
  // A new stream over the item's content; "Could not find required attribute ({0})." without
  // "filestart" or "filesize", "Invalid large resource library format (entry at {0} lies outside
  // the file)." (256) for an entry that cannot lie inside the archive.
  std::unique_ptr<ZLargeResourceStream> OpenResource(ZXMLItem& item);
  uint32_t GetArchiveFlags() const noexcept { return flags_; }

  // A new item "dir" (an existing folder) or "file" under parent, with "path".
  static ZXMLItem* AddPath(const ZString& path, ZXMLItem& parent);
  static void AddPaths(const ZStringArray& paths, ZXMLItem& parent);

  // Stores one blob for every item the provider gives a source for, sets its "filestart" and
  // "filesize", then writes the definition and trailer. With kCompressed and without
  // kSequential, entries are compressed on the shared task pool in batches of 65. A failed entry
  // fails the build once every running entry has finished.
  static void Write(const ZString& context, ZXMLItem& root, ZStream& output,
                    ZLargeResourceProvider& provider, uint32_t flags);
  static void WriteDefinition(const ZXMLItem& root, ZStream& output, uint32_t flags);

 private:
  ZFileMapping mapping_;
  const uint8_t* base_ = nullptr;
  int64_t length_ = 0;
  ZStream* source_ = nullptr;
  uint32_t flags_ = 0;
};
