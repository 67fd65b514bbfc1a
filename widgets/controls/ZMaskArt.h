#pragma once

// Built-in coverage images in the alpha-mask stream form ("MASK", width, height, two zero
// words, one coverage byte a pixel), made at compile time from rows of art: '#' full
// coverage, '+' half, anything else none.

#include <array>
#include <cstddef>
#include <cstdint>

template <int32_t W, int32_t H>
constexpr std::array<uint8_t, 20 + W * H> MakeMaskStream(const char (&art)[W * H + 1]) {
  std::array<uint8_t, 20 + W * H> out{};
  out[0] = 'M';
  out[1] = 'A';
  out[2] = 'S';
  out[3] = 'K';
  for (int32_t i = 0; i < 4; ++i) {
    out[4 + i] = static_cast<uint8_t>((W >> (8 * i)) & 0xff);
    out[8 + i] = static_cast<uint8_t>((H >> (8 * i)) & 0xff);
  }
  for (int32_t i = 0; i < W * H; ++i) {
    out[20 + static_cast<size_t>(i)] = art[i] == '#' ? 255 : art[i] == '+' ? 128 : 0;
  }
  return out;
}
