#include "io/ZLargeResourceStream.h"

ZLargeResourceStream::~ZLargeResourceStream() { EndParts(); }

void ZLargeResourceStream::EndParts() noexcept {
  ReleaseInner();
  zlib_.Init(nullptr, false, 0);
  bzip2_.Init(nullptr, false, 0);
  memory_.Clear();
}

void ZLargeResourceStream::Setup(const uint8_t* view, ZStream* source, int64_t start, int64_t size,
                                 int64_t viewLength, int32_t mode, bool scrambled) {
  EndParts();
  ZStream* reader = source;
  if (view != nullptr && start < viewLength) {
    // The view is only read: the memory stream never writes through it.
    memory_.Attach(const_cast<uint8_t*>(view) + start, viewLength - start);
    reader = &memory_;
  } else {
    source->Seek(start, 0);
  }
  if (mode == kBzip2) {
    bzip2_.Init(reader, false, 0);
    reader = &bzip2_;
  } else if (mode == kZlib) {
    zlib_.SetScramble(scrambled);
    zlib_.Init(reader, false, 0);
    reader = &zlib_;
  }
  Init(reader, size, false, false);
}

int64_t ZLargeResourceStream::Read(void* buffer, int64_t size) {
  const int64_t wanted = std::min(size, GetSize() - GetPosition());
  const int64_t n = ZSizeStream::Read(buffer, size);
  if (n < wanted) ZStream::ThrowReadError();
  return n;
}
