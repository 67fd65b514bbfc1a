#pragma once
// ZDelayLine: delays a mono float signal by a whole number of samples. The ring holds exactly
// `length` samples; the sample at `position` is the oldest and is where the next input goes.
//
// A length change keeps the stored history and stretches or squeezes it over the new length by
// linear interpolation (first and last sample stay at the ends), so a change sounds like a
// short tape-speed change instead of a click. A requested length of 0 or less bypasses the
// line; the effective length never drops below 1.

#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/ipp/IppMemory.h"

class ZDelayLine {
 public:
  // Very long lines give storage back when they shrink, down to what was reserved; shorter ones
  // keep it.
  static constexpr int32_t kShrinkStorageLength = 1250000;

  ZDelayLine();

  // True when the effective length changed.
  bool SetLength(int32_t samples);
  // [set-up] Sets the length and empties the whole line, position 0, with the storage fitted to
  // the length and no reservation left; false, with nothing changed, when the length is already
  // samples.
  bool SetLengthAndClear(int32_t samples);

  // [set-up] Keeps storage for samples from now on, so that growing up to that length and
  // shrinking from it allocate nothing: lengths that move inside audio blocks stay within it.
  void Reserve(int32_t samples) {
    reserved_ = std::max(reserved_, samples);
    buffer_.Reserve(samples);
  }
  // Whether SetLength(samples) would find its storage in place.
  bool HasRoomFor(int32_t samples) const noexcept { return buffer_.Capacity() >= samples; }
  // The bytes Reserve(samples) takes in a line without storage: the capacity the storage
  // rounds samples up to.
  static int64_t StorageBytesFor(int32_t samples) noexcept {
    return int64_t{ipp::AlignedArray<float>::CapacityFor(samples)} * int64_t{sizeof(float)};
  }
  // The bytes the line's storage holds now.
  int64_t GetStorageBytes() const noexcept {
    return int64_t{buffer_.Capacity()} * int64_t{sizeof(float)};
  }
  // [audio thread] Silence in the whole ring, position 0; length and storage stay.
  void Clear() noexcept;
  // [audio thread] Empties the line at a new length inside its storage (see HasRoomFor); false,
  // with nothing changed, when it has no room for the length.
  bool ClearToLength(int32_t samples) noexcept;

  // [audio thread] out = in delayed by the length; in place when in == out.
  void Process(const float* in, float* out, int32_t count);
  void ProcessInPlace(float* io, int32_t count);
  // [audio thread] Feeds count samples into the line without reading it, so that it stays
  // primed while its output is not needed.
  void Write(const float* in, int32_t count);
  // [audio thread] The oldest sample, the one the next Tick gives up.
  float Oldest() const noexcept { return buffer_[position_]; }
  // [audio thread] One sample through the line: gives up the oldest and takes in its place.
  float Tick(float in) noexcept {
    const float oldest = buffer_[position_];
    buffer_[position_] = in;
    if (++position_ == length_) position_ = 0;
    return oldest;
  }

  int32_t GetLength() const noexcept { return length_; }
  // The bytes of the samples the line delays by: its storage beyond stays unwritten.
  int64_t GetDelayedBytes() const noexcept { return int64_t{length_} * int64_t{sizeof(float)}; }
  int32_t GetRequestedLength() const noexcept { return requestedLength_; }
  int32_t GetPosition() const noexcept { return position_; }
  bool IsBypassed() const noexcept { return requestedLength_ <= 0; }
  // The ring, oldest sample at GetPosition().
  const float* GetRing() const noexcept { return buffer_.Data(); }
  int32_t GetStorageCapacity() const noexcept { return buffer_.Capacity(); }
  // Puts the ring into time order: the oldest sample at the front, position 0.
  void Flush();

 private:
  // Reads n <= length samples from the ring at position into out (wrapping once).
  void ReadRing(float* out, int32_t n) const;
  // Writes n <= length samples into the ring at position (wrapping once) and advances it.
  void WriteRing(const float* in, int32_t n);

  ipp::AlignedArray<float> buffer_;
  int32_t length_ = 1;
  int32_t requestedLength_ = 0;
  int32_t position_ = 0;
  int32_t reserved_ = 0;
};

// The bytes of the samples the lines delay by (ZDelayLine::GetDelayedBytes).
inline int64_t DelayedBytes(std::span<const ZDelayLine> lines) noexcept {
  int64_t bytes = 0;
  for (const ZDelayLine& line : lines) bytes += line.GetDelayedBytes();
  return bytes;
}
