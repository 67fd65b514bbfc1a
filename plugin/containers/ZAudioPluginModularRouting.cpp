// The routing of a modular rack: from the grid and the modules' line settings to the processing
// order, the channel tables, the stage delays, the output mix and the latency.

#include <algorithm>
#include <bit>
#include <optional>
#include <utility>

#include "core/ZEditSection.h"
#include "core/ZException.h"
#include "core/ZLockable.h"
#include "plugin/containers/ZAudioPluginModular.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "plugin/containers/ZModuleSlot.h"

namespace {

constexpr uint64_t RoutingLineBit(int32_t line) { return uint64_t{1} << line; }

// Keeps a plug-in's edits out and lets its blocks in while it lives. An edit section does so by
// its edit lock alone (a shared hold of it would stop the blocks); a lock that tells the holds
// apart is held shared, as the blocks hold it.
class ZEditsOut {
 public:
  explicit ZEditsOut(ZAudioPlugin& plugin)
      : section_(dynamic_cast<ZEditSection*>(&plugin.GetProcessingLock())),
        held_(section_ != nullptr ? section_->EditLock() : plugin.GetProcessingLock(),
              section_ != nullptr) {}

  bool Held() const { return held_.Held(); }

 private:
  ZEditSection* section_;
  ZTryLockGuard held_;
};

// A nested rack's cells are edited, and it is routed, under its root's locks, while its own
// keep its blocks out: what holds its own locks to read or make its routing keeps the root's
// edits out too. A rack at the top holds its own locks alone.
class ZRootEditsOut {
 public:
  ZRootEditsOut(const ZAudioPlugin& owner, ZAudioPlugin& root) {
    if (&owner != &root) held_.emplace(root);
  }

  bool Held() const { return !held_ || held_->Held(); }

 private:
  std::optional<ZEditsOut> held_;
};

// What a line carries while the forward pass walks the stages.
struct RoutingLineState {
  // The container input bus the line still carries, -1 once it is a line buffer (or when the
  // container has no input).
  int32_t Bus = -1;
  bool IsBuffer = false;
  bool Written = false;
  int32_t Half = 0;
  // The buffer was read by a module after it was last written.
  bool BufferRead = false;
  ZModuleSlot* Writer = nullptr;
  int32_t WriterOutput = 0;
};

// One side (inputs or outputs) of a routing entry for count buses: no pointers, nothing mapped,
// no line read.
void SizeRoutingTables(std::vector<float*>& pointers, std::vector<int32_t>& map,
                       std::vector<int32_t>& lines, std::vector<int32_t>& halves, int32_t count,
                       int32_t stride) {
  pointers.assign(static_cast<size_t>(count * stride), nullptr);
  map.assign(static_cast<size_t>(count * stride), -1);
  lines.assign(static_cast<size_t>(count), -1);
  halves.assign(static_cast<size_t>(count), 0);
}

// The container input each line carries before any module: named input 0 enters at line 0;
// with two buses the side chain enters at line 3; with more, input i at line i; every other
// line repeats the nearest entry above it.
std::vector<RoutingLineState> InitialLineStates(int32_t lines, int32_t inputBuses) {
  std::vector<RoutingLineState> states(static_cast<size_t>(lines));
  if (inputBuses <= 0) return states;
  int32_t bus = 0;
  for (int32_t line = 0; line < lines; ++line) {
    if (inputBuses == 2 && line == 3) bus = 1;
    if (inputBuses > 2 && line < inputBuses) bus = line % inputBuses;
    states[static_cast<size_t>(line)].Bus = bus;
  }
  return states;
}

// Clears the rack's busy flag when the routing that set it ends, however it ends.
struct BusyRelease {
  std::atomic<int32_t>& busy;
  ~BusyRelease() { busy.store(0, std::memory_order_release); }
};

}  // namespace

