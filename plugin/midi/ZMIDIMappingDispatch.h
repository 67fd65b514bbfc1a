#pragma once
// ZMIDIMappingDispatch: the MIDI operations of a plug-in class that drives its MIDI controller
// assignments and note controllers. Base is the plug-in's MIDI processor class; each override
// runs the processor's own handling where the routing asks for it, then the mapping.

#include <cstdint>
#include <utility>

#include "core/ZLockable.h"
#include "plugin/midi/ZPluginMIDIMapping.h"

template <class Base>
class ZMIDIMappingDispatch : public Base {
 public:
  template <class... Args>
  explicit ZMIDIMappingDispatch(ZMIDIMappingHost* host, int32_t count, Args&&... args)
      : Base(std::forward<Args>(args)...), mapping_(host, count) {}

  ZPluginMIDIMapping& GetMIDIMapping() noexcept { return mapping_; }

  void ProcessNote(ZMIDINoteEvent* event) override {
    Base::ProcessNote(event);
    mapping_.OnNote(*event, this->GetPitchBend());
  }
  void ProcessNotePerform(ZMIDINoteEvent* event, bool perform) override {
    mapping_.RouteNotePerform(event, perform, [&] { Base::ProcessNotePerform(event, perform); });
  }
  void ProcessSustain(int32_t offset, double time, int8_t channel, bool down,
                      double value) override {
    const ZLockGuard guard = ZLockGuard::FromPointer(this->GetMIDILock(), true, true);
    mapping_.RouteSustain(
        offset, time, down,
        [&](bool state) { Base::ProcessSustain(offset, time, channel, state, value); },
        [&](bool state) { this->ApplySustain(offset, time, state); });
  }
  void ProcessAftertouch(ZMIDINoteEvent* event) override {
    Base::ProcessAftertouch(event);
    mapping_.OnAftertouch(*event);
  }
  void ProcessPitchBend(int32_t offset, double time, int8_t channel, double value) override {
    Base::ProcessPitchBend(offset, time, channel, value);
    mapping_.OnPitchBend(channel, value);
  }
  bool ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller,
                             double value) override {
    Base::ProcessMIDIController(offset, time, channel, controller, value);
    mapping_.OnController(channel, controller, value);
    return true;
  }

 private:
  ZPluginMIDIMapping mapping_;
};
