#include "core/ZMemoryStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "core/ZException.h"

using detail::ThrowStreamError;

ZMemoryStream::~ZMemoryStream() { Clear(); }

void ZMemoryStream::Attach(void* data, int64_t size) {
  Clear();
  storage_.Attach(data, size);
  size_ = size;
}

void ZMemoryStream::Clear() noexcept {
  storage_.Free();
  storage_.external = false;
  size_ = 0;
  position_ = 0;
}

ZByteBuffer ZMemoryStream::Detach() {
  ZByteBuffer data;
  if (storage_.external) {
    data.Attach(storage_.data, size_);
  } else {
    storage_.Resize(size_);
    std::swap(data.data, storage_.data);
    std::swap(data.size, storage_.size);
  }
  Clear();
  return data;
}

void ZMemoryStream::Write(const void* data, int64_t size) {
  if (size < 0) ThrowStreamError("Trying to write a block of negative size.", ZException::kGeneral);
  if (size == 0) return;
  const int64_t needed = std::max(size_, position_ + size);
  if (needed > storage_.size) {
    // Storage that belongs to someone else is never reallocated.
    if (storage_.external)
      ThrowStreamError("The stream cannot be written, because its size is out of range.",
                       ZException::kInvalidStreamContent);
    // Exactly what the first write needs, then powers of two.
    int64_t capacity = needed;
    if (storage_.size > 0 && needed >= 3)
      capacity = std::max(storage_.size,
                          static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(needed))));
    storage_.Resize(capacity);  // a heap failure leaves the old storage in place
  }
  std::memcpy(storage_.data + position_, data, static_cast<size_t>(size));
  position_ += size;
  size_ = std::max(size_, position_);
}

int64_t ZMemoryStream::WriteFrom(ZStream& source, int64_t maxCount) {
  constexpr int64_t kPiece = 65536;
  // A read that finds no room goes through a block of its own and a write, so that the storage
  // grows only by what was read: a source that refuses its next byte leaves the capacity a copy
  // would leave. Only room past the data and in storage of its own is read into, so that a source
  // that throws part way leaves every byte a copy would leave.
  std::unique_ptr<uint8_t[]> spill;
  int64_t total = 0;
  while (maxCount > 0) {
    const int64_t room =
        position_ == size_ && !storage_.external ? storage_.size - position_ : 0;
    int64_t n;
    if (room > 0) {
      n = source.Read(storage_.data + position_, std::min({maxCount, room, kPiece}));
      if (n > 0) {
        position_ += n;
        size_ = std::max(size_, position_);
      }
    } else {
      if (spill == nullptr) spill = std::make_unique<uint8_t[]>(kPiece);
      n = source.Read(spill.get(), std::min(maxCount, kPiece));
      if (n > 0) Write(spill.get(), n);
    }
    if (n < 1) break;
    total += n;
    maxCount -= n;
  }
  return total;
}

int64_t ZMemoryStream::Read(void* buffer, int64_t size) {
  if (size < 0) ThrowStreamError("Trying to read a block of negative size.", ZException::kGeneral);
  const int64_t n = std::min(size, size_ - position_);
  if (n > 0) std::memcpy(buffer, storage_.data + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int32_t ZMemoryStream::ReadLine(char* buffer, int64_t size) {
  if (size < 0) ThrowStreamError("Trying to read a string of negative size.", ZException::kGeneral);
  if (size == 0) return kLineRead;
  if (position_ >= size_) {
    buffer[0] = 0;
    return kNoMoreData;
  }
  int64_t stored = 0;
  for (int64_t p = position_; p < size_; ++p) {
    const char byte = static_cast<char>(storage_.data[p]);
    if (byte == '\r') continue;
    if (byte == '\n') {
      buffer[stored] = 0;
      position_ = p + 1;
      return kLineRead;
    }
    if (stored == size - 1) {  // only a one-byte buffer gets here with nothing stored
      buffer[stored] = 0;
      position_ = p;
      return kLineTooLong;
    }
    buffer[stored++] = byte;
    if (stored == size - 1) {
      buffer[stored] = 0;
      position_ = p + 1;
      return kLineTooLong;
    }
  }
  buffer[stored] = 0;
  position_ = size_;
  return kLineRead;
}

void ZMemoryStream::Seek(int64_t offset, int32_t origin) {
  position_ = std::clamp<int64_t>(detail::SeekTarget(offset, origin, position_, size_), 0, size_);
}
