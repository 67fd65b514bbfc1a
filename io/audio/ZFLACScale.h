#pragma once
// The FLAC writer's 24-bit scale: a sample x is stored as the integer
// trunc(x * kFLACEncodeScale24), while the reader returns an integer of 24 bits over 2^23.

inline constexpr double kFLACEncodeScale24 = 8388605.0;
