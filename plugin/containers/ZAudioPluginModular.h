#pragma once
// ZAudioPluginModular: the container that runs other plug-ins as modules on a grid of lines
// (rows, the container's internal signal lines) and stages (columns). Each grid cell holds at
// most one module record; the records themselves are owned by Modules. Routing walks the grid
// stage by stage and builds what processing follows.
//
// Threads: modules are created, removed and routed on the loading or editing thread while that
// thread holds the root plug-in's locks (parameter list, processing, second, in that order);
// the audio thread only tries the processing lock and outputs silence while they are held.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/ZMillisecondClock.h"
#include "core/ZSharedRandom.h"

#include "core/ZArray.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/containers/ZAudioFeed.h"
#include "plugin/containers/ZAudioPluginModuleHost.h"
#include "plugin/containers/ZLineBuffers.h"

struct ZModuleSlot;
struct ZOutputSum;
struct ZProcessCall;
struct ZRoutingTables;

class ZAudioPluginModular : public ZAudioPluginModuleHost {
 public:
  class Processor;

  struct GridPosition {
    int32_t Line;
    int32_t Stage;
  };

  // At most one mask bit a line.
  static constexpr int32_t kMaxLineCount = 64;

  // An empty registry, 6 lines by 16 stages.
  explicit ZAudioPluginModular(const ZPluginCreationContext& context);
  // The product's container: as above, then the product's module types are registered.
  ZAudioPluginModular(const ZPluginCreationContext& context, bool sideChain);
  ~ZAudioPluginModular() override;

  // The core's parameters, then LineEnabled and Grid sized to LineCount and StageCount.
  void CreateParameters() override;
  // The core's part, then every module goes.
  void Uninitialize() override;
  // Forgets the grid and destroys every module record; Latency and RoutingSerial stay.
  void RemoveAllModules();
  // Creates a module of the type in the cell (replacing the module there) under the root's
  // locks, with the root's automation muted meanwhile; the position lies inside the grid. The
  // routing is not rebuilt: the caller does that once after all modules exist.
  Processor& CreateModule(GridPosition position, const ZModuleTypeEntry& type);
  // The first module whose id equals id (case ignored); throws ZException "Module with id {0}
  // has not been found." otherwise.
  Processor& FindModule(const ZString& id) const;
  // Rebuilds the routing under the root's processing and second locks, then announces a
  // latency change (outside the locks) when the latency moved.
  void RebuildRoutingLocked();
  // Rebuilds the processing order, the channel tables, the stage delays, the output mix and
  // the latency from the grid. Nothing before the first set-up, and nothing while another
  // rebuild runs (a nested call is dropped). With setUpModules the container's Setup runs
  // first. Takes the processing and second locks (of the root for a MIDI-only container),
  // waiting: never from the audio thread.
  void UpdateRouting(bool setUpModules);
  // UpdateRouting(false) only when both locks are free at once and the calling thread is not
  // inside a block of a rack; false (nothing changed) otherwise. A latency change is announced
  // after the locks are released.
  bool TryUpdateRouting();
  // The modules' figures first; then, when a routed module's latency is no longer the one its
  // routing holds, a rebuild (TryUpdateRouting). [never the audio thread]
  bool RecomputeLatency() override;

  // The rack ("Output" + n line switches, "Plugins" with one "Plugin" per occupied cell in
  // stage-major order), then the core's settings. A load starts from an empty rack, reads the
  // older layouts too ("band0", a single-effect document), never changes the document, and
  // reports every problem to the load report; a failure leaves the rack empty.
  void Store(ZStoreContext& context) override;
  // One line's "Enabled" in an "Output" element: written only when off; missing loads on.
  static void StoreLineEnabled(uint8_t& enabled, const ZStoreContext& context);

  // [audio thread] Runs the routing entries in order and mixes the lines into the outputs.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // --- Processing contexts [audio thread] ---
  // The modules in processing order (the routing entries).
  int32_t GetModuleCount() const override;
  ZModuleRecord* GetModule(int32_t index) const override;
  // The note filter of module index: MIDI channel, note range, sustain state, velocity range,
  // and not bypassed.
  bool AcceptsNote(int32_t index, const ZMIDINoteEvent& note) const override;
  int32_t BuildProcessContext(void* buffer) override;
  // The block on a context built by BuildProcessContext (a the token, b the context; with
  // privateBuffers the lines run in the context's own buffers): 0 when done, 3 when the
  // context is stale or a module refused.
  int32_t ProcessModuleDirect(void* a, void* b, float** inputs, float** outputs, int32_t count,
                              bool privateBuffers) override;

