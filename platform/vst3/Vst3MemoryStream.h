#pragma once

// A growable in-memory IBStream, the host side of a state transfer: a host hands one to
// getState to collect a component's state and back to setState to restore it.

#include <utility>
#include <vector>

#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3Stream.h"

namespace platform::vst3 {

class MemoryStream final : public RefCounted<IBStream> {
 public:
  // The stream never grows beyond this many bytes.
  static constexpr int64 kMaximumSize = 0x7FFFFFFF;

  MemoryStream() = default;
  explicit MemoryStream(std::vector<char8> bytes) : bytes_(std::move(bytes)) {}

  const std::vector<char8>& Bytes() const { return bytes_; }

  tresult queryInterface(const TUID interfaceId, void** obj) override;
  // Reads up to numBytes from the position; 0 bytes at the end. [one thread at a time]
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  // Writes at the position, zero-filling a gap left by a seek past the end; kOutOfMemory, and
  // nothing written, when the stream would pass kMaximumSize.
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  // A position before the start is refused with kInvalidArgument and changes nothing.
  tresult seek(int64 pos, int32 mode, int64* result) override;
  tresult tell(int64* pos) override;

 private:
  ~MemoryStream() override = default;

  std::vector<char8> bytes_;
  int64 position_ = 0;
};

}  // namespace platform::vst3
