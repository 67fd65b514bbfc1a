#pragma once
// Scratch float buffers shared by a plug-in tree: 15 entries, each a list of 32-byte aligned
// buffers that grow on demand and are kept for reuse. Created on demand by the plug-in whose
// resources it is, and owned by it; used under that plug-in's processing lock.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"

class ZScratchPool {
 public:
  static constexpr int32_t kEntries = 15;
  using Buffer = ZAlignedArray<float>;

  // The buffers of entry (0 to kEntries - 1), empty at first.
  std::vector<std::unique_ptr<Buffer>>& GetEntry(int32_t entry) {
    return entries_[static_cast<size_t>(entry)];
  }

 private:
  std::array<std::vector<std::unique_ptr<Buffer>>, kEntries> entries_;
};
