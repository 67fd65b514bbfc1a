#include "platform/vst3/Vst3MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace platform::vst3 {

tresult MemoryStream::queryInterface(const TUID interfaceId, void** obj) {
  return QueryInterface<IBStream>(this, interfaceId, obj);
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  const int64 size = static_cast<int64>(bytes_.size());
  const int32 count = static_cast<int32>(std::clamp<int64>(size - position_, 0, numBytes));
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(count));
  position_ += count;
  if (numBytesRead != nullptr) *numBytesRead = count;
  return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytesWritten != nullptr) *numBytesWritten = 0;
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  if (position_ > kMaximumSize - numBytes) return kOutOfMemory;
  const size_t end = static_cast<size_t>(position_ + numBytes);
  if (end > bytes_.size()) bytes_.resize(end, 0);
  if (numBytes > 0) std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(numBytes));
  position_ += numBytes;
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  int64 origin = 0;
  if (mode == kIBSeekCur) {
    origin = position_;
  } else if (mode == kIBSeekEnd) {
    origin = static_cast<int64>(bytes_.size());
  } else if (mode != kIBSeekSet) {
    return kInvalidArgument;
  }
  if (pos < -origin || pos > kMaximumSize - origin) return kInvalidArgument;
  position_ = origin + pos;
  if (result != nullptr) *result = position_;
  return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
  if (pos == nullptr) return kInvalidArgument;
  *pos = position_;
  return kResultOk;
}

}  // namespace platform::vst3
