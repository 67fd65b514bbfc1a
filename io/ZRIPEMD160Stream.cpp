#include "io/ZRIPEMD160Stream.h"

#include <bit>
#include <cstring>

#include "core/ZByteOrder.h"

namespace {

// Message word selection and rotation amounts of the left and right lines, 80 steps each.
constexpr uint8_t kR[80] = {0, 1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15,
                            7, 4,  13, 1,  10, 6,  15, 3,  12, 0, 9,  5,  2,  14, 11, 8,
                            3, 10, 14, 4,  9,  15, 8,  1,  2,  7, 0,  6,  13, 11, 5,  12,
                            1, 9,  11, 10, 0,  8,  12, 4,  13, 3, 7,  15, 14, 5,  6,  2,
                            4, 0,  5,  9,  7,  12, 2,  10, 14, 1, 3,  8,  11, 6,  15, 13};
constexpr uint8_t kRRight[80] = {5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12,
                                 6,  11, 3,  7, 0, 13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,
                                 15, 5,  1,  3, 7, 14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13,
                                 8,  6,  4,  1, 3, 11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14,
                                 12, 15, 10, 4, 1, 5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
constexpr uint8_t kS[80] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,
                            7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12,
                            11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,
                            11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12,
                            9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr uint8_t kSRight[80] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,
                                 9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11,
                                 9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,
                                 15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8,
                                 8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
constexpr uint32_t kK[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
constexpr uint32_t kKRight[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};

// The five boolean functions; the right line runs them in reverse order.
uint32_t F(int round, uint32_t x, uint32_t y, uint32_t z) noexcept {
  switch (round) {
    case 0:
      return x ^ y ^ z;
    case 1:
      return (x & y) | (~x & z);
    case 2:
      return (x | ~y) ^ z;
    case 3:
      return (x & z) | (y & ~z);
    default:
      return x ^ (y | ~z);
  }
}

struct Line {
  uint32_t a, b, c, d, e;

  void Step(uint32_t f, uint32_t word, uint32_t k, int shift) noexcept {
    const uint32_t t = std::rotl(a + f + word + k, shift) + e;
    a = e;
    e = d;
    d = std::rotl(c, 10);
    c = b;
    b = t;
  }
};

}  // namespace

ZRIPEMD160Stream::ZRIPEMD160Stream() {
  SetBlockSize(64);
  Reset();
}

ZRIPEMD160Stream::~ZRIPEMD160Stream() = default;

void ZRIPEMD160Stream::Reset() {
  ZHashStream::Reset();
  h_[0] = 0x67452301;
  h_[1] = 0xEFCDAB89;
  h_[2] = 0x98BADCFE;
  h_[3] = 0x10325476;
  h_[4] = 0xC3D2E1F0;
  byteCount_ = 0;
}

void ZRIPEMD160Stream::ProcessBlock(const uint8_t* block) {
  Compress(block);
  byteCount_ += 64;
}

void ZRIPEMD160Stream::Compress(const uint8_t* block) noexcept {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = ZLoadLE32(block + 4 * i);
  Line left{h_[0], h_[1], h_[2], h_[3], h_[4]};
  Line right = left;
  for (int j = 0; j < 80; ++j) {
    const int round = j / 16;
    left.Step(F(round, left.b, left.c, left.d), x[kR[j]], kK[round], kS[j]);
    right.Step(F(4 - round, right.b, right.c, right.d), x[kRRight[j]], kKRight[round], kSRight[j]);
  }
  const uint32_t t = h_[1] + left.c + right.d;
  h_[1] = h_[2] + left.d + right.e;
  h_[2] = h_[3] + left.e + right.a;
  h_[3] = h_[4] + left.a + right.b;
  h_[4] = h_[0] + left.b + right.c;
  h_[0] = t;
}

void ZRIPEMD160Stream::Finish() {
  const auto buffered = static_cast<size_t>(Buffered());
  const uint64_t bits = (byteCount_ + buffered) * 8;
  uint8_t block[64] = {};
  std::memcpy(block, Block(), buffered);
  block[buffered] = 0x80;
  if (buffered > 55) {
    Compress(block);
    std::memset(block, 0, sizeof block);
  }
  ZStoreLE64(block + 56, bits);
  Compress(block);
  SetBuffered(0);
}

void ZRIPEMD160Stream::WriteDigest(ZStream& target) { WriteWords(target, h_, 5); }
