#pragma once
// The routing tables of a modular rack: one ZModuleSlot per module in processing order, with
// the channel pointers the module reads and writes, and the records that mix line buffers into
// the container's outputs after the last module. Routing builds them off the audio path while
// it holds the container's locks; processing only follows them.
//
// Channel pointers of bus (input or output) j lie at j x stride + channel.

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/containers/ZAudioPluginModular.h"
#include "plugin/containers/ZStageDelay.h"

// What the container hands to each module of a block.
struct ZProcessCall {
  ZAudioPluginModular* Container;
  float** Inputs;
  float** Outputs;
  int32_t Count;
  // Channels per bus, and pointer slots per bus.
  int32_t Channels;
  int32_t Stride;
};

// After all modules ran: half Half of line BufferLine is added into output bus (OutputLine
// modulo the output-bus count).
struct ZOutputSum {
  int32_t BufferLine;
  int32_t Half;
  int32_t OutputLine;
};

// What a block reads of a slot comes first, in as few lines as the vectors allow: a rack
// follows dozens of slots per block.
struct ZModuleSlot {
  ZAudioPluginModular::Processor* Processor = nullptr;
  // Only on the last module of a stage that needs latency compensation.
  std::unique_ptr<ZStageDelay> StageDelay;
  // Per input (output) fed from a line buffer: its first channel slot (line x stride) and half.
  std::vector<int32_t> InputLines;
  std::vector<int32_t> OutputLines;
  std::vector<float*> Inputs;
  std::vector<float*> Outputs;
  // Whether any entry of InputMap (OutputMap) names a slot of the container's arrays: most
  // modules read and write line buffers only, and their blocks leave the maps unread.
  bool InputsMapped = false;
  bool OutputsMapped = false;
  // Per channel slot: -1 when the pointer in Inputs (Outputs) is final (a line buffer), else
  // the slot of the container's own input (output) array copied in at every block.
  std::vector<int32_t> InputMap;
  std::vector<int32_t> OutputMap;
  std::vector<int32_t> InputHalves;
  std::vector<int32_t> OutputHalves;
  // Per output channel slot: what the output's line holds where the entry runs (an earlier
  // entry's write in the stage, or what the line carried into it), with its map as for the
  // inputs. A module switched off since the routing was made copies it to its outputs, as its
  // empty cell would leave the line.
  std::vector<float*> Carried;
  std::vector<int32_t> CarriedMap;
  bool CarriedMapped = false;
  // The entry of a switched-off module kept in place of its empty cell: it runs from the block
  // that switches it on, uncompensated until the routing that switch orders.
  bool Dormant = false;
  ZAudioPluginModular* Container = nullptr;
  // The stage delay of the module's stage (owned by that stage's last entry) and the module's
  // member index in it; none when the stage has no delay.
  ZStageDelay* Stage = nullptr;
  int32_t StageMember = -1;
  // What the routing gives the record when the tables come in force: the module's latency as
  // routed, and whether its stage keeps room for the module's latency to move.
  int32_t ModuleLatency = 0;
  bool LatencyRoom = false;
};

// One routing's results, built off the audio path and brought in force as a whole.
struct ZRoutingTables {
  std::vector<std::unique_ptr<ZModuleSlot>> RoutingEntries;
  std::vector<ZOutputSum> OutputSums;
  std::vector<uint8_t> LineInputToOutput;
  std::vector<uint8_t> OutputBusReached;
  // Per cell of the grid (line-major): the record there takes part.
  std::vector<uint8_t> Active;
  bool LatencyActive = false;
  int32_t Latency = 0;
  // The room the container's own compensation lines keep for the stages' moving figures.
  int32_t CompensationRoom = 0;
};
