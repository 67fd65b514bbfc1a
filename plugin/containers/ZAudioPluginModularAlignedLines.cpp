// The rack's count of the lines a module's latency makes its stage delays lay: the memory
// budget estimates a module's routing growth from it before the routing is laid.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <vector>

#include "plugin/containers/ZAudioPluginModular.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"

namespace {

constexpr uint64_t AlignedLineBit(int32_t line) { return uint64_t{1} << line; }

}  // namespace

int32_t ZAudioPluginModular::LatencyAlignedLines(const ZAudioPlugin& member) const {
  const int32_t counted = member.AlignedLinesInParent.load(std::memory_order_relaxed);
  return counted >= 0 ? counted : LineCount * GetChannelStride();
}

void ZAudioPluginModular::CountLatencyAlignedLines() {
  const int32_t lines = LineCount;
  const int32_t stages = StageCount;
  const auto at = [this](int32_t line, int32_t stage) -> Processor* {
    if (static_cast<size_t>(line) >= Grid.size()) return nullptr;
    const std::vector<Processor*>& row = Grid[static_cast<size_t>(line)];
    return static_cast<size_t>(stage) < row.size() ? row[static_cast<size_t>(stage)] : nullptr;
  };
  // Every module counts whatever its switch says: a switch changes the routing in a block.
  const std::vector<uint64_t> readFrom = ReadsFromEachStage(at);
  // Line 0 passes the input to a single output bus unwritten.
  const uint64_t mixedUnwritten =
      std::max(GetOutputBusCount(), 1) == 1 ? AlignedLineBit(0) : uint64_t{0};
  uint64_t written = 0;
  for (int32_t k = 0; k < stages; ++k) {
    for (int32_t line = 0; line < lines; ++line)
      if (const Processor* record = at(line, k)) written |= record->MaskOut;
    // A stage delays every line a later stage or the mix may read, written or carried, by its
    // largest latency less the line's writer's (the rings keep one sample at least).
    const int32_t delayed =
        std::popcount(readFrom[static_cast<size_t>(k) + 1] | mixedUnwritten | written) *
        GetChannelStride();
    for (int32_t line = 0; line < lines; ++line)
      if (Processor* record = at(line, k))
        record->Plugin->AlignedLinesInParent.store(delayed, std::memory_order_relaxed);
  }
}

void ZAudioPluginModular::ForgetLatencyAlignedLines() {
  for (const std::vector<Processor*>& row : Grid)
    for (Processor* record : row)
      if (record != nullptr)
        record->Plugin->AlignedLinesInParent.store(-1, std::memory_order_relaxed);
}
