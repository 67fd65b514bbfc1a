#pragma once
// ZArp: the plug-in's arpeggiator. The notes held on the plug-in's MIDI input become a rhythmic
// sequence drawn in step matrices (ZArpBank): for every step, which notes sound (transpositions
// of the lowest held note, single held notes, or generators such as up, down, random and chord),
// in which octaves, how loud, how long and how likely. The step clock follows the host's tempo
// and position, or its own tempo.
//
// Threads: ProcessNote and Process run on the audio thread (inside the plug-in's processing
// lock); the parameters change on any thread; Store and Reset run on the main thread under the
// plug-in's store and processing locks.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "modulation/ZArpBank.h"
#include "modulation/ZArpTempoParameter.h"
#include "plugin/audioplugin/ZPluginModulationParts.h"
#include "plugin/midi/ZMIDINoteEvent.h"
#include "plugin/midi/ZMIDIProcessor.h"
#include "plugin/midi/ZPluginMIDIMapping.h"
#include "plugin/parameters/ZCountParameter.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZAudioPlugin;

// Posted after a block in which at least one step was played.
struct ZArpStepEvent {
  ZEventQueue* queue;
  const void* arpeggiator;
};

class ZArp : public ZEventLinks, public ZPluginModulationPart, public ZMIDIArpeggiatorLink {
 public:
  static constexpr int32_t kBankCount = 64;
  static constexpr int32_t kRateCount = 10;
  static const char* const kRateNames[kRateCount];
  static constexpr uint64_t kRandomSeed = 235342;
  // Generators that keep a position: Up, Up interleaved, Down, Down interleaved, Up/down, Up/down
  // with repeated ends (note matrix rows 18 to 23).
  static constexpr int32_t kGeneratorCount = 6;
  // Note-offs waiting for later blocks; a full queue sends the newest one at once instead of
  // growing on the audio thread.
  static constexpr int32_t kQueueCapacity = 2048;
  static constexpr int32_t kMaxStepsPerBlock = 1000;

  explicit ZArp(ZAudioPlugin& owner);
  ~ZArp() override;

  // The creator the plug-in core calls when its configuration asks for an arpeggiator.
  static std::unique_ptr<ZPluginModulationPart> Create(ZAudioPlugin& owner, int32_t index);
  static void Install() noexcept;

  // --- The plug-in core's questions ---
  void Setup() override {}
  void AddHostParameters(int32_t version) override { RegisterHostParameters(version); }
  bool RefreshHostParameters() override { return false; }
  void ClearLinks() override {}
  void ResolveTargets() override {}
  bool Drives(const ZParameterBase*) const override { return false; }
  // The run state back to its start; note-offs still queued are sent at the start of the next
  // block rather than dropped.
  void Reset() override;
  void Process(int32_t count) override { Process(static_cast<int64_t>(count)); }
  void Store(const ZStoreContext& context) override { Store(context, true); }

  // --- The plug-in's note routing ---
  bool IsArpeggiatorOn() const override { return Enabled.IsOn(); }
  int32_t GetArpeggiatorChannel() const override { return Channel.GetValue().Get(); }
  ZMIDIProcessorBase& GetArpeggiatorProcessor() override { return midiPart_; }

  // A played note into the held-note table (the MIDI part's note input).
  void ProcessNote(const ZMIDINoteEvent& event);
  // Runs count samples at the processing rate.
  void Process(int64_t count);

  // --- Parameters and storage (ZArpStore.cpp) ---
  void SetupParameters();
  void RegisterHostParameters(int32_t version);
  // The settings and banks into or from the context's element; storeEnabled includes "Enabled".
  void Store(const ZStoreContext& context, bool storeEnabled);

