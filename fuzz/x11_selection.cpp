// Reads outside bytes as what the owner of a selection hands over. The first two bytes give the
// receiver's limit (in 16-byte steps); the rest is a run of property parts, each a format byte
// (8, 16, 32 or one no server gives), an item count byte and its items, put together as an INCR
// transfer. The transfer ends within its limit or is refused with nothing kept. Every part is
// also read as clipboard text both ways: UTF-8 to the framework's units and back is stable after
// the first decoding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/x11/X11ClipboardText.h"
#include "platform/x11/X11SelectionBytes.h"

namespace {

void CheckText(const std::vector<uint8_t>& bytes) {
  using namespace platform::x11;
  const std::vector<uint8_t> decoded = UnitsFromUtf8(bytes);
  if (decoded.size() % 2 != 0 || decoded.size() < 2 || decoded[decoded.size() - 1] != 0 ||
      decoded[decoded.size() - 2] != 0) {
    std::abort();
  }
  const std::u16string units = Units(decoded);
  if (Units(UnitsFromUtf8(Utf8FromUnits(units))) != units) std::abort();
  if (Latin1FromUnits(units).size() != units.size()) std::abort();
  (void)Units(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::x11;
  if (size < 2) return 0;
  // What the server may report, and one format it never should.
  static constexpr int kFormats[] = {8, 16, 32, 7};
  const int64_t maxBytes = int64_t(data[0] | data[1] << 8) * 16;
  IncrementalReceiver receiver(maxBytes);
  size_t at = 2;
  long offset = 0;
  IncrementalReceiver::Step step = IncrementalReceiver::Step::kMore;
  while (at + 2 <= size && step == IncrementalReceiver::Step::kMore) {
    const int format = kFormats[data[at] % 4];
    const unsigned long count = data[at + 1];
    at += 2;
    // Items are handed over whole, 32-bit ones as longs, from the bytes there are.
    const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
    std::vector<unsigned char> items(count * unit);
    const size_t taken = std::min(items.size(), size - at);
    std::copy_n(data + at, taken, items.begin());
    at += taken;
    std::vector<uint8_t> part;
    const long next = AppendPropertyPart(part, format, items.data(), count, offset);
    if (next < offset || part.size() != (unit == 0 ? 0 : items.size())) std::abort();
    offset = next;
    CheckText(part);
    step = receiver.Add(part);
    if (int64_t(receiver.Bytes().size()) > maxBytes) std::abort();
  }
  if (step == IncrementalReceiver::Step::kTooLarge && !receiver.Bytes().empty()) std::abort();
  return 0;
}
