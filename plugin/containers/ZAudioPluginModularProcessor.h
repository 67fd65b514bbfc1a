#pragma once
// ZAudioPluginModular::Processor: the modular container's module record. Besides the base
// record it holds the module's place in the routing: which lines its inputs read (and whether
// they take the line's signal away), which lines its outputs write, the feed slot its output
// goes to, and the MIDI note filter. Routing under the locks writes the masks, and the routing
// in force sets Active (a routing a block ordered on the audio thread, where it comes in force);
// processing only reads them under the processing lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "io/ZXMLItem.h"
#include "plugin/containers/ZAudioPluginModular.h"
#include "plugin/containers/ZBankParameter.h"
#include "plugin/containers/ZModuleRecord.h"
#include "plugin/containers/ZTriggerSink.h"

class ZAudioPluginModular::Processor : public ZModuleRecord, public ZTriggerSink {
 public:
  // The base record, then the routing defaults from the type; the container rebuilds its routing
  // whenever Enabled changes.
  Processor(ZAudioPluginModular& container, const ZModuleTypeEntry& type, const ZString& id);
  ~Processor() override;

  // The meters, then Enabled and Bank.
  void RegisterHostParameters(ZAudioPluginWithFX& plugin, const ZString& prefix) override;
  // Enabled and not MIDI-only.
  bool IsActive() const override;
  // The base's refresh, then the container's editor is rebuilt.
  void OnModuleChanged(ZPluginEvent* event) override;

  // Recomputes the line masks and indices for the module's own line: the inputs from MaskIn
  // (a type with a variable input count) or from InputIndex (negative = the own line), the
  // outputs on consecutive lines from the own line, wrapping at LineCount; the module plug-in's
  // bus counts follow.
  void ApplyLineRouting(int32_t line);
  // The line input k reads when the module sits on line: InputIndex[k], the own line when
  // negative, and for a two-input type's second input at -1 the first input's line.
  int32_t InputLine(int32_t k, int32_t line) const;
  // One input and one output, both the own line: switched off, the module is what its empty
  // cell is, a line that passes.
  bool PassesOwnLine(int32_t line) const {
    return TypeEntry->InputCount == 1 && InputCount == 1 && OutputCount == 1 &&
           InputLine(0, line) == line;
  }
  // The module plug-in takes the container's MIDI by the record's switch, channel and notes.
  void ApplyMIDIFilter();

  // [audio thread] One block of the module through its routing entry: the mapped channel
  // pointers refreshed, meters, the module's own block, mute, the audio feed and the stage
  // delay; with the switch off only the lines' passing and the stage delay. Never throws.
  void Process(ZModuleSlot& entry, const ZProcessCall& call);
  // [audio thread] The context form, on copies of the entry's tables: the module runs on its
  // sub-context when that takes part; otherwise its inputs pass (or silence when muted). Line
  // buffers come from buffers (the context's own with useContextBuffers). 0 when done, 1 when
  // skipped (bypassed with DWB), 3 when the module refused the context.
  int32_t ProcessInContext(const ZModuleSlot& entry, void* token, ZContextHeader& context,
                           const ZProcessCall& call, ZLineBuffers& buffers,
                           bool useContextBuffers);

  // What Process reads in every block stands together, first.
  ZAudioPluginModular* Container;
  // The routed input count that processing reads.
  int32_t TypeInputCount;
  // The routed output count, sign kept from the type until the first routing.
  int32_t TypeOutputCount;
  // The audio feed slot (0 to 15) that receives the output, -1 for none, and its gain.
  int32_t FeedbackChannel = -1;
  bool Mute = false;
  // A bypassed module is skipped altogether.
  bool DWB = false;
  double FeedbackGain = 1.0;
  // The module's latency in host samples as the routing and its stage delay use it (the audio
  // thread retunes it with the stage, under the processing lock).
  int32_t ModuleLatency = 0;
  // The module's GetLatencyCeiling as the last routing that held its lock read it.
  int32_t LatencyCeiling = -1;
  // The module announced a latency change: from then on its stage keeps room for a change in
  // its delays (LatencyRoom, set by routing), so that the next change lands at one block.
  std::atomic<bool> LatencyMoves{false};
  std::atomic<bool> LatencyRoom{false};
  // The last routing ran the module (a record still being loaded or switched off is not).
  std::atomic<bool> Routed{false};
  int32_t InputCount;
  // Per input: the line it reads (negative = the own line) and whether it takes the line's
  // signal away.
  ZArray<int32_t, 6> InputIndex;
  ZArray<uint8_t, 6> InputSteal;
  uint64_t MaskIn = 0;
  uint64_t MaskInSteal = 0;
  int32_t OutputCount;
  ZArray<int32_t, 6> OutputIndex;
  uint64_t MaskOut = 0;
  // Enabled as the routing in force took it; an inactive record counts as an empty cell.
  bool Active = false;
  bool EnableMIDIInput;
  // 0 = every channel, 1 to 16 that channel only.
  int32_t MIDIChannel = 0;
  int32_t NoteMin = 0;
  int32_t NoteMax = 127;
  // The user's own text kept with the module.
  ZString Notes;

