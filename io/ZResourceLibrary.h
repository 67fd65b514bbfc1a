#pragma once
// ZResourceLibrary: many named resources (images, GUI descriptions, styles, configuration
// documents) in one data block, each stored plain or as one zlib stream, described by a
// definition document. The library is itself the root item of that definition, so its items
// stay readable after loading. Nothing here descrambles.
//
// File layout, little-endian: int32 reserved (written 0, not examined), int32 D = definition
// length, int32 L = data length, D bytes of definition (any saved document form), L bytes of
// data. The definition's "resources" item lists one "resource" sub-item per entry with "id",
// "offset", "size" and optionally "compressed".
//
// Every entry reads straight from the data block, which is owned after Load and outside memory
// (never copied) after LoadInPlace. Entries whose bytes do not lie inside the data block are
// refused when the library is loaded. Streams handed out stay valid until the next load, release
// or clear; each entry has one stream of each kind, so one reader per resource at a time. No lock:
// loading happens at start-up or on the GUI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZByteBuffer.h"
#include "core/ZMemoryStream.h"
#include "core/ZZlibStream.h"
#include "io/ZXMLItem.h"

class ZResourceLibrary : public ZXMLItem {
 public:
  class Resource {
   public:
    const ZString& GetName() const noexcept { return name_; }
    bool IsCompressed() const noexcept { return compressed_ != 0; }
    // The "resource" item of the definition that describes the entry.
    ZXMLItem* GetItem() const noexcept { return item_; }

   private:
    friend class ZResourceLibrary;
    ZString name_;
    ZMemoryStream memory_;  // attached to the entry's stored bytes
    ZZlibStream inflater_;  // idle until a compressed entry is opened
    int32_t compressed_ = 0;
    ZXMLItem* item_ = nullptr;
  };

  ZResourceLibrary() = default;
  ~ZResourceLibrary();

  // Replaces the whole content from a stream positioned at the header. A short header, definition
  // or data block throws "Could not read the required data from stream." (256) and leaves the
  // library empty; memory grows only as the stream delivers bytes.
  void Load(ZStream& stream);
  // Loads from a file opened for reading; open and load errors pass on.
  void LoadFile(const ZString& path);
  // The same layout read from memory in place: the definition is parsed where it lies and the data
  // block is referred to, not copied. The stream's memory must outlive the library's use of it.
  void LoadInPlace(ZMemoryStream& stream);
  // Header, the definition as zlib-wrapped ZBX, then the data block.
  void Save(ZStream& stream) const;

  // The entries from the definition and the data block, in definition order. Throws "Could not
  // find required attribute ({0})." for a missing "id", "offset" or "size" and "Invalid resource
  // library format (resource {0} lies outside the data block)." (256) for bytes outside the block;
  // the entries before the faulty one stay.
  void BuildEntries();

  // The first entry whose name equals name in folded order, rewound; "Cannot find requested
  // resource ({0})." when there is none.
  Resource* Find(const ZString& name);
  bool Has(const ZString& name) const noexcept;
  // The inflater restarted from the first stored byte for a compressed entry, else the memory
  // stream at 0. Owned by the entry.
  ZStream* GetResourceStream(Resource* resource);
  // The stored bytes in place, for readers that need them directly; a compressed entry throws
  // "Attempt to attach compressed resource using memory-stream.".
  ZMemoryStream* GetMemoryStream(Resource* resource);
  // Frees every entry; the definition stays.
  void ReleaseStreams() noexcept;
  // Entries, definition items and data block all go (the item-only ZXMLItem::Clear is hidden).
  void Clear() noexcept;

  int32_t GetResourceCount() const noexcept { return static_cast<int32_t>(resources_.size()); }
  Resource* GetResource(int32_t index) const noexcept {
    return resources_[static_cast<size_t>(index)].get();
  }
  const ZByteBuffer& GetData() const noexcept { return data_; }

 private:
  const Resource* FindEntry(const ZString& name) const noexcept;

  std::vector<std::unique_ptr<Resource>> resources_;
  ZByteBuffer data_;
};
