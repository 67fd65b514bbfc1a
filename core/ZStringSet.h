#pragma once
// ZStringSet: interns 8-bit, zero-terminated copies of texts in pages, so that many short texts
// (parameter names) cost one allocation per page instead of one per text. The pages double from
// kFirstPageSize up to kPageSize, so that a set of a few names stays small. Stored texts never
// move and live as long as the set; the set only grows.
//
// Written by its one owner's thread; the stored texts may be read from any thread.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/ZString.h"

class ZStringSet {
 public:
  // The largest page; a text takes its units and a terminator.
  static constexpr int32_t kPageBits = 13;
  static constexpr int32_t kPageSize = 1 << kPageBits;
  static constexpr int32_t kFirstPageSize = 512;

  ZStringSet() = default;
  ZStringSet(const ZStringSet&) = delete;
  ZStringSet& operator=(const ZStringSet&) = delete;

  // A zero-terminated 8-bit copy of the text, valid for the life of the set: a unit below 256 as
  // its value, a wider one accent-folded and cut to its low 8 bits. 8-bit text is a constant
  // already and comes back as it is, without a copy. Throws ZException "ZStringSet failure"
  // (code 0), storing nothing, for a text of kPageSize units or more, and so does a set whose
  // kMaxPages pages (4 GB) are full.
  const char* Store(const ZString& text);
  // A zero-terminated copy of bytes, which hold no zero byte; the same limit. Returns the copy's
  // position, which At turns into the copy: 32 bits where a pointer takes 64.
  uint32_t StoreBytes(std::string_view bytes);
  const char* At(uint32_t position) const {
    return pages_[position >> kPageBits].get() + (position & (kPageSize - 1));
  }

  int32_t GetPageCount() const noexcept { return static_cast<int32_t>(pages_.size()); }

 private:
  // Positions hold the page's index above an offset within it; one page fewer than they could
  // name, so that a position plus one (a table's "none" at zero) still fits.
  static constexpr size_t kMaxPages = (size_t{1} << (32 - kPageBits)) - 1;

  // Room for length units and a terminator in the last page, a new page when it lacks it.
  char* Reserve(int32_t length);

  std::vector<std::unique_ptr<char[]>> pages_;
  // The last page's size and the bytes used in it; none yet, so the first store makes one.
  int32_t pageSize_ = 0;
  int32_t used_ = 0;
};
