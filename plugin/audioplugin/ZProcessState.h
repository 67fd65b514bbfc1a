#pragma once
// ZProcessState: the base of every module's processing-state record. A container that runs one
// module for several signal paths keeps one record per path; the module reads its configuration
// and parameters and keeps everything a block changes in the record.
//
// A module builds its record in memory the caller provides (ZAudioPlugin::CreateProcessState),
// so a container can place the records of all its paths in one block. ZProcessStateRecord is
// the owner for a single record.
//
// Threads: records are built and set up off the audio thread (or in a set-up); a block uses one
// record on the audio thread.

#include <cstddef>

class ZAudioPlugin;

class ZProcessState {
 public:
  ZProcessState() = default;
  ZProcessState(const ZProcessState&) = delete;
  ZProcessState& operator=(const ZProcessState&) = delete;
  virtual ~ZProcessState() = default;
};

// One record built by a plug-in in storage of the size it asked for, destroyed with the owner.
class ZProcessStateRecord {
 public:
  // Empty when the plug-in keeps no records.
  explicit ZProcessStateRecord(ZAudioPlugin& plugin);
  ZProcessStateRecord(const ZProcessStateRecord&) = delete;
  ZProcessStateRecord& operator=(const ZProcessStateRecord&) = delete;
  ~ZProcessStateRecord();

  ZProcessState* Get() const noexcept { return state_; }

 private:
  void* memory_ = nullptr;
  ZProcessState* state_ = nullptr;
};
