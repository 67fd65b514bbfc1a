#pragma once
// Little-endian loads and stores of unaligned words: every binary form of the framework is
// little-endian whatever the processor.

#include <cstdint>

inline uint32_t ZLoadLE32(const uint8_t* p) noexcept {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline uint64_t ZLoadLE64(const uint8_t* p) noexcept {
  return ZLoadLE32(p) | uint64_t{ZLoadLE32(p + 4)} << 32;
}

inline void ZStoreLE32(uint8_t* p, uint32_t v) noexcept {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void ZStoreLE64(uint8_t* p, uint64_t v) noexcept {
  ZStoreLE32(p, static_cast<uint32_t>(v));
  ZStoreLE32(p + 4, static_cast<uint32_t>(v >> 32));
}
