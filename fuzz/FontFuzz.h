#pragma once
// The input of a target whose loaders measure or draw text: the font library started once for
// the process, and the bytes as a stream over a copy of them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ZMemoryStream.h"
#include "draw/ZFont.h"

struct FontFuzzInput {
  FontFuzzInput(const uint8_t* data, size_t size) : bytes(data, data + size) {
    static const bool started = (ZFont::AddLibraryRef(), true);
    (void)started;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  }

  std::vector<uint8_t> bytes;
  ZMemoryStream stream;
};
