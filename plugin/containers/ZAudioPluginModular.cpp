#include "plugin/containers/ZAudioPluginModular.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <thread>

#include "core/ZEditSection.h"
#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZStringFormatter.h"
#include "plugin/base/ZAutomationMute.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "core/ZAudioThreadScope.h"
#include "plugin/containers/ZModuleSlot.h"

ZAudioPluginModular::ZAudioPluginModular(const ZPluginCreationContext& context)
    : ZAudioPluginModuleHost(context) {
  LineCount = 6;
  // The routings its blocks order are made beside the blocks, with only the edits kept out
  // (PrepareRouting). A container that gives its modules locks of their own replaces these.
  ReplaceLocks(MakeLock<ZEditSection>(), MakeLock<ZCriticalSection>());
}

ZAudioPluginModular::~ZAudioPluginModular() {
  CloseRouting();
  routingRebuild_.Disarm();
  // The records go while the container is whole: their destruction reaches back into it.
  RemoveAllModules();
}

void ZAudioPluginModular::CreateParameters() {
  ZAudioPluginModuleHost::CreateParameters();
  LineCount = std::clamp(LineCount, 1, kMaxLineCount);
  const int32_t kept = LineEnabled.Count();
  LineEnabled.SetCount(LineCount);
  for (int32_t line = kept; line < LineCount; ++line) LineEnabled[line] = 1;
  Grid.resize(static_cast<size_t>(LineCount));
  for (std::vector<Processor*>& row : Grid) row.resize(static_cast<size_t>(StageCount), nullptr);
}

void ZAudioPluginModular::Uninitialize() {
  CloseRouting();
  routingRebuild_.Disarm();
  ZAudioPluginModuleHost::Uninitialize();
  RemoveAllModules();
}

void ZAudioPluginModular::CloseRouting() {
  // A module's timer may still announce a latency and ask for a rebuild from its thread: one
  // under way ends first, and none starts on records that are going.
  int32_t idle = 0;
  while (!RoutingBusy.compare_exchange_weak(idle, kRoutingClosed, std::memory_order_acq_rel)) {
    if (idle == kRoutingClosed) return;
    idle = 0;
    std::this_thread::yield();
  }
}

void ZAudioPluginModular::RemoveAllModules() {
  DropRoutingOrder();
  RoutingEntries.clear();
  OutputSums.clear();
  // The host list names the modules' parameters: it goes with them and is built anew.
  if (!Modules.empty()) ClearParameters();
  for (std::vector<Processor*>& row : Grid) std::fill(row.begin(), row.end(), nullptr);
  DeleteModules();
}

ZAudioPluginModular::Processor& ZAudioPluginModular::CreateModule(GridPosition position,
                                                                  const ZModuleTypeEntry& type) {
  ZAudioPlugin& root = *GetRoot();
  // Declared first so that automation stays muted until the locks are released.
  const ZAutomationMuteGuard mute(root);
  const ZLockGuard list(root.GetParameterListLock(), true, true);
  const ZLockGuard processing(root.GetProcessingLock(), true, true);
  const ZLockGuard second(root.GetAutomationLock(), true, true);
  ForgetLatencyAlignedLines();
  Processor*& cell =
      Grid[static_cast<size_t>(position.Line)][static_cast<size_t>(position.Stage)];
  if (cell != nullptr) {
    const Processor* replaced = cell;
    cell = nullptr;
    DestroyRecord(replaced);
  }
  auto record = std::make_unique<Processor>(*this, type, MakeUniqueModuleId(type.DefaultInstanceName));
  Processor& created = *record;
  Modules.push_back(std::move(record));
  cell = &created;
  return created;
}

void ZAudioPluginModular::DestroyRecord(const Processor* record) {
  const auto found =
      std::find_if(Modules.begin(), Modules.end(),
                   [record](const std::unique_ptr<Slot>& slot) { return slot.get() == record; });
  if (found == Modules.end()) return;
  // Nothing may name the record once it is gone: until the next routing the rack runs no module.
  DropRoutingOrder();
  RoutingEntries.clear();
  OutputSums.clear();
  ClearParameters();
  // Out of the list first: the record's destruction must find the list whole.
  std::unique_ptr<Slot> removed = std::move(*found);
  Modules.erase(found);
  removed.reset();
}

