#pragma once
// Byte fixtures for the audio readers: files built field by field so a test shows the layout it
// reads, and a stream over them.

#include <cstdint>
#include <cstring>
#include <string>

#include "core/ZMemoryStream.h"

class ZBytes {
 public:
  ZBytes& Id(const char* id) { return Raw(std::string(id, 4)); }
  ZBytes& Raw(const std::string& bytes) {
    data_ += bytes;
    return *this;
  }
  ZBytes& U8(int v) {
    data_ += static_cast<char>(v);
    return *this;
  }
  ZBytes& LE(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) data_ += static_cast<char>(v >> (8 * i));
    return *this;
  }
  ZBytes& BE(uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) data_ += static_cast<char>(v >> (8 * i));
    return *this;
  }
  ZBytes& F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return LE(bits, 4);
  }
  ZBytes& F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return LE(bits, 8);
  }
  ZBytes& Zeros(size_t n) { return Raw(std::string(n, '\0')); }
  // A RIFF-style chunk: identifier, size (little- or big-endian), data, pad byte when odd.
  ZBytes& Chunk(const char* id, const std::string& data, bool bigEndian = false) {
    Id(id);
    bigEndian ? BE(data.size(), 4) : LE(data.size(), 4);
    Raw(data);
    if (data.size() % 2) U8(0);
    return *this;
  }
  const std::string& Str() const { return data_; }
  size_t Size() const { return data_.size(); }

 private:
  std::string data_;
};

// The 16 data bytes of a "fmt " chunk.
inline std::string WavFormat(int tag, int channels, int rate, int bits) {
  return ZBytes()
      .LE(tag, 2)
      .LE(channels, 2)
      .LE(rate, 4)
      .LE(rate * channels * bits / 8, 4)
      .LE(channels * bits / 8, 2)
      .LE(bits, 2)
      .Str();
}

// A RIFF/WAVE file holding the chunks.
inline std::string RiffWave(const std::string& chunks) {
  return ZBytes().Id("RIFF").LE(chunks.size() + 4, 4).Id("WAVE").Raw(chunks).Str();
}

inline std::string WavFile(int tag, int channels, int rate, int bits, const std::string& data) {
  return RiffWave(
      ZBytes().Chunk("fmt ", WavFormat(tag, channels, rate, bits)).Chunk("data", data).Str());
}

// A stream over a fixture; the text must outlive the stream.
class ZFixtureStream : public ZMemoryStream {
 public:
  explicit ZFixtureStream(std::string& bytes) { Attach(bytes.data(), bytes.size()); }
};
