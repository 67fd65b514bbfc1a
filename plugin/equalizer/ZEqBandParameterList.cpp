#include "plugin/equalizer/ZEqBandParameterList.h"

#include <algorithm>

#include "core/ZGlobalEventLock.h"
#include "core/ZLockable.h"
#include "dsp/eq/ZEqShape.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr double kBandListLog20 = 1.3010299956639813;
constexpr double kBandListLog20k = 4.301029995663981;

// The option bits 0x01 (interpolated automation) and 0x02 a member's set-up leaves.
template <class P>
void BandListOptions(P& parameter, uint8_t bits) {
  parameter.SetOptions(static_cast<uint8_t>((parameter.GetOptions() & ~0x03) | bits));
}

template <class P>
void BandListNumber(P& parameter, double min, double max, double value, uint8_t bits) {
  ZSetParameterRange(parameter, min, max, value);
  parameter.SetUpFromDefault();
  BandListOptions(parameter, bits);
}

// Writes value into a record field and, for a processing member, its applied copy.
void BandListWrite(double value, double processing, double& field, double* applied,
                   bool withProcessing) {
  field = value;
  if (withProcessing && applied != nullptr) *applied = processing;
}

}  // namespace

ZEqBandParameterSet::ZEqBandParameterSet()
    : LinkChannels(0.0),
      DetectorDelay(1.0),
      members_{&Enable,   &Frequency, &Gain,      &Q,         &Type,         &Harmonics,
               &HarmonicsSemitones,   &Dynamics,  &Attack,    &Release,      &RMSLength,
               &PeakHold, &Threshold, &LevelGain, &LinkChannels, &DetectorDelay, &Transient} {}

void ZEqBandParameterSet::Create(ZEqBandParameterList& list, int32_t number, int32_t count,
                                 int32_t version, uint8_t options) {
  static const char* const kWords[kBoundCount] = {"Enable", "Frequency", "Gain", "Q", "Type",
                                                  "Harmonics", "Harmonics semitones"};
  const ZString key("~");
  const ZString help;
  for (int32_t i = 0; i < kBoundCount; ++i) {
    ZParameter& member = Member(i);
    ZParameter::Register(member, nullptr, detail::EqBandNumbered(kWords[i], number), key, help);
    member.SetSecondName(ZString::FromCString(i == kBoundCount - 1 ? "Semitones" : kWords[i]));
    member.SetVersion(version);
    const uint8_t flags = member.GetFlagsA();
    member.SetFlagsA((options & ZEqBandParameterList::kHostFirst) != 0
                         ? static_cast<uint8_t>(flags | ZParameter::kHostFirst)
                         : static_cast<uint8_t>(flags & ~ZParameter::kHostFirst));
  }
  Enable.Connect(&list, this);
  Frequency.Connect(&list, this);
  Gain.Connect(&list, this);
  Q.Connect(&list, this);
  Type.Connect(&list, this);
  Harmonics.Connect(&list, this);
  HarmonicsSemitones.Connect(&list, this);

  Enable.SetDefault(true);
  Enable.SetOn(true);
  BandListOptions(Enable, 0x02);
  const double lo = std::min(kBandListLog20, kBandListLog20k);
  const double hi = std::max(kBandListLog20, kBandListLog20k);
  BandListNumber(Frequency, lo, hi, lo + (hi - lo) * number / (count + 1), 0x01);
  BandListNumber(Gain, -24.0, 24.0, 0.0, 0x01);
  BandListOptions(Q, 0x01);
  Type.GetValue().SetDefaultIndex(0);
  Type.GetValue().SetIndex(0);
  BandListOptions(Type, 0x02);
  BandListNumber(Harmonics, -1.0, 1.0, 0.0, 0x02);
  BandListNumber(HarmonicsSemitones, 1.0, 48.0, 12.0, 0x02);
}

void ZEqBandParameterSet::Bind(ZEqShape* record) {
  record_ = record;
  if (record == nullptr) return;
  Enable.SetOn(record->Enabled);
  Type.GetValue().SetIndex(std::clamp(record->Type, 0, Type.GetValue().GetCount() - 1));
  Type.GetValue().SetChanged();
  const auto take = [](auto& parameter, double value, double processing) {
    parameter.GetValue().Set(value);
    parameter.GetValue().SetChanged();
    parameter.SetProcessing(processing);
  };
  take(Frequency, record->X, record->AppliedX);
  take(Gain, record->Y, record->AppliedY);
  take(Q, record->Width, record->AppliedWidth);
  take(Harmonics, record->HarmonicsDepth, record->HarmonicsDepth);
  take(HarmonicsSemitones, record->HarmonicsSemitones, record->HarmonicsSemitones);
}