  // [GUI thread] A rebuild that had to be put off runs here; exceptions end quietly.
  void ProcessUpdate() override;
  // [any thread] A block ordered a routing (a module switch) that is not made yet.
  bool IsPreparingRouting() const noexcept {
    return routingReady_.load(std::memory_order_acquire) !=
           routingOrder_.load(std::memory_order_acquire);
  }

  // [set-up, locks held] Each module's buses from its place in the grid, the core's set-up, then
  // each module's, the line buffers and the routing.
  void Setup_Locked() override;
  int32_t GetLatency() const override { return Latency.load(std::memory_order_relaxed); }
  // The channels of the lines that may lag behind member in its stage, as the last set-up or
  // routing counted them from the grid (CountLatencyAlignedLines); every line's before that.
  int32_t LatencyAlignedLines(const ZAudioPlugin& member) const override;

  int32_t StageCount = 16;
  // LineCount rows of StageCount cells; a cell points at a record of Modules or is null.
  std::vector<std::vector<Processor*>> Grid;
  // The per-line switches, 1 = on.
  ZArray<uint8_t, 6> LineEnabled;
  // The container's latency in samples, computed by routing; the core's latency check reads it
  // on the audio thread outside the processing lock.
  std::atomic<int32_t> Latency{0};
  ZLineBuffers LineBuffers;
  // The names of the container's input buses, as the routing offers them to the lines.
  std::vector<ZString> InputNames;

  // --- Routing results (rebuilt by UpdateRouting) ---
  std::vector<std::unique_ptr<ZModuleSlot>> RoutingEntries;
  std::vector<ZOutputSum> OutputSums;
  // Per line; line 0's entry copies input bus 0 into output bus 0 before the modules run.
  std::vector<uint8_t> LineInputToOutput;
  // Per output bus: some direct route or sum reaches it; the others are cleared every block.
  std::vector<uint8_t> OutputBusReached;
  // Some stage has a delay (Latency > 0, or room for it): the outputs are cleared before the
  // lines are summed into them.
  bool LatencyActive = false;
  // A stage delay was retuned in this block: Latency follows after the last entry.
  bool StageRetuned = false;
  // 1 while a rebuild runs; kRoutingClosed once the modules are going for good.
  static constexpr int32_t kRoutingClosed = 2;
  std::atomic<int32_t> RoutingBusy{0};
  // A rebuild is asked for and not made yet. One a block ordered comes in force at a block start
  // (below); any other is made by the timer thread, the next GUI update or set-up. Until then
  // the rack plays the routing it has.
  std::atomic<bool> RoutingPending{false};
  // --- Triggers ---
  // Per note number: the velocity and the time (ms) of the last note-on a module's trigger sink
  // saw; shared by all modules.
  std::array<float, 128> NoteOnVelocity{};
  std::array<int64_t, 128> NoteOnTime{};
  // The clock of those times, and the source of the probability gate's draws (each call one
  // step of the 48-bit generator, returning its new state).
  ZMillisecondClock TriggerClock = ZSystemMillisecondClock();
  std::function<uint64_t()> TriggerRandom = &ZSharedRandom::Draw;

  // The 16 feed slots of the rack tree (the topmost rack's), null before the first set-up.
  ZAudioFeeds* AudioFeeds = nullptr;

 private:
  friend class Processor;