void ZAudioPluginModular::UpdateRouting(bool setUpModules) {
  if (LineBuffers.CellCount() == 0) return;
  int32_t idle = 0;
  if (!RoutingBusy.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) return;
  const BusyRelease release{RoutingBusy};
  ZAudioPlugin& owner = MIDIOnly ? *GetRoot() : *this;
  const ZLockGuard processing(owner.GetProcessingLock(), true, true);
  const ZLockGuard second(owner.GetAutomationLock(), true, true);
  // In a load of the tree, the set-up that ends it routes once for every module the load made
  // or switched.
  if (LeaveToLoadSetup()) {
    RoutingPending.store(true, std::memory_order_relaxed);
    return;
  }
  RoutingPending.store(false, std::memory_order_relaxed);
  // This routing reads the switches as they stand now, an order's among them.
  DropRoutingOrder();
  // Why first: the set-up may grow the line buffers, which would leave tables built before it
  // pointing at released storage. Its own routing call is dropped (the rack is busy).
  if (setUpModules) ZAudioPlugin::Setup();
  ZRoutingTables tables;
  BuildRoutingTables(tables, nullptr);
  InstallRouting(tables);
  SizeLatencyCompensation();
}

void ZAudioPluginModular::InstallRouting(ZRoutingTables& tables) noexcept {
  RoutingEntries.swap(tables.RoutingEntries);
  OutputSums.swap(tables.OutputSums);
  LineInputToOutput.swap(tables.LineInputToOutput);
  OutputBusReached.swap(tables.OutputBusReached);
  LatencyActive = tables.LatencyActive;
  for (size_t line = 0; line < Grid.size(); ++line) {
    for (size_t stage = 0; stage < Grid[line].size(); ++stage) {
      Processor* record = Grid[line][stage];
      if (record == nullptr) continue;
      const size_t cell = line * static_cast<size_t>(StageCount) + stage;
      record->Active = cell < tables.Active.size() && tables.Active[cell] != 0;
      record->Routed.store(false, std::memory_order_relaxed);
      // A module that takes part starts its trigger sink's controller and pedal states afresh.
      if (record->Active) {
        record->LastSustainState = false;
        record->LastCCState = false;
      }
    }
  }
  for (const std::unique_ptr<ZModuleSlot>& slot : RoutingEntries) {
    Processor& record = *slot->Processor;
    record.Routed.store(!slot->Dormant, std::memory_order_relaxed);
    record.TypeInputCount = static_cast<int32_t>(slot->InputLines.size());
    record.TypeOutputCount = static_cast<int32_t>(slot->OutputLines.size());
    record.ModuleLatency = slot->ModuleLatency;
    record.LatencyRoom.store(slot->LatencyRoom, std::memory_order_relaxed);
    record.ApplyMIDIFilter();
  }
  Latency.store(tables.Latency, std::memory_order_relaxed);
  // The own compensation lines follow this figure and, in blocks, the stages' retunes.
  LatencyCompensationRoom = tables.CompensationRoom;
  RoutingSerial.fetch_add(1, std::memory_order_acq_rel);
}

void ZAudioPluginModular::OrderRouting() noexcept {
  if (orderedSwitchWords_ == 0) return;
  // Between blocks nothing else keeps an edit from replacing a cell under the walk (a block
  // holds this lock already). When an edit has it, its own routing and the pending mark route
  // the switch.
  const ZTryLockGuard blocks(GetRoot()->GetProcessingLock(), false);
  if (!blocks.Held()) return;
  for (int32_t w = 0; w < orderedSwitchWords_; ++w) {
    uint64_t word = 0;
    for (int32_t bit = 0; bit < 64; ++bit) {
      const int32_t cell = w * 64 + bit;
      const int32_t line = cell / StageCount;
      if (line >= static_cast<int32_t>(Grid.size())) break;
      const Processor* record =
          Grid[static_cast<size_t>(line)][static_cast<size_t>(cell % StageCount)];
      if (record != nullptr && record->Enabled.IsOn()) word |= uint64_t{1} << bit;
    }
    orderedSwitches_[static_cast<size_t>(w)].store(word, std::memory_order_relaxed);
  }
  // One made between blocks (a host that sets its parameters before the block) counts as the
  // coming block's.
  orderBlock_ = GetRoot()->GetHostBlockCount() + (InsideRackBlock() ? 0 : 1);
  // Release: the worker that reads the new number reads these switches.
  routingOrder_.fetch_add(1, std::memory_order_acq_rel);
}

