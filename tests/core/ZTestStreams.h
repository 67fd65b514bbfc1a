#pragma once
// Streams for tests: a source that hands out its bytes in pieces of a chosen size, and a sink that
// records every Write. Neither overrides more than it needs, so the base defaults are exercised.
// Also the bytes a memory stream holds, as a string.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZMemoryStream.h"
#include "core/ZStream.h"

class ZTestSource : public ZStream {
 public:
  explicit ZTestSource(std::string bytes, int64_t piece = INT64_MAX)
      : bytes_(std::move(bytes)), piece_(piece) {}

  int64_t Read(void* buffer, int64_t size) override {
    const int64_t n = std::min({size, piece_, static_cast<int64_t>(bytes_.size()) - position_});
    if (n <= 0) return 0;
    std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  int64_t GetPosition() override { return position_; }
  int64_t GetSize() override { return static_cast<int64_t>(bytes_.size()); }

 private:
  std::string bytes_;
  int64_t piece_;
  int64_t position_ = 0;
};

class ZTestSink : public ZStream {
 public:
  void Write(const void* data, int64_t size) override {
    sizes.push_back(size);
    bytes.append(static_cast<const char*>(data), static_cast<size_t>(size));
  }

  std::vector<int64_t> sizes;
  std::string bytes;
};

inline std::string Contents(ZMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}
