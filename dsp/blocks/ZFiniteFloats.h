#pragma once
// Whether floats are finite, by their exponent bits: the loops stay branch-free and run in lanes.

#include <bit>
#include <cstdint>

// An exponent of all ones, and only that, carries into the sign bit of the masked value.
inline uint32_t ZNonFiniteCarry(float v) noexcept {
  return (std::bit_cast<uint32_t>(v) & 0x7f800000u) + 0x00800000u;
}

// Whether none of the carries or-ed together came from a value that is not finite.
inline bool ZCarriesFinite(uint32_t carry) noexcept { return (carry & 0x80000000u) == 0; }

// Whether every one of the count values is finite (a NaN is not).
inline bool ZAllFinite(const float* v, int32_t count) noexcept {
  uint32_t carry = 0;
  for (int32_t i = 0; i < count; ++i) carry |= ZNonFiniteCarry(v[i]);
  return ZCarriesFinite(carry);
}

// Copies count floats in the same pass; whether all were finite.
inline bool ZCopyAllFinite(const float* from, float* to, int32_t count) noexcept {
  uint32_t carry = 0;
  for (int32_t i = 0; i < count; ++i) {
    to[i] = from[i];
    carry |= ZNonFiniteCarry(from[i]);
  }
  return ZCarriesFinite(carry);
}
