#pragma once
// ZChunkedDeflateStream: compresses what is written through it into an inner stream as one zlib
// stream (header, deflate data, checksum), in pieces of kPieceBytes that the task pool compresses
// side by side. Every piece after the first is primed with the window of input before it and
// ends on a byte boundary (a sync flush), so the pieces join into one deflate stream that any
// reader inflates. The bytes depend only on what was written and the level, never on the number
// of workers or which of them ran first; input of at most one piece gives ZZlibStream's bytes.
//
// Lifecycle: Write..., then Finish once. Destruction waits for pieces still being compressed.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZStream.h"

class ZThreadPool;

class ZChunkedDeflateStream final : public ZStream {
 public:
  static constexpr int64_t kPieceBytes = 65536;

  // level is a quality 1 to 100, as ZZlibStream::Init takes it.
  ZChunkedDeflateStream(ZStream& inner, int32_t level);
  ~ZChunkedDeflateStream() override;

  void Write(const void* data, int64_t size) override;
  // Compresses the last piece here, and any the pool has not started, then writes the stream.
  // Throws ZException "Could not initialize deflating." (kCannotOpen) when zlib could not.
  void Finish();

  ZStream* GetSubstream() override { return &inner_; }
  // The uncompressed bytes written so far.
  int64_t GetPosition() override { return total_; }
  void Flush() override { inner_.Flush(); }
  bool IsOpen() override { return true; }

 private:
  class Piece;

  // Hands the full last piece to the pool and starts the next.
  void SealLastPiece();
  // Takes every piece back from the pool: a queued one is unlinked, a running one waited for.
  void Reclaim() noexcept;

  ZStream& inner_;
  int32_t zlibLevel_;
  // The pool the pieces went to; null while none did.
  ZThreadPool* pool_ = nullptr;
  std::vector<std::unique_ptr<Piece>> pieces_;
  int64_t total_ = 0;
  bool finished_ = false;
};
