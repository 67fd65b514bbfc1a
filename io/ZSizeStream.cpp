#include "io/ZSizeStream.h"

#include <algorithm>

#include "core/ZException.h"

using detail::ThrowStreamError;

ZSizeStream::~ZSizeStream() { ReleaseInner(); }

void ZSizeStream::Init(ZStream* inner, int64_t windowSize, bool seekable, bool ownsInner) {
  ReleaseInner();
  inner_ = inner;
  windowSize_ = windowSize;
  seekable_ = seekable;
  ownsInner_ = ownsInner;
  position_ = 0;
  start_ = seekable ? inner->GetPosition() : 0;
}

void ZSizeStream::ReleaseInner() noexcept {
  if (ownsInner_) delete inner_;
  inner_ = nullptr;
  ownsInner_ = false;
}

void ZSizeStream::Write(const void* data, int64_t size) {
  const int64_t n = std::clamp<int64_t>(windowSize_ - position_, 0, std::max<int64_t>(size, 0));
  if (n > 0) inner_->Write(data, n);
  position_ += n;
  if (size > n)
    ThrowStreamError("The stream cannot be written, because its size is out of range.",
                     ZException::kInvalidStreamContent);
}

int64_t ZSizeStream::Read(void* buffer, int64_t size) {
  const int64_t n = std::min(size, windowSize_ - position_);
  if (n <= 0) return 0;
  const int64_t got = inner_->Read(buffer, n);
  position_ += got;
  return got;
}

void ZSizeStream::Seek(int64_t offset, int32_t origin) {
  if (!seekable_) {
    if (offset == position_) return;
    ThrowStreamError("Seeking operation is forbidden for the size-stream.",
                     ZException::kInvalidStreamContent);
  }
  position_ = std::clamp<int64_t>(detail::SeekTarget(offset, origin, position_, windowSize_), 0,
                                  windowSize_);
  inner_->Seek(start_ + position_, 0);
}

void ZSizeStream::Flush() { inner_->Flush(); }
