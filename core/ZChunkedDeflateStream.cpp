#include "core/ZChunkedDeflateStream.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "core/ZException.h"
#include "core/ZThreadPool.h"
#include "core/ZZlibStream.h"

namespace {

// The window a piece is primed with: as far back as an inflater looks.
constexpr size_t kDeflatePrimeBytes = size_t{1} << MAX_WBITS;
// The list the pieces wait in: a save is no more urgent than other background work.
constexpr int32_t kDeflatePieceList = 1;

// zlib's own header for a 32 KB window at this level (RFC 1950), as deflateInit writes it.
void WriteZlibHeader(ZStream& stream, int32_t level) {
  const uint32_t levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  uint32_t header = ((Z_DEFLATED + ((MAX_WBITS - 8) << 4)) << 8) | (levelFlags << 6);
  header += 31 - header % 31;
  const uint8_t bytes[2] = {static_cast<uint8_t>(header >> 8), static_cast<uint8_t>(header)};
  stream.Write(bytes, 2);
}

}  // namespace

class ZChunkedDeflateStream::Piece final : public ZTask {
 public:
  Piece(const Piece* before, int32_t level) : before_(before), level_(level) {
    input.reserve(static_cast<size_t>(kPieceBytes));
  }

  void Run(ZThreadPool*, ZThreadPoolWorker*) override { Compress(); }

  // Compresses the input once, on whichever thread comes first; the last piece ends the
  // deflate data, every other one ends on a byte boundary.
  void Compress(bool last = false) noexcept {
    if (claimed_.exchange(true, std::memory_order_acq_rel)) return;
    try {
      failed_ = !Deflate(last);
    } catch (const std::bad_alloc&) {
      failed_ = true;
    }
  }

  bool Failed() const { return failed_; }
  uLong Checksum() const { return checksum_; }

  std::vector<uint8_t> input;
  std::vector<uint8_t> output;

 private:
  bool Deflate(bool last) {
    z_stream z{};
    if (deflateInit2(&z, level_, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      return false;
    struct Ender {
      z_stream& z;
      ~Ender() { deflateEnd(&z); }
    } ender{z};
    if (before_ != nullptr) {
      const size_t window = std::min(before_->input.size(), kDeflatePrimeBytes);
      const Bytef* primer = before_->input.data() + before_->input.size() - window;
      if (deflateSetDictionary(&z, primer, static_cast<uInt>(window)) != Z_OK) return false;
    }
    z.next_in = input.data();
    z.avail_in = static_cast<uInt>(input.size());
    // A sync flush adds an empty stored block of 5 bytes at most.
    output.resize(deflateBound(&z, static_cast<uLong>(input.size())) + 16);
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
      z.next_out = output.data() + z.total_out;
      z.avail_out = static_cast<uInt>(output.size() - z.total_out);
      const int result = deflate(&z, flush);
      if (result == Z_STREAM_END || (!last && result == Z_OK && z.avail_out > 0)) break;
      if (result != Z_OK && result != Z_BUF_ERROR) return false;
      output.resize(output.size() * 2);
    }
    output.resize(z.total_out);
    checksum_ = adler32(1, input.data(), static_cast<uInt>(input.size()));
    return true;
  }

  const Piece* before_;
  const int32_t level_;
  std::atomic<bool> claimed_{false};
  bool failed_ = false;
  uLong checksum_ = 1;
};

ZChunkedDeflateStream::ZChunkedDeflateStream(ZStream& inner, int32_t level)
    : inner_(inner), zlibLevel_(ZZlibStream::ZlibLevel(level)) {
  pieces_.push_back(std::make_unique<Piece>(nullptr, zlibLevel_));
}

ZChunkedDeflateStream::~ZChunkedDeflateStream() { Reclaim(); }

void ZChunkedDeflateStream::Write(const void* data, int64_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    std::vector<uint8_t>& input = pieces_.back()->input;
    // A piece goes to the pool only once more input follows it: the one that ends the stream
    // is compressed last, here.
    if (static_cast<int64_t>(input.size()) == kPieceBytes) {
      SealLastPiece();
      continue;
    }
    const int64_t take = std::min(size, kPieceBytes - static_cast<int64_t>(input.size()));
    input.insert(input.end(), bytes, bytes + take);
    bytes += take;
    size -= take;
    total_ += take;
  }
}

void ZChunkedDeflateStream::SealLastPiece() {
  Piece* sealed = pieces_.back().get();
  pieces_.push_back(std::make_unique<Piece>(sealed, zlibLevel_));
  // Started once per stream: starting asks the system for its processors every time.
  if (pool_ == nullptr) pool_ = &ZThreadPool::Started();
  pool_->AddTask(sealed, kDeflatePieceList, false);
}

void ZChunkedDeflateStream::Reclaim() noexcept {
  if (pool_ == nullptr) return;
  for (const std::unique_ptr<Piece>& piece : pieces_) {
    if (piece->GetState() == ZTask::kIdle) continue;
    pool_->WaitForTask(piece.get(), 0);
    piece->SpinWait(false);
  }
}

void ZChunkedDeflateStream::Finish() {
  if (finished_) return;
  finished_ = true;
  // The pieces the pool has not taken yet are compressed here, in order, then the last.
  for (size_t i = 0; i + 1 < pieces_.size(); ++i) pieces_[i]->Compress();
  pieces_.back()->Compress(true);
  Reclaim();
  uLong checksum = pieces_.front()->Checksum();
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (pieces_[i]->Failed())
      throw ZException(ZString(), ZString("Could not initialize deflating."),
                       ZException::kCannotOpen);
    if (i > 0)
      checksum = adler32_combine(checksum, pieces_[i]->Checksum(),
                                 static_cast<z_off_t>(pieces_[i]->input.size()));
  }
  WriteZlibHeader(inner_, zlibLevel_);
  for (const std::unique_ptr<Piece>& piece : pieces_)
    inner_.Write(piece->output.data(), static_cast<int64_t>(piece->output.size()));
  const uint8_t trailer[4] = {static_cast<uint8_t>(checksum >> 24),
                              static_cast<uint8_t>(checksum >> 16),
                              static_cast<uint8_t>(checksum >> 8), static_cast<uint8_t>(checksum)};
  inner_.Write(trailer, 4);
}