ZAudioPluginModular::Processor& ZAudioPluginModular::FindModule(const ZString& id) const {
  for (int32_t i = 0; i < static_cast<int32_t>(Modules.size()); ++i) {
    ZModuleRecord& record = RecordAt(i);
    // Every record of this container was made by CreateModule.
    if (record.Id.CompareNoCase(0, id, 0, INT_MAX) == 0) return static_cast<Processor&>(record);
  }
  throw ZException::FromFormatter(
      ZString(), ZStringFormatter("Module with id {0} has not been found.").AppendString(id), 0);
}

void ZAudioPluginModular::RebuildRoutingLocked() {
  ZAudioPlugin& root = *GetRoot();
  const int32_t before = Latency.load(std::memory_order_relaxed);
  {
    const ZLockGuard processing(root.GetProcessingLock(), true, true);
    const ZLockGuard second(root.GetAutomationLock(), true, true);
    UpdateRouting(true);
  }
  if (Latency.load(std::memory_order_relaxed) != before) {
    ZPluginEvent payload{nullptr, nullptr, nullptr};
    LatencyChanged.ExecuteImmediately(&payload);
  }
}

void ZAudioPluginModular::OnModuleEnabledChanged(ZParameterEvent*) { RequestRouting(); }

void ZAudioPluginModular::RequestRouting() {
  // Hosts automate switches from their audio thread, inside blocks and between them: there the
  // block orders the routing; any other caller routes at once.
  RoutingPending.store(true, std::memory_order_relaxed);
  if (ZAudioThreadScope::OnAudioThread(GetBlockThread())) {
    OrderRouting();
    routingRebuild_.Defer();
    return;
  }
  routingRebuild_.Request();
}

void ZAudioPluginModular::Setup_Locked() {
  // Why first: a module sizes its processing for its bus counts in its own set-up (a splitter
  // its bands, a mixer its inputs), so they must be those of the routing that will run it.
  ApplyModuleBuses();
  ZAudioPluginModuleHost::Setup_Locked();
  const int32_t channels = std::max(ActiveChannelCount, 2);
  const int32_t length = std::max(HostMaxBlockSize, 1024);
  LineBuffers.Resize(LineCount, channels, GetChannelStride(), length);
  monoScratch_.assign(static_cast<size_t>(length), 0.0f);
  ZAudioPluginModular& feedOwner = FeedOwner();
  // The feeds belong to the topmost rack, whose blocks write them: a nested rack set up on its
  // own sizes them only while it can have that rack's processing lock at once (never waiting,
  // against the order root first). Feeds left short only shorten what the displays get.
  const ZTryLockGuard ownerBlocks(feedOwner.GetProcessingLock(), true);
  if (ownerBlocks.Held()) {
    if (feedOwner.ownFeeds_ == nullptr) feedOwner.ownFeeds_ = std::make_unique<ZAudioFeeds>();
    // The taps the tree's root hands to its displays take the feeds' blocks.
    std::unique_ptr<ZAnalysisTapBuffers>& taps = feedOwner.SharedSettings->AnalysisTaps;
    if (taps == nullptr) taps = std::make_unique<ZAnalysisTapBuffers>();
    for (size_t i = 0; i < feedOwner.ownFeeds_->size(); ++i) {
      ZAudioFeed& feed = (*feedOwner.ownFeeds_)[i];
      feed.Reserve(length, channels);
      feed.Empty();
      feed.ReserveTap(taps->taps[i]);
    }
  }
  AudioFeeds = feedOwner.ownFeeds_.get();
  const int32_t words = (LineCount * StageCount + 63) / 64;
  if (words != orderedSwitchWords_) {
    orderedSwitches_ = std::make_unique<std::atomic<uint64_t>[]>(static_cast<size_t>(words));
    orderedSwitchWords_ = words;
  }
  UpdateRouting(false);
  routingRebuild_.Arm();
}

void ZAudioPluginModular::ApplyModuleBuses() {
  for (size_t line = 0; line < Grid.size(); ++line)
    for (Processor* record : Grid[line])
      if (record != nullptr) record->ApplyLineRouting(static_cast<int32_t>(line));
  CountLatencyAlignedLines();
}

ZAudioPluginModular& ZAudioPluginModular::FeedOwner() {
  ZAudioPluginModular* owner = this;
  for (ZAudioPlugin* parent = Parent; parent != nullptr; parent = parent->Parent)
    if (auto* rack = dynamic_cast<ZAudioPluginModular*>(parent)) owner = rack;
  return *owner;
}

