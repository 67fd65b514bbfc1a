#include "io/ZBufferingStream.h"

#include <algorithm>
#include <cstring>

#include "core/ZException.h"

ZBufferingStream::~ZBufferingStream() = default;

void ZBufferingStream::SetUp(ZStream* inner, int32_t plainBlockSize, int32_t cipherBlockSize,
                             std::unique_ptr<ZBlockMode> mode) {
  inner_ = inner;
  plain_.assign(static_cast<size_t>(std::max(plainBlockSize, 0)), 0);
  cipher_.assign(static_cast<size_t>(std::max(cipherBlockSize, 0)), 0);
  plainPosition_ = cipherPosition_ = cipherLength_ = 0;
  mode_ = std::move(mode);
  if (mode_) mode_->Init(plainBlockSize, cipherBlockSize);
}

void ZBufferingStream::CheckSetUp() const {
  if (plain_.empty() || cipher_.empty() || !mode_ || inner_ == nullptr)
    detail::ThrowStreamError("Buffering stream has not been initialized.",
                             ZException::kStreamNotSetUp);
}

void ZBufferingStream::WriteBlock(int32_t length) {
  if (mode_->BeforeEncrypt(plain_.data(), length)) {
    EncryptBlock(plain_.data(), cipher_.data());
    inner_->Write(cipher_.data(), mode_->AfterEncrypt(cipher_.data()));
  } else {
    inner_->Write(plain_.data(), length);
  }
}

void ZBufferingStream::Write(const void* data, int64_t size) {
  CheckSetUp();
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const int64_t room = PlainSize() - plainPosition_;
    const int64_t n = std::min(size, room);
    std::memcpy(plain_.data() + plainPosition_, bytes, static_cast<size_t>(n));
    bytes += n;
    size -= n;
    if (n < room) {
      plainPosition_ += static_cast<int32_t>(n);
      return;
    }
    plainPosition_ = 0;
    WriteBlock(PlainSize());  // a block goes out as soon as it is full
  }
}

void ZBufferingStream::Finish() {
  if (plainPosition_ <= 0) return;
  const int32_t length = plainPosition_;
  plainPosition_ = 0;
  WriteBlock(length);
}

int64_t ZBufferingStream::Read(void* buffer, int64_t size) {
  CheckSetUp();
  if (size <= 0) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t delivered = 0;
  // Hands out the rest of a pending block: [position, end) of block.
  auto drain = [&](const uint8_t* block, int32_t& position, int32_t end) {
    const int64_t n = std::min<int64_t>(end - position, size - delivered);
    std::memcpy(out + delivered, block + position, static_cast<size_t>(n));
    delivered += n;
    position = delivered == size && position + n < end ? position + static_cast<int32_t>(n) : 0;
  };
  if (plainPosition_ > 0) drain(plain_.data(), plainPosition_, PlainSize());
  if (delivered < size && cipherPosition_ > 0)
    drain(cipher_.data(), cipherPosition_, cipherLength_);
  while (delivered < size) {
    int32_t length = static_cast<int32_t>(inner_->Read(cipher_.data(), CipherSize()));
    if (length <= 0) return delivered;
    if (mode_->BeforeDecrypt(cipher_.data(), length)) {
      DecryptBlock(cipher_.data(), plain_.data());
      const int32_t plainLength = mode_->AfterDecrypt(plain_.data());
      plainPosition_ = 0;
      drain(plain_.data(), plainPosition_, plainLength);
    } else {
      cipherLength_ = length;
      cipherPosition_ = 0;
      drain(cipher_.data(), cipherPosition_, cipherLength_);
    }
  }
  return delivered;
}
