#pragma once
// ZZlibStream: compresses what is written through it into an inner stream, or decompresses what is
// read through it from one, in zlib's format (header and checksum). The compressed bytes can also
// pass through the byte scrambler, so that compressed data at rest is not plain deflate data.
//
// Lifecycle: detached -> Init -> (compressing: Write..., Finish) -> End or destruction. A
// compressing stream must be finished before it is ended or initialised again.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/ZStream.h"

struct z_stream_s;

class ZZlibStream : public ZStream {
 public:
  static constexpr int32_t kBlockSize = 4096;

  ZZlibStream() noexcept;
  // Releases the compressor without reporting an unfinished stream, then deletes an owned inner
  // stream.
  ~ZZlibStream() override;

  // The destructor deletes the inner stream.
  void SetOwnsInner(bool owns) noexcept { ownsInner_ = owns; }
  // Compressed bytes pass through the byte scrambler.
  void SetScramble(bool scramble) noexcept { scramble_ = scramble; }
  // Decompressing past this many bytes in all throws ZException "The inflated data is larger
  // than {limit} bytes." (256), so a small bomb cannot fill the memory of whoever reads it. Kept
  // across Init; no limit by default.
  void SetReadLimit(int64_t bytes) noexcept { readLimit_ = bytes; }

  // Ends what was attached, then attaches inner for compressing (deflate set) or decompressing. The
  // level is a quality 1 to 100, mapped by ZlibLevel. A null inner stream leaves the stream
  // detached.
  void Init(ZStream* inner, bool deflate, int32_t level);
  // zlib's level 0 to 9 for a quality 1 to 100: (quality - 1) / 10.
  static constexpr int32_t ZlibLevel(int32_t quality) noexcept {
    return std::clamp((quality - 1) / 10, 0, 9);
  }
  // Completes the compressed data; call once after the last Write.
  virtual void Finish();
  // Releases the state; "ZLIB stream has not been terminated." (256) for an unfinished compressor.
  void End();

  ZStream* GetSubstream() override { return inner_; }
  void Write(const void* data, int64_t size) override;
  // Fewer bytes than asked only at the end of the compressed data.
  int64_t Read(void* buffer, int64_t size) override;
  // The uncompressed bytes written or read so far.
  int64_t GetPosition() override { return total_; }
  // Flushes the inner stream; the compressor keeps what it holds.
  void Flush() override;
  bool IsEnd() override { return atEnd_; }
  bool IsOpen() override { return true; }

 private:
  void WriteOutput(int32_t count);
  void CheckReadLimit() const;
  void ReleaseState() noexcept;

  bool deflating_ = false;
  ZStream* inner_ = nullptr;
  std::unique_ptr<z_stream_s> z_;
  int64_t total_ = 0;
  int64_t readLimit_ = INT64_MAX;
  bool atEnd_ = false;
  uint8_t scramblerState_;
  uint8_t input_[kBlockSize];
  uint8_t output_[kBlockSize];
  bool ownsInner_ = false;
  bool scramble_ = false;
};
