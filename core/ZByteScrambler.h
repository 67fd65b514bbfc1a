#pragma once
// The byte scrambler that compressed data at rest passes through: each byte is XORed with a key
// stream that one 8-bit state generates, so the same call scrambles and unscrambles.
//
// The three constants fix the key stream of every scrambled file the product ever wrote: they are
// part of the stored format and must never change. The compression streams and the resource
// library use them through this header only; the vector-kernel table may point its
// VecByteScramble entry at ZByteScrambler::Apply.

#include <cstdint>

struct ZByteScrambler {
  // State at the start of every scrambled stream.
  static constexpr uint8_t kInitialState = 0x6B;
  // Each step: state = (state + kAddend) XOR kMask, in 8 bits.
  static constexpr uint8_t kAddend = 0x3D;
  static constexpr uint8_t kMask = 0xA5;

  // XORs data[0..n) with the key stream that starts at *state and stores the state for the byte
  // after the last one, so a run split into pieces gives the bytes of one call. n <= 0 changes
  // nothing.
  static void Apply(uint8_t* data, int32_t n, uint8_t* state) noexcept;
};