bool ZAudioPluginModular::PrepareRouting() {
  ZAudioPlugin& owner = MIDIOnly ? *GetRoot() : *this;
  // The blocks go on; an edit, which holds a processing lock exclusively, neither changes the
  // grid under the build nor finds it half made.
  const ZRootEditsOut root(owner, *GetRoot());
  if (!root.Held()) return false;
  const ZEditsOut own(owner);
  if (!own.Held()) return false;
  if (LineBuffers.CellCount() == 0 || LeaveToLoadSetup()) return true;
  int32_t idle = 0;
  if (!RoutingBusy.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) return false;
  const BusyRelease release{RoutingBusy};
  // An order that a block makes meanwhile is made again at once: only the last one counts.
  for (uint32_t order = routingOrder_.load(std::memory_order_acquire);
       order != routingReady_.load(std::memory_order_acquire);
       order = routingOrder_.load(std::memory_order_acquire)) {
    auto tables = std::make_unique<ZRoutingTables>();
    BuildRoutingTables(*tables, orderedSwitches_.get());
    if (routingOrder_.load(std::memory_order_acquire) != order) continue;
    preparedRouting_ = std::move(tables);
    routingReady_.store(order, std::memory_order_release);
  }
  return true;
}

bool ZAudioPluginModular::ServeRoutingRequest() {
  if (RoutingOrderOpen()) return !IsPreparingRouting() || PrepareRouting();
  return !RoutingPending.load(std::memory_order_relaxed) || TryUpdateRouting();
}

void ZAudioPluginModular::InstallPreparedRouting() noexcept {
  const uint64_t block = GetRoot()->GetHostBlockCount();
  const bool blockStart = block != blockSeen_;
  blockSeen_ = block;
  const uint32_t order = routingOrder_.load(std::memory_order_acquire);
  if (!blockStart || block <= orderBlock_ ||
      routingInstalled_.load(std::memory_order_relaxed) == order ||
      routingReady_.load(std::memory_order_acquire) != order)
    return;
  InstallRouting(*preparedRouting_);
  // Within the lines' storage; a figure beyond it keeps the old one until a rebuild under the
  // locks sizes them, as the stages' own retunes do.
  RetuneLatencyCompensation();
  routingInstalled_.store(order, std::memory_order_release);
  const bool sized = OwnLatency == GetLatency() &&
                     (!AGCOn || AGCProcessor.GetLatency() == GetTotalLatency());
  RoutingPending.store(!sized, std::memory_order_relaxed);
  if (!sized) routingRebuild_.Defer();
}

void ZAudioPluginModular::DropRoutingOrder() noexcept {
  const uint32_t order = routingOrder_.load(std::memory_order_acquire);
  routingReady_.store(order, std::memory_order_release);
  routingInstalled_.store(order, std::memory_order_release);
  preparedRouting_.reset();
}

bool ZAudioPluginModular::TryUpdateRouting() {
  if (InsideRackBlock()) return false;
  ZAudioPlugin& owner = MIDIOnly ? *GetRoot() : *this;
  const int32_t before = Latency.load(std::memory_order_relaxed);
  {
    const ZRootEditsOut root(owner, *GetRoot());
    if (!root.Held()) return false;
    const ZTryLockGuard processing(owner.GetProcessingLock(), true);
    if (!processing.Held()) return false;
    const ZTryLockGuard second(owner.GetAutomationLock(), true);
    if (!second.Held()) return false;
    try {
      UpdateRouting(false);
    } catch (const ZException&) {
      return false;
    }
  }
  if (Latency.load(std::memory_order_relaxed) != before) {
    ZPluginEvent payload{nullptr, nullptr, nullptr};
    LatencyChanged.ExecuteImmediately(&payload);
  }
  return true;
}

