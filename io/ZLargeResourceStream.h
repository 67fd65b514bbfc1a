#pragma once
// ZLargeResourceStream: one entry of a large resource library, read as exactly its stored size of
// content whatever its compression. Reads come from the archive's mapped view (or its source
// stream when it is not mapped), through bzip2 or zlib (descrambled when the archive says so),
// and never past the view. An entry whose stored bytes end before its content does throws
// "Could not read the required data from stream." (256) instead of returning less.
//
// Owned by whoever opened it; the archive must outlive it. Seeking is not offered.

#include <cstdint>

#include "core/ZMemoryStream.h"
#include "core/ZZlibStream.h"
#include "io/ZBzip2Stream.h"
#include "io/ZSizeStream.h"

class ZLargeResourceStream : public ZSizeStream {
 public:
  static constexpr int32_t kPlain = 0;
  static constexpr int32_t kZlib = 1;
  static constexpr int32_t kBzip2 = 2;

  ZLargeResourceStream() = default;
  ~ZLargeResourceStream() override;

  // view (or null) and viewLength describe the mapped archive; start is the entry's offset and
  // size its content length. Without a view the source is sought to start and read directly.
  void Setup(const uint8_t* view, ZStream* source, int64_t start, int64_t size, int64_t viewLength,
             int32_t mode, bool scrambled);

  int64_t Read(void* buffer, int64_t size) override;

 private:
  void EndParts() noexcept;

  ZMemoryStream memory_;
  ZBzip2Stream bzip2_;
  ZZlibStream zlib_;
};
