#pragma once
// ZPluginMIDIMapping: the plug-in's MIDI controller assignments and note controllers with their
// master switches and channel rules, the routing of played notes and pedals through the
// arpeggiator, and the storage of all of it in the plug-in's settings element.
//
// The plug-in is itself a MIDI processor; its overrides of ProcessNote, ProcessNotePerform,
// ProcessSustain, ProcessAftertouch, ProcessPitchBend and ProcessMIDIController run the base
// operation where the routing asks for it and hand the event here.
//
// [audio thread] The On* operations and the routing; [main thread] storage, registration and
// target resolution (under the plug-in's store locks).

#include <cstdint>
#include <memory>
#include <vector>

#include "io/ZXMLItem.h"
#include "plugin/midi/ZMIDIController.h"
#include "plugin/midi/ZMIDINoteController.h"
#include "plugin/midi/ZMIDIProcessorBase.h"

// The arpeggiator as the plug-in's MIDI routing sees it.
class ZMIDIArpeggiatorLink {
 public:
  virtual bool IsArpeggiatorOn() const = 0;
  // 0: the arpeggiator takes the played notes; above 0 it also passes them through.
  virtual int32_t GetArpeggiatorChannel() const = 0;
  // The processor whose held-note bookkeeping takes the played notes.
  virtual ZMIDIProcessorBase& GetArpeggiatorProcessor() = 0;

 protected:
  ~ZMIDIArpeggiatorLink() = default;
};

class ZPluginMIDIMapping {
 public:
  static constexpr int32_t kMaxHostRecords = 32;

  // count controller assignments and as many note controllers (none for a copy of a plug-in).
  ZPluginMIDIMapping(ZMIDIMappingHost* host, int32_t count);

  void SetArpeggiator(ZMIDIArpeggiatorLink* arpeggiator) noexcept { arpeggiator_ = arpeggiator; }

  // Routing of a played note: the base path (children, then the plug-in's bookkeeping and
  // ProcessNote) unless the arpeggiator takes the note; the arpeggiator's bookkeeping after it.
  template <class BasePath>
  void RouteNotePerform(ZMIDINoteEvent* event, bool perform, BasePath&& basePath);
  // Routing of the sustain pedal. basePath(down) is the processor's own handling (children, then
  // its sustain rule), ownRule(down) the rule alone; while the arpeggiator takes the played
  // notes, the children see the pedal up and the arpeggiator and the plug-in the real state.
  template <class BasePath, class OwnRule>
  void RouteSustain(int32_t offset, double time, bool down, BasePath&& basePath,
                    OwnRule&& ownRule);

  // A note after the bookkeeping: note sources of the assignments, then the note controllers.
  void OnNote(const ZMIDINoteEvent& event, double pitchBend);
  // A controller after the base handling: every enabled assignment on that controller number.
  void OnController(int8_t channel, int8_t controller, double value);
  // Polyphonic or channel pressure.
  void OnAftertouch(const ZMIDINoteEvent& event);
  // After the processor stored the bend (-1..1).
  void OnPitchBend(int8_t channel, double bend);

  // Maps one source value onto the record's target.
  void ApplyMIDIController(ZMIDIController& record, double x, int8_t channel, int32_t source);

  // Records i under sub-elements key + (first + i): storing writes the records with a target,
  // loading loads a record from its sub-element or resets it when there is none.
  template <class Record>
  static void StoreList(const ZStoreContext& context,
                        const std::vector<std::unique_ptr<Record>>& records, const ZString& key,
                        int32_t first);
  void StoreMIDIControllerList(const ZStoreContext& context, const ZString& key, int32_t first) {
    StoreList(context, controllers_, key, first);
  }
  void StoreNoteControllerList(const ZStoreContext& context, const ZString& key, int32_t first) {
    StoreList(context, noteControllers_, key, first);
  }
  // The switches and both lists in the plug-in's settings element.
  void StoreControllers(const ZStoreContext& context);
  // The 16 main assignments of the global settings, "MC1" to "MC16".
  void StoreMainAssignments(const ZStoreContext& context);
  // The settings of the first 32 records of each list, for the host list.
  void RegisterMIDIControllerParameters();
  // After the host list was rebuilt: every record finds its target again.
  void ResolveTargets();

