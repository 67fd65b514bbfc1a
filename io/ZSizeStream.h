#pragma once
// ZSizeStream: a window of a fixed size onto another stream. Reads and writes pass through to the
// inner stream but never beyond the window, so a reader can be handed exactly one embedded item of
// a larger stream.

#include <cstdint>

#include "core/ZStream.h"

class ZSizeStream : public ZStream {
 public:
  ZSizeStream() noexcept = default;
  ~ZSizeStream() override;

  // Wraps inner with a window of windowSize bytes that starts at its current position. Without
  // seekable the window can only be read or written forward. With ownsInner the size stream
  // deletes the inner stream when it lets it go.
  void Init(ZStream* inner, int64_t windowSize, bool seekable, bool ownsInner);
  // Deletes the inner stream when it is owned, otherwise forgets it.
  void ReleaseInner() noexcept;

  ZStream* GetSubstream() override { return inner_; }
  // Writes what fits in the window; when the rest does not, it then throws (256). The bytes that
  // fitted stay written.
  void Write(const void* data, int64_t size) override;
  int64_t Read(void* buffer, int64_t size) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return position_; }
  void Flush() override;
  bool IsEnd() override { return position_ == windowSize_; }
  int64_t GetSize() override { return windowSize_; }
  bool IsOpen() override { return inner_ != nullptr; }

 private:
  ZStream* inner_ = nullptr;
  bool ownsInner_ = false;
  bool seekable_ = false;
  int64_t start_ = 0;
  int64_t position_ = 0;
  int64_t windowSize_ = 0;
};
