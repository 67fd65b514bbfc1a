#pragma once
// What the MIDI controller assignments and note controllers need of their plug-in besides its
// host parameter list: moving a target the way MIDI moves parameters, reporting the edit to the
// host and to undo, queueing a message of its own, and listing their settings for the host.

#include <cstdint>

#include "core/ZString.h"
#include "plugin/parameters/ZHostParameterAccess.h"

class ZParameter;

class ZMIDIMappingHost : public ZHostParameterAccess {
 public:
  // [audio thread] Entry index moves to value: as a ramped automation event while audio runs,
  // at once otherwise.
  virtual void MoveParameterFromMIDI(int32_t index, double value) = 0;
  // Reports an edit of entry index to the host and to undo.
  virtual void ReportParameterEdit(int32_t index, double value) = 0;
  // [audio thread] Queues a four-byte MIDI message for this plug-in at the sample offset.
  virtual void QueueMIDIMessage(int32_t offset, const uint8_t* message) = 0;
  // [main thread] Adds a setting to the host list under the prefix, not host-automatable, with
  // the version since which it exists (a later version it already carries is kept).
  virtual void AddMappingParameter(ZParameter& parameter, const ZString& prefix,
                                   int32_t version) = 0;

 protected:
  ~ZMIDIMappingHost() = default;
};