  void OnModuleEnabledChanged(ZParameterEvent* event);
  // Waits out a rebuild under way; no rebuild runs afterwards. [teardown]
  void CloseRouting();
  // [any thread] A rebuild of the routing: at once, or from the audio thread at the timer's
  // next tick (a module switch; a stage whose delays have no room for its modules' figures).
  void RequestRouting();
  // [audio thread] Retunes the stage delay of entry to its members' figures in force; a stage
  // without room for them is routed again off the audio thread.
  void RetuneStage(ZModuleSlot& entry);
  // Samples a stage of modules whose latency moves can compensate without a new routing.
  int32_t LatencyRoom() const;
  // The routing body into tables; the caller holds the busy flag and the locks exclusive, or,
  // with enabled, the switches as a block ordered them (one bit per cell, line-major) in place
  // of the switches' values now, keeps edits out beside the blocks: then it writes nothing a
  // block reads, and the records' masks are those the last routing under the locks applied.
  void BuildRoutingTables(ZRoutingTables& tables, const std::atomic<uint64_t>* enabled);
  // Brings the tables in force and leaves the old ones in tables; the records take their
  // routed figures. [with the locks exclusive, or on the audio thread inside the rack's block]
  void InstallRouting(ZRoutingTables& tables) noexcept;
  // --- A routing a block orders ---
  // A switch is heard in the block that brings it: an entry whose module is now off passes
  // its lines, and a module switched off that passes its own line keeps a dormant entry that
  // runs it as soon as it is on (ZModuleSlot::Dormant). The routing that follows the switch
  // (latency, the other modules' places) is not made on the audio thread (the tables
  // allocate), nor by a rebuild under the locks whenever a thread gets to it, which would make
  // when it comes in force depend on the clock. The block orders the routing with the switches
  // as they stand (OrderRouting); off the audio thread it is made with the edits kept out but
  // not the blocks, which go on meanwhile (PrepareRouting: the timer thread in real time, the
  // render's own thread before the next block offline); the first block after the ordering one
  // brings it in force at its start (InstallPreparedRouting). A real-time routing not ready by
  // then comes in force at the start of the first block after it is ready.
  // [audio thread]
  void OrderRouting() noexcept;
  // [not the audio thread] False when the locks were busy: the order stays for a later try.
  bool PrepareRouting();
  // [audio thread, the rack's block]
  void InstallPreparedRouting() noexcept;
  // Forgets an order and what was made for it. [locks held exclusive]
  void DropRoutingOrder() noexcept;
  // An order not yet in force (made ready or not).
  bool RoutingOrderOpen() const noexcept {
    return routingInstalled_.load(std::memory_order_acquire) !=
           routingOrder_.load(std::memory_order_acquire);
  }
  // The deferred rebuild: an open order is made ready (and nothing else done until it is in
  // force); without one, a pending rebuild runs where the locks are free.
  bool ServeRoutingRequest();
  // Gives every module in the grid the bus counts its cell routes to it. [set-up]
  void ApplyModuleBuses();
  // [with the locks, after the modules' line routing] Counts for every module in the grid the
  // lines its latency would delay, from the places and line routing of them all: what a later
  // stage or the mix may read after its stage.
  void CountLatencyAlignedLines();
  // [with the locks] A module added may read or write lines the counts left out: until the
  // next count, every module's latency counts every line.
  void ForgetLatencyAlignedLines();
  // Per stage k (and one past the last): the lines the modules of stage k and after take as
  // input, of the records cell(line, stage) gives (null for none).
  template <class Cell>
  std::vector<uint64_t> ReadsFromEachStage(const Cell& cell) const {
    std::vector<uint64_t> readFrom(static_cast<size_t>(StageCount) + 1, 0);
    for (int32_t k = StageCount - 1; k >= 0; --k) {
      uint64_t reads = readFrom[static_cast<size_t>(k) + 1];
      for (int32_t line = 0; line < LineCount; ++line)
        if (const auto* record = cell(line, k)) reads |= record->MaskIn;
      readFrom[static_cast<size_t>(k)] = reads;
    }
    return readFrom;
  }
  // The rack whose feed slots this rack's modules write: the topmost modular container above.
  ZAudioPluginModular& FeedOwner();
  // [audio thread] The filled feed slots into the tree's analysis taps; the feed owner only.
  void HandFeedsToTaps() noexcept;
  void LoadRack(ZXMLItem& source);
  // A document without a rack: the settings of one effect, imported as one module.
  void ImportSingleEffect(ZXMLItem& source);
  // One output bus b of outputs, count samples, channels channels, cleared.
  void ClearOutputBus(float** outputs, int32_t bus, int32_t count) const;

  std::unique_ptr<ZAudioFeeds> ownFeeds_;
  // The switches of the grid's cells as the last order saw them, one bit a cell.
  std::unique_ptr<std::atomic<uint64_t>[]> orderedSwitches_;
  int32_t orderedSwitchWords_ = 0;
  // Orders counted by the audio thread; the number of the order made ready (the worker), and of
  // the one in force (the audio thread); each may wait for the other, never for a lock.
  std::atomic<uint32_t> routingOrder_{0};
  std::atomic<uint32_t> routingReady_{0};
  std::atomic<uint32_t> routingInstalled_{0};
  // The tables made for routingReady_, then, once in force, the ones they replaced until the
  // next order. Written by the worker only while no made order waits, by the audio thread only
  // while one does.
  std::unique_ptr<ZRoutingTables> preparedRouting_;
  // [audio thread] The host block of the last order, and the last block the rack saw start.
  uint64_t orderBlock_ = 0;
  uint64_t blockSeen_ = 0;
  // A switch seen on the audio thread is routed off it: building the tables allocates. The
  // timer ticks a millisecond after the order, so that a real-time routing is ready for the
  // next block; nothing ordered, it never ticks.
  ZDeferredRedesign routingRebuild_{*this, [this](uint32_t) { return ServeRoutingRequest(); },
                                    1};
  // One block of floats for the second channel of a stereo module that writes a mono output.
  std::vector<float> monoScratch_;
  // Destroys record (found by pointer in Modules); the caller has cleared its cell.
  void DestroyRecord(const Processor* record);
};
