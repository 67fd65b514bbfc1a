#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/plugin/containers/ZModularFixture.h"

namespace {

using namespace containertest;

// A gain whose latency the test sets before a routing.
class LagModule : public GainModule {
 public:
  using GainModule::GainModule;
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context) {
    return std::make_unique<LagModule>(context);
  }
  int32_t GetLatency() const override { return lag; }
  int32_t lag = 0;
};

struct Cell {
  int32_t line;
  int32_t stage;
  // The line its input reads, -1 for its own; its output count (on consecutive lines).
  int32_t input = -1;
  int32_t outputs = 1;
};

struct Layout {
  const char* what;
  // The first cell is the module whose latency grows.
  std::vector<Cell> cells;
  // The lines that growth makes the rack delay.
  int32_t alignedLines;
};

// What a module's latency of kLag samples makes the rack lay, against what its admission
// counted before: the estimate is never below it, and leaves out the lines nothing reads
// after the module's stage.
TEST_F(ModularFixture, TheRoutingGrowthAModulesLatencyAsksForIsNeverBelowWhatItLays) {
  constexpr int32_t kLag = 4800;
  const auto type = [this](const char* name, int32_t outputs) -> const ZModuleTypeEntry* {
    return &container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
        ZString::FromCString(name), ZString(), ZString(), ZString("Utility"), &LagModule::Create, 1,
        outputs, false));
  };
  const ZModuleTypeEntry* lagging[] = {type("Lag", 1), type("Lag2", 2)};
  const Layout layouts[] = {
      {"in series on line 0", {{0, 0}, {0, 1}, {0, 5}}, 1},
      {"beside a module of its stage", {{0, 0}, {1, 0}}, 2},
      {"after a stage that wrote another line", {{0, 1}, {1, 0}}, 2},
      {"with a second output a module below writes", {{0, 0, -1, 2}, {1, 0}}, 2},
      {"an input line read by a later stage", {{0, 0}, {2, 1}}, 2},
      {"a line read into another one later", {{0, 0}, {3, 2, 1}, {1, 0}}, 2},
      {"a whole stage", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, 6},
  };

  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    container.RemoveAllModules();
    SetUpProcessing(512);
    LagModule* grows = nullptr;
    for (const Cell& cell : layout.cells) {
      ZAudioPluginModular::Processor& record =
          Create(cell.line, cell.stage, lagging[cell.outputs - 1]);
      if (cell.input >= 0) record.InputIndex[0] = cell.input;
      if (grows == nullptr) grows = &static_cast<LagModule&>(record.GetModule());
    }
    container.Setup();
    const int32_t stride = container.GetChannelStride();
    EXPECT_EQ(container.LatencyAlignedLines(*grows), layout.alignedLines * stride);
    const int64_t before = container.RoutingLinesHeld();
    const int64_t asked = grows->RoutingLinesFor(kLag);
    grows->lag = kLag;
    container.RebuildRoutingLocked();
    const int64_t laid = container.RoutingLinesHeld() - before;
    EXPECT_GE(asked, laid);
    // Beyond what is laid, only the module's own lines (a stage never delays them for it).
    EXPECT_LE(asked - laid,
              int64_t{layout.cells[0].outputs} * stride * kLag * int64_t{sizeof(float)});
  }
}

}  // namespace
