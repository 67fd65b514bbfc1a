#pragma once
// ZMIDIController: one MIDI controller assignment of a plug-in. It connects one MIDI source (a
// controller number, pressure, pitch bend, a note property or one of the plug-in's 16 main
// assignments) to one target parameter and moves the target inside the range given by Value,
// MaxValue, Range, the range mode and Invert; or it toggles or triggers the target. Its
// settings are parameters that the host sees under "MIDI controllers".

#include <cstdint>

#include "plugin/midi/ZMIDITargetRecord.h"
#include "plugin/parameters/ZNumberParameters.h"

class ZMIDIController : public ZMIDITargetRecord {
 public:
  // Source positions of Controller beyond the 128 controller numbers.
  static constexpr int32_t kPressure = 128;
  static constexpr int32_t kPitchBend = 129;
  static constexpr int32_t kVelocity = 130;
  static constexpr int32_t kVelocityOn = 131;
  static constexpr int32_t kNoteOnOff = 132;
  static constexpr int32_t kNoteIndex = 133;
  static constexpr int32_t kNoteIndexOn = 134;
  static constexpr int32_t kFirstMain = 135;
  static constexpr int32_t kMainCount = 16;
  static constexpr int32_t kSourceCount = 151;
  // The source that a main assignment of 135 or more stands for: none.
  static constexpr int32_t kNoSource = -1;
  // The position that a stored record without "Controller" has: the modulation wheel.
  static constexpr int32_t kStoredDefaultSource = 1;

  ZMIDIController(ZMIDIMappingHost* owner, int32_t index);

  ZOnOffParameter& Invert() noexcept { return invert_; }
  ZPercentParameter& Range() noexcept { return range_; }
  ZSwitchParameter& Controller() noexcept { return controller_; }

  // Target none, every setting back to its default; the toggle gate keeps its state.
  void Reset() override;
  // The record as attributes of the context's element; loading finds the target again.
  void Store(const ZStoreContext& context);

  // The source this record reacts to: its Controller position, a main position replaced once by
  // the main assignment; kNoSource when that is itself a main position.
  int32_t GetSource(const int32_t (&mainAssignments)[kMainCount]) const;
  // The target position for a deflection e in -1..1 by the range mode, limited to 0..1.
  double MapDeflection(double e) const;
  // Maps one source value x in 0..1 onto the target: toggles, triggers or moves it
  // continuously; a trigger from controller number source queues that controller's release.
  void Apply(double x, int8_t channel, int32_t source);

  int32_t GetMode() const noexcept { return mode_; }
  void SetMode(int32_t mode) noexcept { mode_ = mode; }
  bool IsInterpolated() const noexcept { return interpolated_; }
  void SetInterpolated(bool on) noexcept { interpolated_ = on; }
  bool IsTrigger() const noexcept { return trigger_; }
  void SetTrigger(bool on) noexcept { trigger_ = on; }
  bool IsToggle() const noexcept { return toggle_; }
  void SetToggle(bool on) noexcept { toggle_ = on; }
  // 0: any channel; 1 to 16: that channel only.
  int32_t GetChannel() const noexcept { return channel_; }
  void SetChannel(int32_t channel) noexcept { channel_ = channel; }

 private:
  // Sets the target and tells its listeners when it moved.
  static void SetAndNotify(ZParameter& target, double position);

  ZOnOffParameter invert_;
  ZPercentParameter range_;
  ZSwitchParameter controller_;
  int32_t mode_ = 4;
  bool interpolated_ = true;
  bool trigger_ = false;
  bool toggle_ = false;
  bool gate_ = false;
  int32_t channel_ = 0;
};
