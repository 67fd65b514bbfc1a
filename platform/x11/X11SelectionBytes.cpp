#include "platform/x11/X11SelectionBytes.h"

namespace platform::x11 {

long AppendPropertyPart(std::vector<uint8_t>& bytes, int format, const unsigned char* data,
                        unsigned long count, long offset) {
  if (format != 8 && format != 16 && format != 32) return offset;
  const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
  if (data != nullptr) bytes.insert(bytes.end(), data, data + count * unit);
  return offset + long(count * size_t(format) / 32);
}

IncrementalReceiver::Step IncrementalReceiver::Add(const std::vector<uint8_t>& part) {
  if (part.empty()) return Step::kDone;
  if (int64_t(bytes_.size() + part.size()) > maxBytes_) {
    bytes_.clear();
    return Step::kTooLarge;
  }
  bytes_.insert(bytes_.end(), part.begin(), part.end());
  return Step::kMore;
}

}  // namespace platform::x11