  // The bank b (1..64), allocated with its defaults when missing.
  ZArpBank& UseBank(int32_t bank);
  // The bank b (1..64) when it exists (selected or loaded since the last load), else null.
  ZArpBank* FindBank(int32_t bank) noexcept {
    const auto b = static_cast<size_t>(bank - 1);
    return exists_[b] ? &banks_[b] : nullptr;
  }
  // One draw of the arpeggiator's own generator: the 32 bits above bit 16 of the next state.
  uint32_t DrawRandom() noexcept;
  uint64_t GetRandomState() const noexcept { return random_; }
  int32_t GetHeldCount(int32_t note) const noexcept { return held_[static_cast<size_t>(note)]; }
  int32_t GetStepIndex() const noexcept { return stepIndex_; }
  double GetClockPosition() const noexcept { return clock_; }
  int32_t GetQueuedNoteOffs() const noexcept { return static_cast<int32_t>(queue_.size()); }

  ZOnOffParameter Enabled;
  ZIntParameter Steps;
  ZSwitchParameter Rate;
  ZIntParameter Octaves;
  ZPercentParameter NoteLength;
  ZPercentParameter Shuffle;
  ZIntParameter SequenceLength;
  ZIntParameter Bank;
  ZCountParameter Channel;
  ZArpTempoParameter Tempo;
  ZOnOffParameter Hold;
  // Stored and loaded; nothing reads it.
  bool Monophonic = false;
  // Generated notes take velocity 1 instead of the held note's.
  bool IgnoreVelocity = true;
  bool NoteLength8 = false;
  // A new note restarts the sequence at step 0; without it the step follows the host's position.
  bool AutoReset = true;
  ZEvent<ZArpStepEvent> StepEvent;

 private:
  // The arpeggiator's MIDI processor: its note input feeds the held-note table.
  class MIDIPart : public ZMIDIProcessor {
   public:
    explicit MIDIPart(ZArp& arp) : arp_(arp) {}
    void ProcessNote(ZMIDINoteEvent* event) override { arp_.ProcessNote(*event); }

   private:
    ZArp& arp_;
  };

  // What one block's steps share.
  struct BlockContext;
  // Where the step being played got to, so that a step cut short by an exception is taken up
  // again without sending its notes twice.
  struct StepProgress {
    bool active = false;
    uint64_t random = 0;
    std::array<int32_t, kGeneratorCount> counters{};
    int32_t sent = 0;
  };

  void OnEnabledChanged(ZParameterEvent* event);
  void ResetRunState();
  void RunBlock(int64_t n);
  // Sorts the queue by offset and channel and sends what falls into this block.
  void DeliverQueuedNoteOffs(int64_t n);
  // Sends every queued note-off at the start of the block (the arpeggiator is off).
  void FlushQueuedNoteOffs();
  void PlayStep(BlockContext& block, int32_t offset, double t, double tNext);
  // Emits note m: the note-on now, its note-off now or queued.
  void Emit(const BlockContext& block, const ZMIDINoteEvent& on, double offTime, int32_t offDelay);
  // One event to the owner's attached processors, its note core and its MIDI output.
  void Deliver(ZMIDINoteEvent event);
  // The held-note positions a note matrix row plays: transposition x and positions y0..y1.
  void Generate(int32_t row, int32_t k, int32_t octaves, int32_t sequence, int32_t& x, int32_t& y0,
                int32_t& y1);

  ZAudioPlugin& owner_;
  MIDIPart midiPart_;
  bool lastEnabled_ = false;
  double clock_ = -10.0;
  double nextStep_ = -10.0;
  int32_t stepIndex_ = 0;
  std::array<int32_t, kGeneratorCount> counters_{};
  bool notesChanged_ = false;
  std::vector<ZMIDINoteEvent> queue_;
  // Every bank's storage is made with the arpeggiator, so that selecting a new bank on the audio
  // thread allocates nothing; exists_ says which banks the user has.
  std::vector<ZArpBank> banks_;
  std::array<bool, kBankCount> exists_{};
  std::array<int32_t, 128> held_{};
  std::array<double, 128> velocities_{};
  uint64_t random_ = kRandomSeed;
  StepProgress progress_;
};
