#include "io/ZHashStream.h"

#include <algorithm>
#include <cstring>

#include "core/ZByteOrder.h"
#include "core/ZException.h"

ZHashStream::~ZHashStream() = default;

void ZHashStream::SetBlockSize(int64_t blockSize) {
  blockSize_ = std::max<int64_t>(blockSize, 0);
  block_.assign(static_cast<size_t>(blockSize_), 0);
  buffered_ = 0;
}

void ZHashStream::Write(const void* data, int64_t size) {
  if (blockSize_ <= 0)
    detail::ThrowStreamError("Cryptographic hash stream has not been initialized.",
                             ZException::kStreamNotSetUp);
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const int64_t n = std::min(size, blockSize_ - buffered_);
    std::memcpy(block_.data() + buffered_, bytes, static_cast<size_t>(n));
    buffered_ += n;
    bytes += n;
    size -= n;
    if (buffered_ == blockSize_) {
      ProcessBlock(block_.data());
      buffered_ = 0;
    }
  }
}

void ZHashStream::Reset() { buffered_ = 0; }

void ZHashStream::Finish() {
  if (buffered_ > 0) {
    std::memset(block_.data() + buffered_, 0, static_cast<size_t>(blockSize_ - buffered_));
    ProcessBlock(block_.data());
  }
  buffered_ = 0;
}

void ZHashStream::ProcessBlock(const uint8_t*) {}

void ZHashStream::WriteWords(ZStream& target, const uint32_t* words, int32_t count) {
  uint8_t bytes[64];
  for (int32_t i = 0; i < count; ++i) ZStoreLE32(bytes + 4 * i, words[i]);
  target.Write(bytes, 4 * count);
}
