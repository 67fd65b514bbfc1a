#pragma once
// The sample layouts of WAV and AIFF data parts, and the conversion loops behind
// ZSampleBuffer::ConvertSamples. Every integer width is scaled by 1 / (2^(n-1) - 1) (8-bit
// offset binary around 127), so the smallest value of a width lands slightly below -1.0.

#include <cstdint>

enum class ZSampleFormat {
  kUnsigned8,  // offset binary, 127 is silence
  kSigned8,    // two's complement
  kInt16,
  kInt24,
  kInt32,
  kFloat32,
  kInt64,
  kFloat64,  // rounded to float and clamped to [-100, 100]
};

namespace detail {

// Bytes per sample of a format.
int32_t SampleBytes(ZSampleFormat format);

// dst[c][f] from frames interleaved little-endian frames of channels samples.
void ConvertInterleaved(const uint8_t* bytes, int32_t frames, int32_t channels,
                        ZSampleFormat format, float* const* dst);

// a[i] = in[2i], b[i] = in[2i + 1].
void Deinterleave2(float* a, float* b, const float* in, int32_t pairs);

}  // namespace detail
