#include "io/ZBlockMode.h"

#include <algorithm>
#include <cstring>

void ZZeroPadBlockMode::Init(int32_t plainBlockSize, int32_t cipherBlockSize) {
  plainBlockSize_ = plainBlockSize;
  cipherBlockSize_ = cipherBlockSize;
}

bool ZZeroPadBlockMode::BeforeEncrypt(uint8_t* plain, int32_t& length) {
  if (length < plainBlockSize_)
    std::memset(plain + length, 0, static_cast<size_t>(plainBlockSize_ - length));
  return true;
}

void ZChainedBlockMode::Init(int32_t plainBlockSize, int32_t cipherBlockSize) {
  plainBlockSize_ = plainBlockSize;
  cipherBlockSize_ = cipherBlockSize;
  chainLength_ = std::min(plainBlockSize, cipherBlockSize);
  previousPlain_.assign(static_cast<size_t>(chainLength_), 0);
  previousCipher_.assign(static_cast<size_t>(chainLength_), 0);
}

namespace {

// A short last block is XORed with the previous plain block; it is never longer than a block, and
// only its first chain-length bytes have a partner.
void XorShortBlock(uint8_t* block, int32_t length, const std::vector<uint8_t>& previousPlain) {
  const int32_t n = std::min<int32_t>(length, static_cast<int32_t>(previousPlain.size()));
  for (int32_t i = 0; i < n; ++i) block[i] ^= previousPlain[static_cast<size_t>(i)];
}

}  // namespace

bool ZChainedBlockMode::BeforeEncrypt(uint8_t* plain, int32_t& length) {
  if (length < plainBlockSize_) {
    XorShortBlock(plain, length, previousPlain_);
    return false;
  }
  for (int32_t i = 0; i < chainLength_; ++i) {
    previousPlain_[static_cast<size_t>(i)] = plain[i];
    plain[i] ^= previousCipher_[static_cast<size_t>(i)];
  }
  return true;
}

int32_t ZChainedBlockMode::AfterEncrypt(uint8_t* cipher) {
  std::memcpy(previousCipher_.data(), cipher, static_cast<size_t>(chainLength_));
  return cipherBlockSize_;
}

bool ZChainedBlockMode::BeforeDecrypt(uint8_t* cipher, int32_t& length) {
  if (length < cipherBlockSize_) {
    XorShortBlock(cipher, length, previousPlain_);
    return false;
  }
  // The previous plain block holds this cipher block until AfterDecrypt.
  std::memcpy(previousPlain_.data(), cipher, static_cast<size_t>(chainLength_));
  return true;
}

int32_t ZChainedBlockMode::AfterDecrypt(uint8_t* plain) {
  for (int32_t i = 0; i < chainLength_; ++i) {
    const auto k = static_cast<size_t>(i);
    const uint8_t cipherByte = previousPlain_[k];
    plain[i] ^= previousCipher_[k];
    previousCipher_[k] = cipherByte;
    previousPlain_[k] = plain[i];
  }
  return plainBlockSize_;
}
