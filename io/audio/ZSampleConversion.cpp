#include "io/audio/ZSampleConversion.h"

#include <algorithm>
#include <cstring>

#include "core/ZByteOrder.h"
#include "core/ZException.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

// The scales as single-precision numbers, as the products are formed in single precision.
constexpr float kScale8 = static_cast<float>(1.0 / 127.0);
constexpr float kScale16 = static_cast<float>(1.0 / 32767.0);
constexpr float kScale24 = static_cast<float>(1.0 / 8388607.0);
constexpr double kScale32 = 1.0 / 2147483647.0;
constexpr double kScale64 = 0x1p-63;
constexpr float kFloat64Limit = 100.0f;

struct Unsigned8 {
  static float Read(const uint8_t* p) { return static_cast<float>(int32_t{p[0]} - 127) * kScale8; }
};
struct Signed8 {
  static float Read(const uint8_t* p) {
    return static_cast<float>(static_cast<int8_t>(p[0])) * kScale8;
  }
};
struct Int16 {
  static float Read(const uint8_t* p) {
    return static_cast<float>(static_cast<int16_t>(p[0] | p[1] << 8)) * kScale16;
  }
};
struct Int24 {
  static float Read(const uint8_t* p) {
    // The three bytes into the top of a word, then an arithmetic shift sign-extends them.
    const int32_t x =
        static_cast<int32_t>(uint32_t{p[0]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 24) >>
        8;
    return static_cast<float>(x) * kScale24;
  }
};
struct Int32 {
  static float Read(const uint8_t* p) {
    return static_cast<float>(static_cast<int32_t>(ZLoadLE32(p)) * kScale32);
  }
};
struct Float32 {
  static float Read(const uint8_t* p) {
    const uint32_t bits = ZLoadLE32(p);
    float x;
    std::memcpy(&x, &bits, 4);
    return x;
  }
};
struct Int64 {
  static float Read(const uint8_t* p) {
    return static_cast<float>(static_cast<double>(static_cast<int64_t>(ZLoadLE64(p))) * kScale64);
  }
};
struct Float64 {
  static float Read(const uint8_t* p) {
    const uint64_t bits = ZLoadLE64(p);
    double x;
    std::memcpy(&x, &bits, 8);
    return std::max(std::min(static_cast<float>(x), kFloat64Limit), -kFloat64Limit);
  }
};

// One channel at a time: a strided loop over the frames that the compiler can vectorise.
template <class Layout>
void ConvertChannels(const uint8_t* bytes, int32_t frames, int32_t channels, int32_t width,
                     float* const* dst) {
  const int64_t stride = int64_t{channels} * width;
  for (int32_t c = 0; c < channels; ++c) {
    const uint8_t* p = bytes + int64_t{c} * width;
    float* out = dst[c];
    for (int32_t f = 0; f < frames; ++f) out[f] = Layout::Read(p + f * stride);
  }
}

ZSampleFormat FormatOf(int32_t bits, bool isFloat) {
  switch (bits) {
    case 8:
      return ZSampleFormat::kUnsigned8;
    case 16:
      return ZSampleFormat::kInt16;
    case 24:
      return ZSampleFormat::kInt24;
    case 32:
      return isFloat ? ZSampleFormat::kFloat32 : ZSampleFormat::kInt32;
    case 64:
      return isFloat ? ZSampleFormat::kFloat64 : ZSampleFormat::kInt64;
    default:
      throw ZException(ZString(), ZString("Invalid source bitrate."), ZException::kGeneral);
  }
}

}  // namespace

namespace detail {

int32_t SampleBytes(ZSampleFormat format) {
  switch (format) {
    case ZSampleFormat::kUnsigned8:
    case ZSampleFormat::kSigned8:
      return 1;
    case ZSampleFormat::kInt16:
      return 2;
    case ZSampleFormat::kInt24:
      return 3;
    case ZSampleFormat::kInt32:
    case ZSampleFormat::kFloat32:
      return 4;
    case ZSampleFormat::kInt64:
    case ZSampleFormat::kFloat64:
      return 8;
  }
  return 1;
}

void Deinterleave2(float* a, float* b, const float* in, int32_t pairs) {
  for (int32_t i = 0; i < pairs; ++i) {
    a[i] = in[2 * i];
    b[i] = in[2 * i + 1];
  }
}

void ConvertInterleaved(const uint8_t* bytes, int32_t frames, int32_t channels,
                        ZSampleFormat format, float* const* dst) {
  const int32_t width = SampleBytes(format);
  switch (format) {
    case ZSampleFormat::kUnsigned8:
      return ConvertChannels<Unsigned8>(bytes, frames, channels, width, dst);
    case ZSampleFormat::kSigned8:
      return ConvertChannels<Signed8>(bytes, frames, channels, width, dst);
    case ZSampleFormat::kInt16:
      return ConvertChannels<Int16>(bytes, frames, channels, width, dst);
    case ZSampleFormat::kInt24:
      return ConvertChannels<Int24>(bytes, frames, channels, width, dst);
    case ZSampleFormat::kInt32:
      return ConvertChannels<Int32>(bytes, frames, channels, width, dst);
    case ZSampleFormat::kFloat32:
      if (channels == 1) {
        std::memcpy(dst[0], bytes, static_cast<size_t>(frames) * 4);
        return;
      }
      return ConvertChannels<Float32>(bytes, frames, channels, width, dst);
    case ZSampleFormat::kInt64:
      return ConvertChannels<Int64>(bytes, frames, channels, width, dst);
    case ZSampleFormat::kFloat64:
      return ConvertChannels<Float64>(bytes, frames, channels, width, dst);
  }
}

}  // namespace detail

void ZSampleBuffer::ConvertSamples(const void* bytes, int32_t byteCount, int32_t bits,
                                   int32_t channels, bool isFloat) {
  ConvertSamples(bytes, byteCount, FormatOf(bits, isFloat), channels);
}

void ZSampleBuffer::ConvertSamples(const void* bytes, int32_t byteCount, ZSampleFormat format,
                                   int32_t channels) {
  const int32_t frameBytes = channels * detail::SampleBytes(format);
  const int32_t frames = frameBytes > 0 && byteCount > 0 ? byteCount / frameBytes : 0;
  Allocate(channels, frames);
  detail::ConvertInterleaved(static_cast<const uint8_t*>(bytes), frames, channels, format,
                             channels_.Data());
}