void ZEqBandParameterSet::Take(ZParameter& member, bool processing) {
  if (record_ == nullptr) return;
  ZEqShape& r = *record_;
  if (&member == &Enable) {
    r.Enabled = Enable.IsOn();
  } else if (&member == &Type) {
    r.Type = Type.GetValue().GetIndex();
  } else if (&member == &Frequency) {
    BandListWrite(Frequency.GetValue().Get(), Frequency.GetProcessing(), r.X, &r.AppliedX, processing);
  } else if (&member == &Gain) {
    BandListWrite(Gain.GetValue().Get(), Gain.GetProcessing(), r.Y, &r.AppliedY, processing);
  } else if (&member == &Q) {
    BandListWrite(Q.GetValue().Get(), Q.GetProcessing(), r.Width, &r.AppliedWidth, processing);
  } else if (&member == &Harmonics) {
    // Value and processing value share the one field.
    r.HarmonicsDepth = processing ? Harmonics.GetProcessing() : Harmonics.GetValue().Get();
  } else if (&member == &HarmonicsSemitones) {
    r.HarmonicsSemitones =
        processing ? HarmonicsSemitones.GetProcessing() : HarmonicsSemitones.GetValue().Get();
  }
}

ZEqBandParameterList::~ZEqBandParameterList() {
  if (graph_ != nullptr && graph_->BandWatcher == this) graph_->BandWatcher = nullptr;
}

void ZEqBandParameterList::Attach(ZEqualizerGraph& graph, const ZString& prefix) {
  graph_ = &graph;
  graph.BandWatcher = this;
  if (!prefix.IsEmpty()) Prefix = prefix;
  Sets.clear();
  for (int32_t i = 1; i <= graph.BandCount; ++i) {
    auto set = std::make_unique<ZEqBandParameterSet>();
    set->Create(*this, i, graph.BandCount, Version, Options);
    Sets.push_back(std::move(set));
  }
}

void ZEqBandParameterList::AttachAndBind(ZEqualizerGraph& graph, const ZString& prefix) {
  Attach(graph, prefix);
  graph.UpdateBandRecords(false);
}

void ZEqBandParameterList::BindToBands() {
  if (graph_ == nullptr) return;
  const int32_t records = graph_->Shapes.Count();
  for (int32_t i = 0; i < Count(); ++i) Set(i).Bind(i < records ? &graph_->Shapes.Record(i) : nullptr);
}

void ZEqBandParameterList::WriteRecord(ZEqBandParameterSet& set, ZParameter& member,
                                       bool processing) {
  if (graph_ == nullptr) {
    set.Take(member, processing);
    return;
  }
  const ZTryLockGuard lock(graph_->GetLock(), true);
  if (!lock.Held()) {
    retake_.store(true, std::memory_order_release);
    return;
  }
  RetakeRecords();
  set.Take(member, processing);
}

void ZEqBandParameterList::CommitRecords() {
  if (graph_ == nullptr) return;
  const ZTryLockGuard lock(graph_->GetLock(), true);
  if (!lock.Held()) {
    retake_.store(true, std::memory_order_release);
    return;
  }
  RetakeRecords();
  graph_->Shapes.CommitPositions();
}

void ZEqBandParameterList::RetakeRecords() {
  if (!retake_.exchange(false, std::memory_order_acq_rel)) return;
  for (const std::unique_ptr<ZEqBandParameterSet>& set : Sets)
    for (int32_t m = 0; m < ZEqBandParameterSet::kBoundCount; ++m) set->Take(set->Member(m), true);
}

void ZEqBandParameterList::NotifyBandChange(ZParameterBase* sender) {
  if (graph_ != nullptr) graph_->NotifyBandChange();
  const auto post = [&] {
    if (OnBandsChanged.ListenerCount() > 0 && OnBandsChanged.PendingCount() == 0)
      OnBandsChanged.Post(&ZEventQueue::Global(), ZParameterEvent{nullptr, sender, nullptr});
  };
  // Host automation changes bands inside audio blocks too (the editor's next notice draws the
  // bands as they are then).
  const ZGlobalEventNoticeGuard guard;
  if (guard.Held()) post();
}

void ZEqBandParameterList::AddHostParameters(ZAudioPluginBase& plugin, const ZString& /*prefix*/) {
  Registered = true;
  for (int32_t i = 0; i < Count(); ++i) {
    const ZString group = JoinWithDash(Prefix, detail::EqBandNumbered("EQ", i + 1));
    for (int32_t m = 0; m < ZEqBandParameterSet::kBoundCount; ++m)
      plugin.AddParameter(&Set(i).Member(m), group);
  }
}
