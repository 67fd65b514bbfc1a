#include "io/ZBzip2Stream.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>

#include "core/ZException.h"
#include "core/ZLoadedFunctions.h"

using detail::ThrowStreamError;

namespace {

#define LOWDRIFT_BZIP2_FUNCTIONS(F)                                                       \
  F(BZ2_bzCompress) F(BZ2_bzCompressEnd) F(BZ2_bzCompressInit) F(BZ2_bzDecompress)        \
  F(BZ2_bzDecompressEnd) F(BZ2_bzDecompressInit)

// Named as libbz2's functions, so that the calls below read as its own.
struct Bzip2Library {
  LOWDRIFT_BZIP2_FUNCTIONS(LOWDRIFT_FUNCTION_MEMBER)
};

// libbz2 is loaded with the first stream: a process that never reads or writes one maps none of
// it. Once a stream has state, the library is loaded and this does not throw.
const Bzip2Library& Bzip2() {
  return ZRequireLoadedFunctions<Bzip2Library>("libbz2.so.1.0",
                                               LOWDRIFT_RESOLVE_ALL(LOWDRIFT_BZIP2_FUNCTIONS),
                                               "The bzip2 library could not be loaded.");
}

}  // namespace

struct ZBzip2Stream::State {
  bz_stream bz{};
};

ZBzip2Stream::ZBzip2Stream() noexcept = default;

ZBzip2Stream::~ZBzip2Stream() { ReleaseState(); }

void ZBzip2Stream::ReleaseState() noexcept {
  if (!state_) return;
  if (deflating_) {
    Bzip2().BZ2_bzCompressEnd(&state_->bz);
  } else {
    Bzip2().BZ2_bzDecompressEnd(&state_->bz);
  }
  state_.reset();
}

void ZBzip2Stream::End() {
  if (inner_ != nullptr) {
    if (deflating_ && state_)
      ThrowStreamError("BZIP2 stream has not been terminated.", ZException::kInvalidStreamContent);
    ReleaseState();
  }
  inner_ = nullptr;
}

void ZBzip2Stream::Init(ZStream* inner, bool deflate, int32_t level) {
  End();
  deflating_ = deflate;
  total_ = 0;
  atEnd_ = false;
  blockSize_ = 0;
  if (inner == nullptr) return;
  // Before the stream takes anything: without the library it stays ended.
  const Bzip2Library& bz2 = Bzip2();
  inner_ = inner;
  state_ = std::make_unique<State>();
  bz_stream* const bz = &state_->bz;
  if (deflate) {
    blockSize_ = std::clamp((level - 1) / 10, 1, 9);
    if (bz2.BZ2_bzCompressInit(bz, blockSize_, 0, 30) != BZ_OK) {
      state_.reset();
      ThrowStreamError("Could not initialize deflating.", ZException::kCannotOpen);
    }
  } else if (bz2.BZ2_bzDecompressInit(bz, 0, 0) != BZ_OK) {
    state_.reset();
    ThrowStreamError("Could not initialize inflating.", ZException::kCannotOpen);
  }
}

void ZBzip2Stream::Write(const void* data, int64_t size) {
  if (size <= 0) return;
  if (!state_ || !deflating_)
    ThrowStreamError("Service \"write to stream\" is not implemented.",
                     ZException::kServiceNotOffered);
  auto* bytes = static_cast<char*>(const_cast<void*>(data));
  for (int64_t left = size; left > 0;) {
    const unsigned piece = static_cast<unsigned>(std::min<int64_t>(left, UINT_MAX));
    state_->bz.next_in = bytes;
    state_->bz.avail_in = piece;
    while (state_->bz.avail_in > 0) {
      state_->bz.next_out = output_;
      state_->bz.avail_out = kOutputBlockSize;
      if (Bzip2().BZ2_bzCompress(&state_->bz, BZ_RUN) < 0)
        ThrowStreamError("Data could not be compressed.", ZException::kInvalidStreamContent);
      const int32_t produced = kOutputBlockSize - static_cast<int32_t>(state_->bz.avail_out);
      if (produced > 0) inner_->Write(output_, produced);
    }
    bytes += piece;
    left -= piece;
  }
  total_ += size;
}

void ZBzip2Stream::Finish() {
  if (!state_ || !deflating_) return;
  state_->bz.next_in = nullptr;
  state_->bz.avail_in = 0;
  for (;;) {
    state_->bz.next_out = output_;
    state_->bz.avail_out = kOutputBlockSize;
    const int result = Bzip2().BZ2_bzCompress(&state_->bz, BZ_FINISH);
    if (result < 0) ThrowStreamError("Data could not be compressed.", ZException::kGeneral);
    const int32_t produced = kOutputBlockSize - static_cast<int32_t>(state_->bz.avail_out);
    if (produced > 0) inner_->Write(output_, produced);
    if (result == BZ_STREAM_END) break;
  }
  ReleaseState();
}

int64_t ZBzip2Stream::Read(void* buffer, int64_t size) {
  if (size <= 0 || atEnd_) return 0;
  if (!state_ || deflating_)
    ThrowStreamError("Service \"read from stream\" is not implemented.",
                     ZException::kServiceNotOffered);
  auto* out = static_cast<char*>(buffer);
  int64_t produced = 0;
  while (produced < size) {
    const unsigned piece = static_cast<unsigned>(std::min<int64_t>(size - produced, UINT_MAX));
    state_->bz.next_out = out + produced;
    state_->bz.avail_out = piece;
    do {
      if (state_->bz.avail_in == 0) {
        const int64_t got = inner_->Read(input_, kInputBlockSize);
        if (got < 1)
          ThrowStreamError("Source compressed stream has invalid content.", ZException::kGeneral);
        state_->bz.next_in = input_;
        state_->bz.avail_in = static_cast<unsigned>(got);
      }
      const int result = Bzip2().BZ2_bzDecompress(&state_->bz);
      if (result == BZ_STREAM_END) {
        produced += piece - state_->bz.avail_out;
        total_ += produced;
        atEnd_ = true;
        return produced;
      }
      if (result < 0)
        ThrowStreamError("Source compressed stream has invalid content.",
                         ZException::kInvalidStreamContent);
    } while (state_->bz.avail_out > 0);
    produced += piece;
  }
  total_ += size;
  return size;
}

void ZBzip2Stream::Flush() {
  if (inner_ != nullptr) inner_->Flush();
}
