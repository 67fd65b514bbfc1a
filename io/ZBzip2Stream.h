#pragma once
// ZBzip2Stream: compresses what is written through it into an inner stream, or decompresses what
// is read through it from one, in bzip2's format. It never deletes its inner stream.
//
// Lifecycle: detached -> Init -> (compressing: Write..., Finish) -> End or destruction.

#include <cstdint>
#include <memory>

#include "core/ZStream.h"

class ZBzip2Stream : public ZStream {
 public:
  static constexpr int32_t kInputBlockSize = 4096;
  static constexpr int32_t kOutputBlockSize = 16384;

  ZBzip2Stream() noexcept;
  // Releases the library state without reporting an unfinished compressor.
  ~ZBzip2Stream() override;

  // Ends what was attached, then attaches inner for compressing (deflate set) or decompressing. The
  // level is a quality 1 to 100; the block size is (level - 1) / 10 limited to 1 to 9. A null inner
  // stream leaves the stream detached.
  void Init(ZStream* inner, bool deflate, int32_t level);
  // The block size (1 to 9) of a compressing stream, 0 otherwise.
  int32_t GetBlockSize() const noexcept { return blockSize_; }

  ZStream* GetSubstream() override { return inner_; }
  void Write(const void* data, int64_t size) override;
  int64_t Read(void* buffer, int64_t size) override;
  int64_t GetPosition() override { return total_; }
  void Flush() override;
  bool IsEnd() override { return atEnd_; }
  bool IsOpen() override { return true; }
  // Releases the state; "BZIP2 stream has not been terminated." (256) for an unfinished compressor.
  virtual void End();
  // Completes the compressed data; call once after the last Write.
  virtual void Finish();

 private:
  struct State;  // the library's stream record
  void ReleaseState() noexcept;

  bool deflating_ = false;
  ZStream* inner_ = nullptr;
  std::unique_ptr<State> state_;
  int32_t blockSize_ = 0;
  char input_[kInputBlockSize];
  char output_[kOutputBlockSize];
  int64_t total_ = 0;
  bool atEnd_ = false;
};