bool ZAudioPluginModular::RecomputeLatency() {
  if (!ZAudioPluginModuleHost::RecomputeLatency()) return false;
  bool current = true;
  {
    ZAudioPlugin& owner = MIDIOnly ? *GetRoot() : *this;
    const ZRootEditsOut root(owner, *GetRoot());
    if (!root.Held()) return false;
    const ZTryLockGuard processing(owner.GetProcessingLock(), false);
    if (!processing.Held()) return false;
    for (const std::unique_ptr<ZModuleSlot>& entry : RoutingEntries) {
      Processor& record = *entry->Processor;
      // A dormant entry runs uncompensated until the routing its switch ordered.
      if (entry->Dormant || record.ModuleLatency == record.Plugin->GetAnnouncedLatency())
        continue;
      // A stage with room takes the figure at its next block; any other needs a new routing,
      // which gives a module seen moving its latency that room from now on.
      if (entry->Stage != nullptr && entry->Stage->Fits()) continue;
      record.LatencyMoves.store(true, std::memory_order_relaxed);
      current = false;
    }
  }
  // A block's refresh builds nothing: the rebuild waits for a check off the audio thread.
  return current || (!RefreshesInBlock() && TryUpdateRouting());
}

void ZAudioPluginModular::BuildRoutingTables(ZRoutingTables& tables,
                                             const std::atomic<uint64_t>* enabled) {
  const int32_t lines = LineCount;
  const int32_t stages = StageCount;
  const int32_t stride = GetChannelStride();
  const int32_t channelSlots = std::min(stride, LineBuffers.CellCount() / std::max(lines, 1));
  // While the blocks go on (an order's tables), a module's figure is the one it announced: its
  // own latency query may bring its oversampler up to date under its block.
  const bool shared = enabled != nullptr;
  std::vector<std::unique_ptr<ZModuleSlot>>& entries = tables.RoutingEntries;
  std::vector<uint8_t>& inputToOutput = tables.LineInputToOutput;
  std::vector<uint8_t>& reached = tables.OutputBusReached;
  inputToOutput.assign(static_cast<size_t>(lines), 0);
  reached.assign(static_cast<size_t>(std::max(GetOutputBusCount(), 0)), 0);
  // Line masks before each stage (the last: mixed into the outputs), the lines each stage's
  // stolen inputs take away, and the lines each stage writes; the build's own, as it may run
  // beside a block.
  std::vector<uint64_t> lineNeeded(static_cast<size_t>(stages) + 1, 0);
  std::vector<uint64_t> stageSteal(static_cast<size_t>(stages) + 1, 0);
  std::vector<uint64_t> stageWritten(static_cast<size_t>(stages) + 1, 0);

  // Per cell (line-major): the record there takes part, by its switch as this routing reads
  // it; and a module switched off that would pass its line as its empty cell does. The build
  // writes no record beside a block: the routing in force takes the switches over (Install).
  std::vector<uint8_t>& active = tables.Active;
  active.assign(static_cast<size_t>(lines * stages), 0);
  std::vector<uint8_t> switchedOff(active.size(), 0);
  bool anyActive = false;
  for (int32_t line = 0; line < lines; ++line) {
    for (int32_t stage = 0; stage < stages; ++stage) {
      Processor* record = Grid[static_cast<size_t>(line)][static_cast<size_t>(stage)];
      if (record == nullptr) continue;
      // The masks and indices follow the line settings, which only edits change: an order's
      // build reads what the last routing under the locks applied, a switched-off module's too.
      if (!shared) record->ApplyLineRouting(line);
      const auto cell = static_cast<size_t>(line * stages + stage);
      active[cell] =
          shared ? (enabled[cell / 64].load(std::memory_order_relaxed) >> (cell % 64)) & 1
                 : record->Enabled.IsOn();
      anyActive = anyActive || active[cell] != 0;
      if (active[cell] == 0 && record->PassesOwnLine(line)) switchedOff[cell] = 1;
    }
  }
  if (!shared) CountLatencyAlignedLines();
  if (!anyActive) {
    inputToOutput.assign(static_cast<size_t>(lines), 1);
    if (!reached.empty()) reached[0] = 1;
    return;
  }
  const auto cell = [&](int32_t line, int32_t stage) -> Processor* {
    Processor* record = Grid[static_cast<size_t>(line)][static_cast<size_t>(stage)];
    return record != nullptr && active[static_cast<size_t>(line * stages + stage)] != 0
               ? record
               : nullptr;
  };

  // Backward pass: which modules feed the mixed lines, directly or through later modules.
  uint64_t enabledLines = 0;
  for (int32_t line = 0; line < lines; ++line)
    if (LineEnabled[line] != 0) enabledLines |= RoutingLineBit(line);
  lineNeeded[static_cast<size_t>(stages)] = enabledLines;
  const auto backward = [&] {
    for (int32_t k = stages - 1; k >= 0; --k) {
      const uint64_t needed = lineNeeded[static_cast<size_t>(k) + 1];
      uint64_t kept = 0;
      uint64_t inputs = 0;
      stageSteal[static_cast<size_t>(k)] = 0;
      stageWritten[static_cast<size_t>(k)] = 0;
      for (int32_t line = 0; line < lines; ++line) {
        Processor* record = cell(line, k);
        if (record == nullptr) {
          kept |= needed & RoutingLineBit(line);
          continue;
        }
        if ((record->MaskOut & needed) == 0) continue;
        inputs |= record->MaskIn;
        stageSteal[static_cast<size_t>(k)] |= record->MaskInSteal;
        stageWritten[static_cast<size_t>(k)] |= record->MaskOut;
      }
      lineNeeded[static_cast<size_t>(k)] = kept | inputs;
    }
  };
  backward();
  if (GetInputBusCount() == 0) {
    // Nothing enters the rack: a module can only run on lines some earlier module produced.
    uint64_t produced = 0;
    for (int32_t k = 0; k < stages; ++k) {
      const uint64_t before = produced;
      for (int32_t line = 0; line < lines; ++line) {
        Processor* record = cell(line, k);
        if (record == nullptr) continue;
        const bool expectsInputs = record->TypeEntry->InputCount != 0;
        if ((record->MaskIn & ~before) != 0 || (record->MaskIn == 0 && expectsInputs)) {
          active[static_cast<size_t>(line * stages + k)] = 0;
          produced &= ~record->MaskOut;
        } else {
          produced |= record->MaskOut;
        }
      }
      lineNeeded[static_cast<size_t>(k) + 1] &= produced;
    }
    backward();
  }

  // What may read a line after a stage: a module of a later stage, or the mix (a line some
  // module wrote, or line 0 passing the input to a single output bus). Only those lines need
  // room in a stage delay.
  const std::vector<uint64_t> readFrom = ReadsFromEachStage(cell);
  const int32_t outputBuses = std::max(GetOutputBusCount(), 1);
  const bool singleBus = outputBuses == 1;
  const uint64_t mixedUnwritten = singleBus ? RoutingLineBit(0) : 0;

  // Forward pass.
  std::vector<RoutingLineState> states = InitialLineStates(lines, GetInputBusCount());
  std::vector<int32_t> writer(static_cast<size_t>(lines));
  std::vector<uint8_t> readInStage(static_cast<size_t>(lines));
  // The stage's entries that count in its delay, and all its entries.
  std::vector<ZModuleSlot*> members;
  std::vector<ZModuleSlot*> stageSlots;
  int32_t total = 0;
  bool anyDelay = false;
  int32_t compensationRoom = 0;
  const auto halfPointers = [&](int32_t line, int32_t half) {
    std::vector<float*> pointers(static_cast<size_t>(channelSlots));
    for (int32_t c = 0; c < channelSlots; ++c)
      pointers[static_cast<size_t>(c)] =
          LineBuffers.Cell(line * stride + c).Halves[half].Data();
    return pointers;
  };
  // Points pointers (from first) at what source carries into the stage: its current half, or
  // the container input it still carries, named in map (true then); nothing when it carries
  // neither.
  const auto bindCarried = [&](int32_t source, std::vector<float*>& pointers,
                               std::vector<int32_t>& map, size_t first) {
    const RoutingLineState& state = states[static_cast<size_t>(source)];
    if (state.IsBuffer) {
      const std::vector<float*> half = halfPointers(source, state.Half);
      std::copy(half.begin(), half.end(), pointers.begin() + static_cast<ptrdiff_t>(first));
      return false;
    }
    if (state.Bus < 0) return false;
    for (int32_t c = 0; c < stride; ++c)
      map[first + static_cast<size_t>(c)] = state.Bus * stride + c;
    return true;
  };
  for (int32_t k = 0; k < stages; ++k) {
    std::vector<RoutingLineState> next = states;
    std::fill(writer.begin(), writer.end(), -1);
    std::fill(readInStage.begin(), readInStage.end(), 0);
    members.clear();
    stageSlots.clear();
    const uint64_t neededBefore = lineNeeded[static_cast<size_t>(k)];
    const uint64_t neededAfter = lineNeeded[static_cast<size_t>(k) + 1];
    uint64_t written = 0;
    int32_t stageMaximum = 0;
    // The largest figure a member may move to in a block: the rings keep room for it.
    int32_t stageCeiling = 0;
    bool stageMoves = false;
    for (int32_t line = 0; line < lines; ++line) {
      Processor* record = cell(line, k);
      const uint64_t own = RoutingLineBit(line);
      // A switched-off module that passes its own line keeps a slot that stands for its empty
      // cell, so that switching it on runs it at once. It changes nothing of the routing: no
      // latency, no stage member, and only a line that is mixed whether written or not.
      const bool dormant =
          record == nullptr && switchedOff[static_cast<size_t>(line * stages + k)] != 0 &&
          (neededBefore & neededAfter & own) != 0 &&
          (states[static_cast<size_t>(line)].Written ||
           (singleBus && line == 0 &&
            (states[0].IsBuffer || states[0].Bus >= 0)));
      if (dormant) {
        record = Grid[static_cast<size_t>(line)][static_cast<size_t>(k)];
      } else {
        if (record == nullptr || (record->MaskOut & neededAfter) == 0) continue;
        if ((record->MaskIn & neededBefore) == 0 && record->TypeEntry->InputCount != 0) continue;
      }
      const uint64_t maskOut = dormant ? own : record->MaskOut;
      const uint64_t writtenBefore = written;
      written |= maskOut;
      auto slot = std::make_unique<ZModuleSlot>();
      slot->Container = this;
      slot->Processor = record;
      slot->Dormant = dormant;
      if (dormant) {
        slot->ModuleLatency = 0;
      } else if (shared) {
        slot->ModuleLatency = record->Plugin->GetAnnouncedLatency();
      } else {
        // A module set up on another thread holds its processing lock: the figure it announced
        // last stands in, and its set-up's own announcement brings the routing up to date.
        const ZTryLockGuard module(record->Plugin->GetProcessingLock(), false);
        slot->ModuleLatency = module.Held() ? record->Plugin->ComputeLatency()
                                            : record->Plugin->GetAnnouncedLatency();
        if (module.Held()) record->LatencyCeiling = record->Plugin->GetLatencyCeiling();
      }
      if (!dormant) {
        stageMaximum = std::max(stageMaximum, slot->ModuleLatency);
        // A module that names its ceiling gets room for it before it first moves; one that
        // does not, the standard room once it has announced a change.
        const int32_t ceiling = record->LatencyCeiling;
        const bool moves = ceiling >= 0 ? ceiling > slot->ModuleLatency
                                        : record->LatencyMoves.load(std::memory_order_relaxed);
        if (moves) stageCeiling = std::max(stageCeiling, ceiling >= 0 ? ceiling : LatencyRoom());
        stageMoves = stageMoves || moves;
      }

      const int32_t inputCount = std::clamp(record->InputCount, 0, record->InputIndex.Count());
      SizeRoutingTables(slot->Inputs, slot->InputMap, slot->InputLines, slot->InputHalves,
                        inputCount, stride);
      for (int32_t j = 0; j < inputCount; ++j) {
        const int32_t source = record->InputLine(j, line);
        const RoutingLineState& state = states[static_cast<size_t>(source)];
        if (state.IsBuffer) {
          readInStage[static_cast<size_t>(source)] = 1;
          slot->InputLines[static_cast<size_t>(j)] = source * stride;
          slot->InputHalves[static_cast<size_t>(j)] = state.Half;
        }
        if (bindCarried(source, slot->Inputs, slot->InputMap, static_cast<size_t>(j * stride)))
          slot->InputsMapped = true;
      }

      const int32_t outputCount =
          dormant ? 1 : std::clamp(record->OutputCount, 0, record->OutputIndex.Count());
      SizeRoutingTables(slot->Outputs, slot->OutputMap, slot->OutputLines, slot->OutputHalves,
                        outputCount, stride);
      slot->Carried.assign(static_cast<size_t>(outputCount * stride), nullptr);
      slot->CarriedMap.assign(static_cast<size_t>(outputCount * stride), -1);
      for (int32_t o = 0; o < outputCount; ++o) {
        const int32_t target =
            dormant || record->OutputIndex[o] < 0 ? line : record->OutputIndex[o];
        RoutingLineState& state = next[static_cast<size_t>(target)];
        if (!dormant) writer[static_cast<size_t>(target)] = static_cast<int32_t>(members.size());
        state.Writer = slot.get();
        state.WriterOutput = o;
        state.BufferRead = false;
        const int32_t half = 1 - states[static_cast<size_t>(target)].Half;
        const std::vector<float*> pointers = halfPointers(target, half);
        const auto first = static_cast<ptrdiff_t>(o * stride);
        std::copy(pointers.begin(), pointers.end(), slot->Outputs.begin() + first);
        slot->OutputLines[static_cast<size_t>(o)] = target * stride;
        slot->OutputHalves[static_cast<size_t>(o)] = half;
        // What the line holds where the entry runs: what an earlier entry of the stage wrote,
        // else what it carried into the stage.
        if ((writtenBefore & RoutingLineBit(target)) != 0)
          std::copy(pointers.begin(), pointers.end(), slot->Carried.begin() + first);
        else if (bindCarried(target, slot->Carried, slot->CarriedMap, static_cast<size_t>(first)))
          slot->CarriedMapped = true;
      }
      for (int32_t target = 0; target < lines; ++target) {
        if ((maskOut & RoutingLineBit(target)) == 0) continue;
        next[static_cast<size_t>(target)].Written = true;
        next[static_cast<size_t>(target)].IsBuffer = true;
        next[static_cast<size_t>(target)].Bus = -1;
      }
      if (!dormant) members.push_back(slot.get());
      stageSlots.push_back(slot.get());
      entries.push_back(std::move(slot));
    }
    for (int32_t line = 0; line < lines; ++line) {
      RoutingLineState& state = next[static_cast<size_t>(line)];
      if ((written & RoutingLineBit(line)) != 0)
        state.Half ^= 1;
      else if (readInStage[static_cast<size_t>(line)] != 0)
        state.BufferRead = true;
    }
    const uint64_t carried = (neededBefore & ~stageSteal[static_cast<size_t>(k)]) | written;
    // A stage whose modules move their latency gets a delay even at 0, with room for the
    // figures the modules may take, so that the audio thread can retune it.
    if ((stageMaximum > 0 || stageMoves) && !members.empty()) {
      auto delay = std::make_unique<ZStageDelay>();
      for (ZModuleSlot* member : members) {
        member->Stage = delay.get();
        member->StageMember = delay->AddMember(member->Processor->Plugin.get(),
                                               member->ModuleLatency);
        member->LatencyRoom = stageMoves;
      }
      const int32_t room = stageMoves ? std::max(stageCeiling, stageMaximum) : 0;
      uint64_t mixable = mixedUnwritten;
      for (int32_t line = 0; line < lines; ++line)
        if (next[static_cast<size_t>(line)].Written) mixable |= RoutingLineBit(line);
      const uint64_t readAfter =
          (neededAfter | carried) & (readFrom[static_cast<size_t>(k) + 1] | mixable);
      for (int32_t line = 0; line < lines; ++line) {
        RoutingLineState& state = next[static_cast<size_t>(line)];
        const bool read = (readAfter & RoutingLineBit(line)) != 0;
        delay->SetLine(line, writer[static_cast<size_t>(line)], halfPointers(line, state.Half),
                       state.IsBuffer ? -1 : state.Bus, read ? room : 0, !read);
        // From here on the line is a buffer; one that had no input stays silent.
        state.IsBuffer = true;
        state.Bus = -1;
      }
      delay->ClaimFrom(&GetRoot()->RoutingLinesClaimed);
      // On the stage's last entry, a dormant one too: the delay follows every write.
      stageSlots.back()->StageDelay = std::move(delay);
      if (stageMoves) compensationRoom += room - stageMaximum;
      total += stageMaximum;
      anyDelay = true;
    }
    stageWritten[static_cast<size_t>(k)] = written;
    lineNeeded[static_cast<size_t>(k) + 1] = carried;
    states = std::move(next);
  }

  // The output mix: a line whose last writer can write straight into the output gets the
  // direct route (one line per output bus); every other mixed line is summed after the block.
  std::vector<uint8_t> directTaken(static_cast<size_t>(outputBuses), 0);
  const auto reach = [&reached](int32_t bus) {
    if (bus < static_cast<int32_t>(reached.size()))
      reached[static_cast<size_t>(bus)] = 1;
  };
  for (uint64_t mixed = lineNeeded[static_cast<size_t>(stages)]; mixed != 0;
       mixed &= mixed - 1) {
    const int32_t line = std::countr_zero(mixed);
    const RoutingLineState& state = states[static_cast<size_t>(line)];
    if (!state.Written && !(singleBus && line == 0)) continue;
    // Why modulo: a line at or above the bus count would name slots past the outputs.
    const int32_t bus = line % outputBuses;
    if (anyDelay || directTaken[static_cast<size_t>(bus)] != 0 || state.BufferRead) {
      tables.OutputSums.push_back(ZOutputSum{line, state.Half, line});
      reach(bus);
    } else if (!state.Written) {
      if (GetInputBusCount() > 0) {
        inputToOutput[0] = 1;
        reach(0);
      }
      directTaken[0] = 1;
    } else {
      ZModuleSlot& writer = *state.Writer;
      for (int32_t c = 0; c < stride; ++c)
        writer.OutputMap[static_cast<size_t>(state.WriterOutput * stride + c)] = bus * stride + c;
      writer.OutputsMapped = true;
      reach(bus);
      directTaken[static_cast<size_t>(bus)] = 1;
    }
  }
  tables.Latency = total;
  tables.LatencyActive = anyDelay;
  tables.CompensationRoom = compensationRoom;
}
