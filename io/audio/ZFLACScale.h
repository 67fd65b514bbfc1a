#pragma once
// The FLAC writer's 24-bit scale: a sample x is stored as the integer
// trunc(x * kFLACEncodeScale24), while the reader returns an integer of 24 bits over 2^23.

#include <cmath>
#include <limits>

inline constexpr double kFLACEncodeScale24 = 8388605.0;

// A decoded 24-bit sample read back over the writer's own scale: the float nearest zero that
// encodes to the same integer again, so a value keeps its bits through any number of save and
// load cycles.
inline float FLACWrittenValue24(float decoded) {
  const double code = std::round(static_cast<double>(decoded) * 0x1p23);
  float x = static_cast<float>(code / kFLACEncodeScale24);
  const float away = std::copysign(std::numeric_limits<float>::infinity(), x);
  while (std::fabs(static_cast<double>(x) * kFLACEncodeScale24) < std::fabs(code))
    x = std::nextafter(x, away);
  return x;
}
