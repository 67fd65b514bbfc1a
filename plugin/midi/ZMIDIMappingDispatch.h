#pragma once
// ZMIDIMappingDispatch: the MIDI operations of a plug-in class that drives MIDI controller
// assignments and note controllers. Base is the plug-in's MIDI processor class; each override
// runs the processor's own handling where the routing asks for it, then the mapping. The
// mapping is created once the owner knows its record count; until then (and for an owner
// without records) the operations are the processor's own.

#include <cstdint>
#include <memory>
#include <utility>

#include "core/ZLockable.h"
#include "plugin/midi/ZPluginMIDIMapping.h"

template <class Base>
class ZMIDIMappingDispatch : public Base {
 public:
  template <class... Args>
  explicit ZMIDIMappingDispatch(Args&&... args) : Base(std::forward<Args>(args)...) {}

  // count controller assignments and as many note controllers, moving host's parameters.
  void CreateMIDIMapping(ZMIDIMappingHost* host, int32_t count) {
    mapping_ = std::make_unique<ZPluginMIDIMapping>(host, count);
  }
  bool HasMIDIMapping() const noexcept { return mapping_ != nullptr; }
  ZPluginMIDIMapping& GetMIDIMapping() noexcept { return *mapping_; }
  const ZPluginMIDIMapping& GetMIDIMapping() const noexcept { return *mapping_; }

  void ProcessNote(ZMIDINoteEvent* event) override {
    Base::ProcessNote(event);
    if (mapping_ != nullptr) mapping_->OnNote(*event, this->GetPitchBend());
  }
  void ProcessNotePerform(ZMIDINoteEvent* event, bool perform) override {
    if (mapping_ == nullptr) {
      Base::ProcessNotePerform(event, perform);
      return;
    }
    mapping_->RouteNotePerform(event, perform, [&] { Base::ProcessNotePerform(event, perform); });
  }
  void ProcessSustain(int32_t offset, double time, int8_t channel, bool down,
                      double value) override {
    if (mapping_ == nullptr) {
      Base::ProcessSustain(offset, time, channel, down, value);
      return;
    }
    const ZLockGuard guard = ZLockGuard::FromPointer(this->GetMIDILock(), true, true);
    mapping_->RouteSustain(
        offset, time, down,
        [&](bool state) { Base::ProcessSustain(offset, time, channel, state, value); },
        [&](bool state) { this->ApplySustain(offset, time, state); });
  }
  void ProcessAftertouch(ZMIDINoteEvent* event) override {
    Base::ProcessAftertouch(event);
    if (mapping_ != nullptr) mapping_->OnAftertouch(*event);
  }
  void ProcessPitchBend(int32_t offset, double time, int8_t channel, double value) override {
    Base::ProcessPitchBend(offset, time, channel, value);
    if (mapping_ != nullptr) mapping_->OnPitchBend(channel, value);
  }
  bool ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller,
                             double value) override {
    Base::ProcessMIDIController(offset, time, channel, controller, value);
    if (mapping_ != nullptr) mapping_->OnController(channel, controller, value);
    return true;
  }

 private:
  std::unique_ptr<ZPluginMIDIMapping> mapping_;
};
