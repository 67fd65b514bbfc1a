#pragma once
// ZAudioChunkList: the chunks of a WAV file that are neither format nor data (sampler loops,
// instrument data, markers...), kept as they were so they can travel with the samples. Each item
// is a byte buffer from the process-wide pool holding the 4-byte identifier, the size rounded up
// to even (int32, little-endian) and that many data bytes. The "smpl" and "inst" chunks are also
// decoded into their fixed headers.

#include <cstdint>

#include "core/ZByteBuffer.h"
#include "core/ZPointerArray.h"

class ZStream;

class ZAudioChunkList {
 public:
  // Chunks larger than this end the scan.
  static constexpr int32_t kMaxChunkBytes = 1048576;

  ZAudioChunkList() = default;
  ZAudioChunkList(const ZAudioChunkList&) = delete;
  ZAudioChunkList& operator=(const ZAudioChunkList&) = delete;
  ~ZAudioChunkList();

  // Scans a whole RIFF/WAVE stream from its start and keeps its extra chunks. Failures throw the
  // WAV reader's "Invalid file contents. ..." messages and keep what was read so far.
  void Load(ZStream& stream);
  // Gives every item back to the pool.
  void Clear() noexcept;

  int32_t Count() const { return items_.Count(); }
  const ZByteBuffer& Item(int32_t index) const { return *items_[index]; }

  bool HasInst() const { return hasInst_; }
  bool HasSmpl() const { return hasSmpl_; }
  bool HasLoop() const { return hasLoop_; }
  // Unshifted note, fine tune, gain, low note, high note, low velocity, high velocity.
  const uint8_t* GetInst() const { return inst_; }
  // Manufacturer, product, sample period, unity note, pitch fraction, SMPTE format and offset,
  // number of loops (at 28), sampler data.
  const uint8_t* GetSmplHeader() const { return smplHeader_; }
  // Cue identifier, type, start, end, fraction, play count.
  const uint8_t* GetFirstLoop() const { return firstLoop_; }

 private:
  void Keep(ZByteBuffer* item);

  ZPointerArray<ZByteBuffer, false, ZPushGrowth::kPowerOfTwo> items_;
  bool hasInst_ = false;
  bool hasSmpl_ = false;
  bool hasLoop_ = false;
  uint8_t inst_[7] = {};
  uint8_t smplHeader_[36] = {};
  uint8_t firstLoop_[24] = {};
};
