#include "io/ZMD5Stream.h"

#include <bit>

#include "core/ZByteOrder.h"

namespace {

// Multipliers of the start offset, one per chaining value; small odd numbers, fixed for good
// because they decide every digest of the offset variant.
constexpr uint32_t kOffsetMultipliers[4] = {0x3B, 0x65, 0x8F, 0xC5};
constexpr uint32_t kInitial[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

// Sine-derived additive constants and shift amounts of RFC 1321.
constexpr uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

}  // namespace

ZMD5Stream::ZMD5Stream(int32_t startOffset) : startOffset_(startOffset) {
  SetBlockSize(64);
  Reset();
}

ZMD5Stream::~ZMD5Stream() = default;

void ZMD5Stream::Reset() {
  ZHashStream::Reset();
  bitCount_ = 0;
  for (int i = 0; i < 4; ++i)
    state_[i] = kInitial[i] + static_cast<uint32_t>(startOffset_) * kOffsetMultipliers[i];
}

void ZMD5Stream::Write(const void* data, int64_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  auto index = static_cast<size_t>((bitCount_ >> 3) & 63);
  bitCount_ += static_cast<uint64_t>(size) << 3;
  for (int64_t i = 0; i < size; ++i) {
    input_[index++] = bytes[i];
    if (index == 64) {
      Transform(input_);
      index = 0;
    }
  }
}

void ZMD5Stream::Finish() {
  const uint64_t bits = bitCount_;
  const auto index = static_cast<int32_t>((bits >> 3) & 63);
  static constexpr uint8_t kPadding[64] = {0x80};
  Write(kPadding, index < 56 ? 56 - index : 120 - index);
  uint8_t length[8];
  ZStoreLE64(length, bits);
  Write(length, 8);
}

void ZMD5Stream::GetDigest(uint8_t* digest) const noexcept {
  for (int i = 0; i < 4; ++i) ZStoreLE32(digest + 4 * i, state_[i]);
}

void ZMD5Stream::WriteDigest(ZStream& target) { WriteWords(target, state_, 4); }

void ZMD5Stream::Transform(const uint8_t* block) noexcept {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = ZLoadLE32(block + 4 * i);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    uint32_t f;
    int k;
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        k = i;
        break;
      case 1:
        f = (d & b) | (~d & c);
        k = (5 * i + 1) & 15;
        break;
      case 2:
        f = b ^ c ^ d;
        k = (3 * i + 5) & 15;
        break;
      default:
        f = c ^ (b | ~d);
        k = (7 * i) & 15;
        break;
    }
    const uint32_t rotated = std::rotl(a + f + x[k] + kT[i], kShift[round][i & 3]);
    a = d;
    d = c;
    c = b;
    b += rotated;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}
