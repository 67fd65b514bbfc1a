#include "core/ZZlibStream.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "core/ZException.h"
#include "core/ZByteScrambler.h"
#include "core/ZStringFormatter.h"

using detail::ThrowStreamError;

ZZlibStream::ZZlibStream() noexcept : scramblerState_(ZByteScrambler::kInitialState) {}

ZZlibStream::~ZZlibStream() {
  ReleaseState();
  if (ownsInner_) delete inner_;
}

void ZZlibStream::ReleaseState() noexcept {
  if (!z_) return;
  if (deflating_) {
    deflateEnd(z_.get());
  } else {
    inflateEnd(z_.get());
  }
  z_.reset();
}

void ZZlibStream::End() {
  if (inner_ != nullptr) {
    if (deflating_ && z_)
      ThrowStreamError("ZLIB stream has not been terminated.", ZException::kInvalidStreamContent);
    ReleaseState();
  }
  if (ownsInner_) delete inner_;
  inner_ = nullptr;
}

void ZZlibStream::Init(ZStream* inner, bool deflate, int32_t level) {
  End();
  deflating_ = deflate;
  inner_ = inner;
  total_ = 0;
  atEnd_ = false;
  scramblerState_ = ZByteScrambler::kInitialState;
  if (inner == nullptr) return;
  z_ = std::make_unique<z_stream_s>();
  // deflateInit and inflateInit check the library against the headers' ZLIB_VERSION.
  if (deflate) {
    if (deflateInit(z_.get(), ZlibLevel(level)) != Z_OK) {
      z_.reset();
      ThrowStreamError("Could not initialize deflating.", ZException::kCannotOpen);
    }
  } else if (inflateInit(z_.get()) != Z_OK) {
    z_.reset();
    ThrowStreamError("Could not initialize inflating.", ZException::kCannotOpen);
  }
}

void ZZlibStream::WriteOutput(int32_t count) {
  if (count <= 0) return;
  if (scramble_) ZByteScrambler::Apply(output_, count, &scramblerState_);
  inner_->Write(output_, count);
}

void ZZlibStream::Write(const void* data, int64_t size) {
  if (size <= 0) return;
  if (!z_ || !deflating_)
    ThrowStreamError("Service \"write to stream\" is not implemented.",
                     ZException::kServiceNotOffered);
  auto* bytes = static_cast<Bytef*>(const_cast<void*>(data));
  for (int64_t left = size; left > 0;) {
    const uInt piece = static_cast<uInt>(std::min<int64_t>(left, UINT_MAX));
    z_->next_in = bytes;
    z_->avail_in = piece;
    do {
      z_->next_out = output_;
      z_->avail_out = kBlockSize;
      deflate(z_.get(), Z_NO_FLUSH);
      WriteOutput(kBlockSize - static_cast<int32_t>(z_->avail_out));
    } while (z_->avail_out == 0);
    bytes += piece;
    left -= piece;
  }
  total_ += size;
}

void ZZlibStream::Finish() {
  if (!z_ || !deflating_) return;
  z_->next_in = nullptr;
  z_->avail_in = 0;
  do {
    z_->next_out = output_;
    z_->avail_out = kBlockSize;
    deflate(z_.get(), Z_FINISH);
    WriteOutput(kBlockSize - static_cast<int32_t>(z_->avail_out));
  } while (z_->avail_out == 0);
  ReleaseState();
}

int64_t ZZlibStream::Read(void* buffer, int64_t size) {
  if (size <= 0 || atEnd_) return 0;
  if (!z_ || deflating_)
    ThrowStreamError("Service \"read from stream\" is not implemented.",
                     ZException::kServiceNotOffered);
  auto* out = static_cast<Bytef*>(buffer);
  int64_t produced = 0;
  while (produced < size) {
    const uInt piece = static_cast<uInt>(std::min<int64_t>(size - produced, UINT_MAX));
    z_->next_out = out + produced;
    z_->avail_out = piece;
    int result;
    do {
      if (z_->avail_in == 0) {
        const int64_t got = inner_->Read(input_, kBlockSize);
        if (got < 1)
          ThrowStreamError("Source compressed stream has invalid content.", ZException::kGeneral);
        if (scramble_) ZByteScrambler::Apply(input_, static_cast<int32_t>(got), &scramblerState_);
        z_->next_in = input_;
        z_->avail_in = static_cast<uInt>(got);
      }
      result = inflate(z_.get(), Z_SYNC_FLUSH);
      if (result == Z_STREAM_END) {
        produced += piece - z_->avail_out;
        total_ += produced;
        atEnd_ = true;
        CheckReadLimit();
        return produced;
      }
      if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_NEED_DICT ||
          result == Z_STREAM_ERROR)
        ThrowStreamError("Source compressed stream has invalid content.",
                         ZException::kInvalidStreamContent);
    } while (z_->avail_out > 0);
    produced += piece;
  }
  total_ += size;
  CheckReadLimit();
  return size;
}

void ZZlibStream::CheckReadLimit() const {
  if (total_ <= readLimit_) return;
  throw ZException::FromFormatter(
      ZString(),
      ZStringFormatter("The inflated data is larger than {0} bytes.").AppendInt(readLimit_),
      ZException::kInvalidStreamContent);
}

void ZZlibStream::Flush() {
  if (inner_ != nullptr) inner_->Flush();
}
