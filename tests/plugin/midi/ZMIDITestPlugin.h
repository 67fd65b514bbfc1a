#pragma once
// A MIDI-driven plug-in for tests: a host parameter list over caller-owned parameters, the MIDI
// mapping dispatch, and records of what the mapping asked of the plug-in.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "../ZTestHostList.h"
#include "plugin/midi/ZMIDIMappingDispatch.h"
#include "plugin/midi/ZMIDIProcessor.h"

class ZMIDITestPlugin : public ZTestHostListOf<ZMIDIMappingHost>,
                        public ZMIDIMappingDispatch<ZMIDIProcessor> {
 public:
  explicit ZMIDITestPlugin(int32_t count) { CreateMIDIMapping(this, count); }

  // Raw message bytes at offset 0.
  void Send(std::initializer_list<uint8_t> bytes) {
    std::array<uint8_t, 4> message{};
    std::copy(bytes.begin(), bytes.end(), message.begin());
    ProcessMIDIEvent(0, message.data());
  }
  // Delivers the queued messages as the host queue would.
  void DeliverQueued() {
    auto queued = std::move(queued_);
    queued_.clear();
    for (const auto& message : queued) ProcessMIDIEvent(0, message.data());
  }
  const std::vector<std::array<uint8_t, 4>>& Queued() const { return queued_; }

  void MoveParameterFromMIDI(int32_t index, double value) override {
    moves.emplace_back(index, value);
  }
  void ReportParameterEdit(int32_t index, double value) override {
    edits.emplace_back(index, value);
  }
  void QueueMIDIMessage(int32_t offset, const uint8_t* message) override {
    queuedOffsets.push_back(offset);
    queued_.push_back({message[0], message[1], message[2], message[3]});
  }
  void AddMappingParameter(ZParameter& parameter, const ZString& prefix,
                           int32_t version) override {
    registered.push_back(JoinWithDash(prefix, parameter.GetName(false)).ToUtf8());
    versions.push_back(version);
  }

  std::vector<std::pair<int32_t, double>> moves;
  std::vector<std::pair<int32_t, double>> edits;
  std::vector<int32_t> queuedOffsets;
  std::vector<std::string> registered;
  std::vector<int32_t> versions;

 private:
  std::vector<std::array<uint8_t, 4>> queued_;
};
