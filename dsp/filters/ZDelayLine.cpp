#include "dsp/filters/ZDelayLine.h"

#include <algorithm>

#include "dsp/blocks/ZFloatArray.h"
#include "platform/ipp/IppVector.h"

namespace {

constexpr int32_t kScratch = 128;

}  // namespace

ZDelayLine::ZDelayLine() { buffer_.Resize(1); }

bool ZDelayLine::SetLength(int32_t samples) {
  requestedLength_ = samples;
  const int32_t length = std::max(samples, 1);
  if (length == length_) return false;
  Flush();
  if (length > length_) {
    if (buffer_.Size() < length) buffer_.Grow(length);
    ZFloatArray::ResizeInterpolated(buffer_.Data(), length_, length);
  } else {
    ZFloatArray::ResizeInterpolated(buffer_.Data(), length_, length);
    if (length >= kShrinkStorageLength) buffer_.Fit(length, reserved_);
  }
  length_ = length;
  return true;
}

bool ZDelayLine::SetLengthAndClear(int32_t samples) {
  if (samples == length_) return false;
  requestedLength_ = samples;
  reserved_ = 0;
  const int32_t length = std::max(samples, 1);
  // Growing keeps a larger capacity; shrinking fits the capacity to the new length.
  if (buffer_.Size() < length)
    buffer_.Grow(length);
  else
    buffer_.Resize(length);
  ipp::Zero(buffer_.Data(), length);
  length_ = length;
  position_ = 0;
  return true;
}

void ZDelayLine::Clear() noexcept {
  ipp::Zero(buffer_.Data(), length_);
  position_ = 0;
}

bool ZDelayLine::ClearToLength(int32_t samples) noexcept {
  const int32_t length = std::max(samples, 1);
  if (!HasRoomFor(length)) return false;
  if (buffer_.Size() < length) buffer_.Grow(length);
  requestedLength_ = samples;
  length_ = length;
  Clear();
  return true;
}

void ZDelayLine::Flush() {
  if (position_ == 0) return;
  float* ring = buffer_.Data();
  std::rotate(ring, ring + position_, ring + length_);
  position_ = 0;
}

void ZDelayLine::ReadRing(float* out, int32_t n) const {
  const int32_t first = std::min(n, length_ - position_);
  ipp::Copy(buffer_.Data() + position_, out, first);
  ipp::Copy(buffer_.Data(), out + first, n - first);
}

void ZDelayLine::WriteRing(const float* in, int32_t n) {
  const int32_t first = std::min(n, length_ - position_);
  ipp::Copy(in, buffer_.Data() + position_, first);
  ipp::Copy(in + first, buffer_.Data(), n - first);
  position_ = (position_ + n) % length_;
}

void ZDelayLine::Process(const float* in, float* out, int32_t count) {
  if (in == out) {
    ProcessInPlace(out, count);
    return;
  }
  if (requestedLength_ <= 0) {
    ipp::Copy(in, out, count);
    return;
  }
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(count - done, length_);
    ReadRing(out + done, n);
    WriteRing(in + done, n);
    done += n;
  }
}

void ZDelayLine::ProcessInPlace(float* io, int32_t count) {
  if (requestedLength_ <= 0) return;
  float scratch[kScratch];
  const int32_t chunk = std::min(kScratch, length_);
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(count - done, chunk);
    ReadRing(scratch, n);
    WriteRing(io + done, n);
    ipp::Copy(scratch, io + done, n);
    done += n;
  }
}

void ZDelayLine::Write(const float* in, int32_t count) {
  if (count <= 0) return;
  if (count >= length_) {
    ipp::Copy(in + count - length_, buffer_.Data(), length_);
    position_ = 0;
    return;
  }
  WriteRing(in, count);
}
