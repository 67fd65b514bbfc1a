#include "platform/aax/AaxMidi.h"

#include <utility>

namespace platform::aax {

void MIDINode::Deliver(std::vector<AAX_CMidiPacket> packets) { delivered_ = std::move(packets); }

AAX_CMidiStream* MIDINode::GetNodeBuffer() {
  stream_.mBufferSize = static_cast<uint32_t>(delivered_.size());
  stream_.mBuffer = delivered_.empty() ? nullptr : delivered_.data();
  return &stream_;
}

AAX_Result MIDINode::PostMIDIPacket(AAX_CMidiPacket* packet) {
  if (packet == nullptr || packet->mLength > sizeof packet->mData) return AAX_ERROR_NULL_OBJECT;
  posted_.push_back(*packet);
  return AAX_SUCCESS;
}

}  // namespace platform::aax