  // --- Settings ---
  // Stores or loads every key of the module into or from the context's element; a load never
  // changes the element. Counts and indices read are bounded by what they index.
  void StoreSettings(const ZStoreContext& context) override;

  // --- Note filter (the container's AcceptsNote) ---
  bool AcceptWhileSustained = true;
  bool AcceptWhileReleased = true;
  // Accepted velocities on the 0 to 127 scale, inclusive.
  int32_t TVelocityOn = 0;
  int32_t TVelocityMax = 127;

  // --- Triggers ---
  // Velocity sources of a trigger made from a note-off (TVOBy).
  static constexpr int32_t kVelocityFromNoteOn = 0;
  static constexpr int32_t kVelocityConstant = 1;
  static constexpr int32_t kVelocityFromLength = 2;
  bool TNoteOn = true;
  bool TNoteOff = false;
  bool TSustainOn = false;
  bool TSustainOff = false;
  bool TCCOn = false;
  bool TCCOff = false;
  int32_t TCC = 66;
  double TProbability = 1.0;
  bool TVOOverride = false;
  int32_t TVOBy = kVelocityFromNoteOn;
  double TVOIncPerSec = -0.1;
  bool LastSustainState = false;
  bool LastCCState = false;

  // The trigger sink: notes pass a probability gate; note-ons are remembered (velocity and
  // time per note number) and passed by TNoteOn; with TNoteOff a note-off plays a note-on and
  // its note-off within the block; TCC and the pedal crossing their threshold play notes.
  bool OnNote(const ZMIDINoteEvent& note) override;
  bool OnController(int32_t offset, double time, int8_t channel, int32_t controller,
                    double value) override;
  bool OnSustain(int32_t offset, double time, int8_t channel, bool down) override;

  // --- Banks ---
  // Keeps Banks, CurrentBank and the range of Bank in step with BankCount; with truncate the
  // documents beyond BankCount go.
  void SyncBanks(bool truncate);
  // The module plug-in loads the document of CurrentBank, then the listed multiparameters of
  // the chosen container push their values again.
  void LoadCurrentBank();
  // The pieces of text between separators as numbers; an empty piece gives missing.
  static std::vector<int32_t> ParseIntList(const ZString& text, char16_t separator,
                                           int32_t missing);

  static constexpr int32_t kMaxBankCount = 64;
  // BankUpdateLevel that names the root plug-in.
  static constexpr int32_t kBankUpdateRoot = 2147483647;
  int32_t BankCount = 1;
  int32_t CurrentBank = 1;
  ZBankParameter Bank;
  // One settings document per bank, each an element named "Bank".
  std::vector<std::unique_ptr<ZXMLItem>> Banks;
  // Comma-separated one-based multiparameter numbers re-applied after a bank switch.
  ZString BankUpdateMP;
  // Container levels above the module's container where those are looked for.
  int32_t BankUpdateLevel = 0;
  // A switch made inside a block; the container's next GUI update loads the bank.
  std::atomic<bool> BankPending{false};

 private:
  // [audio thread] The outputs take what their lines held where the entry runs (Carried).
  void PassCarried(ZModuleSlot& entry, const ZProcessCall& call) const;
  // [audio thread] Process's module part, up to the audio feed; false when bypassed and
  // skipped (DWB), which skips the stage delay too.
  bool RunModule(ZModuleSlot& entry, const ZProcessCall& call);
  void OnBankParameterChanged(ZParameterEvent* event);
  // A latency change of the module: a stage without room is routed again at once from the
  // thread that made the change, before the module's next block puts the new figure in force;
  // where that cannot be done at once, the next routing the rack needs gives the room.
  void OnModuleLatencyChanged(ZPluginEvent* event);
  void StoreBanks(const ZStoreContext& context);
  void StoreRouting(const ZStoreContext& context);
  void StoreTriggers(const ZStoreContext& context);
  // A state crossing: note 60 at velocity 1, on for onSwitch and off for offSwitch.
  void PlayCrossing(int32_t offset, double time, int8_t channel, bool state, bool onSwitch,
                    bool offSwitch);
};
