// Loads a block of outside bytes as a "MASK" stream, plain and flagged compressed: every
// malformed block must end in a ZException that leaves the mask whole, never read outside the
// block, and never allocate more than the block's bytes justify.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/ZException.h"
#include "draw/ZAlphaMask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  for (bool compressed : {false, true}) {
    ZAlphaMask mask;
    mask.SetSize(ZSize{2, 2});
    mask.Fill(7);
    try {
      mask.LoadFromMemory(bytes.data(), static_cast<int64_t>(bytes.size()), compressed);
    } catch (const ZException&) {
      if (mask.Size() != ZSize{2, 2} || mask.Coverage()[3] != 7) std::abort();
      continue;
    }
    // A loaded mask has its whole coverage (the sanitizers watch the last byte's read).
    const int64_t count = int64_t{mask.Width()} * mask.Height();
    if (count == 0) continue;
    if (mask.Clip() != ZRect{0, 0, mask.Width() - 1, mask.Height() - 1}) std::abort();
    volatile uint8_t last = mask.Coverage()[count - 1];
    (void)last;
  }
  return 0;
}
