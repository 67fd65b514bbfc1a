#include "io/ZBlowfishStream.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>

#include "core/ZByteOrder.h"
#include "io/ZBlockMode.h"

namespace {

#include "io/ZBlowfishTables.inc"

}  // namespace

ZBlowfishStream::ZBlowfishStream(ZStream* target) {
  SetUp(target, 8, 8, std::make_unique<ZChainedBlockMode>());
  ScheduleKey();
}

ZBlowfishStream::~ZBlowfishStream() = default;

void ZBlowfishStream::GenerateKey(bool) {
  std::random_device device;
  for (int32_t i = 0; i < kKeySize; i += 4) ZStoreLE32(key_ + i, device());
  ScheduleKey();
}

void ZBlowfishStream::WriteKey(ZStream& target, bool) { target.Write(key_, kKeySize); }

void ZBlowfishStream::ReadKey(ZStream& source, bool) {
  uint8_t bytes[kKeySize];
  const int64_t n = std::max<int64_t>(source.Read(bytes, kKeySize), 0);
  std::memcpy(key_, bytes, static_cast<size_t>(n));
  ScheduleKey();
}

void ZBlowfishStream::SetKeyFromText(const ZString& text) {
  std::fill(std::begin(key_), std::end(key_), uint8_t{0});
  const int32_t n = std::min(text.Length(), kKeySize);
  for (int32_t i = 0; i < n; ++i) key_[i] = static_cast<uint8_t>(text[i]);
  ScheduleKey();
}

uint32_t ZBlowfishStream::F(uint32_t x) const noexcept {
  return ((s_[0][x >> 24] + s_[1][(x >> 16) & 255]) ^ s_[2][(x >> 8) & 255]) + s_[3][x & 255];
}

void ZBlowfishStream::Rounds(uint32_t& left, uint32_t& right, bool reverse) const noexcept {
  auto subkey = [&](int i) { return p_[reverse ? 17 - i : i]; };
  for (int i = 0; i < 16; ++i) {
    left ^= subkey(i);
    right ^= F(left);
    std::swap(left, right);
  }
  std::swap(left, right);
  right ^= subkey(16);
  left ^= subkey(17);
}

void ZBlowfishStream::ScheduleKey() noexcept {
  std::memcpy(p_, kInitialP, sizeof p_);
  std::memcpy(s_, kInitialS, sizeof s_);
  for (int i = 0; i < 18; ++i) {
    const uint8_t* k = key_ + 4 * (i % 14);
    p_[i] ^= uint32_t{k[0]} << 24 | uint32_t{k[1]} << 16 | uint32_t{k[2]} << 8 | k[3];
  }
  uint32_t left = 0, right = 0;
  auto fill = [&](uint32_t* table, int count) {
    for (int i = 0; i < count; i += 2) {
      Rounds(left, right, false);
      table[i] = left;
      table[i + 1] = right;
    }
  };
  fill(p_, 18);
  for (auto& box : s_) fill(box, 256);
}

void ZBlowfishStream::TransformBlock(const uint8_t* in, uint8_t* out, bool reverse) const noexcept {
  uint32_t left = ZLoadLE32(in), right = ZLoadLE32(in + 4);
  Rounds(left, right, reverse);
  ZStoreLE32(out, left);
  ZStoreLE32(out + 4, right);
}

void ZBlowfishStream::EncryptBlock(const uint8_t* plain, uint8_t* cipher) {
  TransformBlock(plain, cipher, false);
}

void ZBlowfishStream::DecryptBlock(const uint8_t* cipher, uint8_t* plain) {
  TransformBlock(cipher, plain, true);
}
