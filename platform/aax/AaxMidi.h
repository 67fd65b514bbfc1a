#pragma once

// MIDI packets and the MIDI nodes of a context record, and a node as the host keeps it.

#include <cstddef>
#include <vector>

#include "platform/aax/AaxTypes.h"

namespace platform::aax {

struct AAX_CMidiPacket {
  uint32_t mTimestamp;  // sample offset in the call
  uint32_t mLength;     // bytes used of mData
  unsigned char mData[4];
  bool mIsImmediate;
};
static_assert(sizeof(AAX_CMidiPacket) == 16 && offsetof(AAX_CMidiPacket, mData) == 8);
static_assert(offsetof(AAX_CMidiPacket, mIsImmediate) == 12);

struct AAX_CMidiStream {
  uint32_t mBufferSize;  // packets
  AAX_CMidiPacket* mBuffer;
};

class AAX_IMIDINode {
 public:
  // The packets that arrived for this call, in time order. [audio thread]
  virtual AAX_CMidiStream* GetNodeBuffer() = 0;
  // Sends one packet out of an output node. [audio thread]
  virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;

 protected:
  ~AAX_IMIDINode() = default;
};

// A node as the host side keeps it: the packets it delivers to the next call and the packets the
// plug-in posted.
class MIDINode final : public AAX_IMIDINode {
 public:
  // Replaces what the next GetNodeBuffer shows.
  void Deliver(std::vector<AAX_CMidiPacket> packets);
  const std::vector<AAX_CMidiPacket>& Posted() const { return posted_; }
  void ClearPosted() { posted_.clear(); }

  AAX_CMidiStream* GetNodeBuffer() override;
  // A null packet or one longer than 4 bytes is refused with AAX_ERROR_NULL_OBJECT.
  AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override;

 private:
  std::vector<AAX_CMidiPacket> delivered_;
  std::vector<AAX_CMidiPacket> posted_;
  AAX_CMidiStream stream_{0, nullptr};
};

}  // namespace platform::aax