  int32_t GetCount() const noexcept { return static_cast<int32_t>(controllers_.size()); }
  ZMIDIController& GetController(int32_t index) { return *controllers_[index]; }
  ZMIDINoteController& GetNoteController(int32_t index) { return *noteControllers_[index]; }
  int32_t (&MainAssignments() noexcept)[ZMIDIController::kMainCount] { return *main_; }
  // The 16 main assignments are the owner's slots from now on (the owner stores them).
  void UseMainAssignments(int32_t (&slots)[ZMIDIController::kMainCount]) noexcept {
    main_ = &slots;
  }
  // Whether an assignment or note controller has the parameter as its target.
  bool Drives(const ZParameterBase* parameter) const;

  bool ControllersEnabled = false;
  bool NoteControllersEnabled = false;
  bool DoNotLoadFromPresets = false;
  bool SingleChannel = true;
  int32_t GetLastNoteOnChannel() const noexcept { return lastNoteOnChannel_; }
  int32_t GetNoteEventCount() const noexcept { return noteEventCount_; }

 private:
  // Rule A, for controller numbers, pressure and pitch bend.
  bool TakesControllerChannel(const ZMIDIController& record, int8_t channel) const noexcept;
  // Every enabled assignment on source that passes rule A gets value.
  void ApplyToSource(int32_t source, int8_t channel, double value);
  bool ArpeggiatorOn() const;

  ZMIDIMappingHost* host_;
  ZMIDIArpeggiatorLink* arpeggiator_ = nullptr;
  std::vector<std::unique_ptr<ZMIDIController>> controllers_;
  std::vector<std::unique_ptr<ZMIDINoteController>> noteControllers_;
  int32_t ownMain_[ZMIDIController::kMainCount] = {1,   2,   11,  135, 135, 135, 135, 135,
                                                   135, 135, 135, 135, 135, 135, 135, 135};
  int32_t (*main_)[ZMIDIController::kMainCount] = &ownMain_;
  int32_t lastNoteOnChannel_ = -1;
  int8_t lastMappedNote_ = 0;
  int32_t noteEventCount_ = 0;
};

template <class Record>
void ZPluginMIDIMapping::StoreList(const ZStoreContext& context,
                                   const std::vector<std::unique_ptr<Record>>& records,
                                   const ZString& key, int32_t first) {
  const auto flags = static_cast<uint8_t>(context.flags & 0x03);
  for (size_t i = 0; i < records.size(); ++i) {
    ZString name = key;
    name.Append(ZString::FromInteger(first + static_cast<int64_t>(i), 10, 0, u'0'));
    Record& record = *records[i];
    if (context.IsStoring()) {
      if (record.GetTargetName().Length() > 0)
        record.Store(ZStoreContext{flags, context.item->GetOrAddSubItem(name)});
    } else if (ZXMLItem* item = context.item->FindSubItem(name)) {
      record.Store(ZStoreContext{flags, item});
    } else {
      record.Reset();
    }
  }
}

template <class BasePath>
void ZPluginMIDIMapping::RouteNotePerform(ZMIDINoteEvent* event, bool perform,
                                          BasePath&& basePath) {
  if (!perform || !ArpeggiatorOn()) {
    basePath();
    return;
  }
  if (arpeggiator_->GetArpeggiatorChannel() > 0) basePath();
  arpeggiator_->GetArpeggiatorProcessor().ProcessNotePerformCore(event, true);
}

template <class BasePath, class OwnRule>
void ZPluginMIDIMapping::RouteSustain(int32_t offset, double time, bool down, BasePath&& basePath,
                                      OwnRule&& ownRule) {
  if (!ArpeggiatorOn()) {
    basePath(down);
    return;
  }
  ZMIDIProcessorBase& arpeggiator = arpeggiator_->GetArpeggiatorProcessor();
  if (arpeggiator_->GetArpeggiatorChannel() > 0) {
    basePath(down);
    arpeggiator.ApplySustain(offset, time, down);
    return;
  }
  basePath(false);
  arpeggiator.ApplySustain(offset, time, down);
  ownRule(down);
}
