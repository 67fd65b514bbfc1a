#pragma once

// The byte side of reading a selection: the parts of a window property as the server hands
// them, and the receiving end of an INCR transfer. The owner of a selection is another program
// and decides what arrives; this part needs no server, so it can be tested and fuzzed alone.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::x11 {

// Appends one part of a property read: count items of format bits each (32-bit items come as
// longs, 8 and 16-bit ones packed). Returns the offset in 32-bit units at which the next part
// starts, after offset.
long AppendPropertyPart(std::vector<uint8_t>& bytes, int format, const unsigned char* data,
                        unsigned long count, long offset);

// The parts of an INCR transfer put together, up to a limit.
class IncrementalReceiver {
 public:
  enum class Step { kMore, kDone, kTooLarge };

  explicit IncrementalReceiver(int64_t maxBytes) : maxBytes_(maxBytes) {}

  // One part: an empty one ends the transfer; one that takes the total past the limit ends it
  // with nothing kept.
  Step Add(const std::vector<uint8_t>& part);
  std::vector<uint8_t>& Bytes() noexcept { return bytes_; }

 private:
  int64_t maxBytes_;
  std::vector<uint8_t> bytes_;
};

}  // namespace platform::x11
