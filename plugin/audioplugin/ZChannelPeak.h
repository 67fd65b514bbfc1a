#pragma once
// The peak a level meter shows of one piece of audio.

#include <cstdint>

// The largest magnitude of the piece's samples over its channels (a null channel is skipped),
// NaNs left out; 0 for an empty piece.
float ChannelPeak(const float* const* channels, int32_t channelCount, int32_t count) noexcept;
