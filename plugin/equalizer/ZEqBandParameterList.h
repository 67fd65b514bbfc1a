#pragma once
// ZEqBandParameterList: the automatable parameters of a plain equaliser graph's bands, one
// ZEqBandParameterSet per band record, listed with the host under "EQ n" (after the list's
// prefix, when it has one). A set's first seven members ("Enable", "Frequency", "Gain", "Q",
// "Type", "Harmonics", "Harmonics semitones") edit their record; the band's dynamics members
// that follow exist for the integrated equaliser's twin and stay unnamed and unbound here.
//
// The parameters carry the key "~": their values travel with the graph's band records, not with
// the host's parameter values. The list lives beside its graph (the graph only knows it as its band
// watcher) and must not outlive it.
//
// Threads: Attach and BindToBands run on the owner's set-up and settings thread; members change on
// any thread and write their record's field under the graph's lock, only tried (members change
// inside blocks, and off them under locks taken in either order): a write that finds the lock
// busy is made by the next holder, before the graph's next rebuild reads the records.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "dsp/eq/ZEqualizerGraphPoints.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/equalizer/ZEqBandParameterClasses.h"

class ZEqBandParameterList;
class ZEqShape;
class ZEqualizerGraph;

class ZEqBandParameterSet {
 public:
  static constexpr int32_t kMemberCount = 17;
  // The members the plain graph names and binds.
  static constexpr int32_t kBoundCount = 7;

  ZEqBandParameterSet();
  ZEqBandParameterSet(const ZEqBandParameterSet&) = delete;
  ZEqBandParameterSet& operator=(const ZEqBandParameterSet&) = delete;

  // Names and sets up the first seven members for band number (1-based) of count bands.
  // options bit 0 puts the members at the front of the host's list.
  void Create(ZEqBandParameterList& list, int32_t number, int32_t count, int32_t version,
              uint8_t options);
  // The members take record's values (each marked changed) and write it from now on; null
  // leaves the members unbound.
  void Bind(ZEqShape* record);
  // A member's value (with its processing copy when processing) reaches the bound record.
  void Take(ZParameter& member, bool processing);
  ZParameter& Member(int32_t index) noexcept { return *members_[static_cast<size_t>(index)]; }
  ZEqShape* Record() const noexcept { return record_; }

  ZEqBandOnOffParameter Enable;
  ZEqBandLogParameter Frequency;
  ZEqBandDecibelParameter Gain;
  ZEqBandQParameter Q;
  ZEqBandListParameter Type;
  ZEqBandPercentParameter Harmonics;
  ZEqBandNumberParameter HarmonicsSemitones;
  ZEqBandDecibelParameter Dynamics;
  ZEqBandAutoTimeParameter Attack;
  ZEqBandAutoTimeParameter Release;
  ZEqBandTimeParameter RMSLength;
  ZEqBandTimeParameter PeakHold;
  ZEqBandGainParameter Threshold;
  ZEqBandDecibelParameter LevelGain;
  ZEqBandPercentParameter LinkChannels;
  ZEqBandTimeParameter DetectorDelay;
  ZEqBandPercentParameter Transient;

 private:
  std::array<ZParameter*, kMemberCount> members_;
  ZEqShape* record_ = nullptr;
};

class ZEqBandParameterList : public ZParameterProvider, public ZEqualizerGraphBandWatcher {
 public:
  // Options bit 0: every parameter goes to the front of the host's list.
  static constexpr uint8_t kHostFirst = 0x01;

  ZEqBandParameterList() = default;
  ZEqBandParameterList(const ZEqBandParameterList&) = delete;
  ZEqBandParameterList& operator=(const ZEqBandParameterList&) = delete;
  ~ZEqBandParameterList() override;

  // Once, right after the graph's band count is set: a set per band, named and set up, the
  // frequencies spread evenly over the logarithmic axis, and the list the graph's band watcher.
  // A non-empty prefix replaces Prefix.
  void Attach(ZEqualizerGraph& graph, const ZString& prefix);
  // Attach, then the graph's band records brought to its count (default bands when the count
  // differs) and bound: how every owner sets up the bands of a graph it has just sized.
  void AttachAndBind(ZEqualizerGraph& graph, const ZString& prefix);
  // Points every set at the record of its band; sets without a record are unbound.
  void BindToBands() override;
  // [any thread] The member's value reaches the set's record under the graph's lock when it is
  // free at once; a busy lock leaves the write to RetakeRecords.
  void WriteRecord(ZEqBandParameterSet& set, ZParameter& member, bool processing);
  // [any thread] Every record's applied copies take its values, under the lock as above.
  void CommitRecords();
  // [graph's lock held] After a write that found the lock busy, every member writes its record
  // with its processing value.
  void RetakeRecords() override;
  // [any thread] A member wrote its record: the graph's bands rebuild before its next block and
  // OnBandsChanged is posted to the global queue, at most one payload waiting.
  void NotifyBandChange(ZParameterBase* sender);
  ZEqualizerGraph* Graph() const noexcept { return graph_; }
  // Lists the seven named members of every set under "EQ n", joined after Prefix.
  void AddHostParameters(ZAudioPluginBase& plugin, const ZString& prefix) override;

  int32_t Count() const noexcept { return static_cast<int32_t>(Sets.size()); }
  ZEqBandParameterSet& Set(int32_t index) { return *Sets[static_cast<size_t>(index)]; }

  // The plug-in version since which the parameters exist.
  int32_t Version = 0;
  uint8_t Options = 0;
  ZString Prefix;
  bool Registered = false;
  std::vector<std::unique_ptr<ZEqBandParameterSet>> Sets;
  // Posted (GUI thread) after band parameters changed the records.
  ZEvent<ZParameterEvent> OnBandsChanged;

 private:
  ZEqualizerGraph* graph_ = nullptr;
  std::atomic<bool> retake_{false};
};
