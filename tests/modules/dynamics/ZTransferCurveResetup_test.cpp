// The dynamics modules rebuild their transfer curve in the re-setup that a host's parameter change
// brings into the next audio block: the rebuild finds its storage reserved and allocates nothing
// there, and a drawn shape larger than that storage waits for the deferred growth, which the
// library's timer runs between blocks.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZGlobalEventLock.h"
#include "core/ZLockable.h"
#include "core/ZParkedEventSource.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZSurgePress.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/modules/ZBusyLock.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

constexpr double kResetupRate = 48000.0;
constexpr int32_t kResetupBlock = 256;

using Moves = std::vector<std::pair<ZParameter*, double>>;

// A module prepared by its row, then the row's parameters moved (normalised positions) as a host
// automates them from inside a block. probe reads something of the curve the re-setup built.
struct ResetupRow {
  const char* name;
  std::function<std::unique_ptr<ZAudioPlugin>(const ZPluginCreationContext&)> create;
  std::function<void(ZAudioPlugin&)> prepare;
  std::function<Moves(ZAudioPlugin&)> moves;
  std::function<double(ZAudioPlugin&)> probe;
};

template <class M>
M& As(ZAudioPlugin& module) {
  return static_cast<M&>(module);
}

// A stereo module outside any rack at 48 kHz, run in blocks that take their re-setup first.
class BlockRunner {
 public:
  explicit BlockRunner(ZAudioPlugin& module)
      : module_(module),
        noise_(moduletest::Noise(kResetupBlock, 0.5f)),
        out_(2, std::vector<float>(kResetupBlock)) {}

  void Blocks(int count = 3) {
    float* inputs[4] = {noise_[0].data(), noise_[1].data(), noise_[0].data(), noise_[1].data()};
    float* outputs[2] = {out_[0].data(), out_[1].data()};
    for (int b = 0; b < count; ++b) {
      module_.PrepareBlock();
      module_.ProcessBasicPlugin(inputs, outputs, kResetupBlock);
    }
  }
  const moduletest::Stereo& Output() const { return out_; }

 private:
  ZAudioPlugin& module_;
  moduletest::Stereo noise_;
  moduletest::Stereo out_;
};

void SetUpModule(ZAudioPlugin& module) {
  module.Initialize();
  module.SetSampleRate(kResetupRate);
  module.SetChannelCount(2);
  module.HostMaxBlockSize = kResetupBlock;
  module.Setup();
}

// A drawn shape of points points that scales the level by gain (in square-root units on both
// axes), drawn as an editor does, under the shape's lock.
void DrawShape(ZDynamics& module, int32_t points, double gain) {
  const ZLockGuard guard = ZLockGuard::FromPointer(module.CustomShape.GetLock(), true, true);
  module.CustomShape.RemoveAllPoints();
  for (int32_t i = 0; i < points; ++i) {
    const double x = static_cast<double>(i) / (points - 1);
    module.CustomShape.AddPoint(x, x * std::sqrt(gain), ZControlPoint::kMode2, 0.0);
  }
}

// A module set up with its custom shape on, drawn as DrawShape draws it, and its blocks.
struct ShapedDynamics {
  ShapedDynamics(int32_t points, double gain) {
    SetUpModule(module);
    DrawShape(module, points, gain);
    module.EnabledCustomShape = true;
  }
  ~ShapedDynamics() { module.Uninitialize(); }
  ShapedDynamics(const ShapedDynamics&) = delete;
  ShapedDynamics& operator=(const ShapedDynamics&) = delete;

  // The curve's gain low in the range, where every shape here is a plain scale.
  double Gain() { return module.Processor.CurveGain(0.01); }

  ZDynamics module{ZPluginCreationContext{nullptr, ZString("Dynamics"), ZString()}};
  BlockRunner runner{module};
};

// Many more points than the curves' room, and a few that fit it.
constexpr int32_t kManyPoints = 300;
constexpr int32_t kFewPoints = 5;
constexpr double kHalvingGain = 0.5;
constexpr double kQuarterGain = 0.25;

TEST(ZTransferCurveResetup, AnAutomatedChangeRebuildsTheCurveInsideABlockWithoutAllocating) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  const std::vector<ResetupRow> rows = {
      {"Dynamics", ZDynamics::CreateDynamicsEx,
       [](ZAudioPlugin& m) {
         // The settings that lengthen the curve most: an expander, and the curve going on above
         // 0 dB; make-up reads the curve at full scale.
         As<ZDynamics>(m).Expander[1] = true;
         As<ZDynamics>(m).DoNotLimitAbove0dB = true;
         moduletest::SetKnob(As<ZDynamics>(m).Stages[0].Panel, 1.0);
       },
       [](ZAudioPlugin& m) {
         ZDynamics& d = As<ZDynamics>(m);
         return Moves{{&d.Stages[1].Panel, 1.0},    {&d.Gate, 1.0},
                      {&d.Stages[0].Threshold, 0.4}, {&d.Stages[0].Range, 0.1},
                      {&d.Stages[1].Threshold, 0.9}, {&d.Stages[0].KneeSize, 0.7},
                      {&d.GateThreshold, 0.2},       {&d.Maximize, 1.0}};
       },
       [](ZAudioPlugin& m) { return As<ZDynamics>(m).Processor.CurveGain(0.1); }},
      {"Limiter", ZLimiter::CreateLimiterEx,
       [](ZAudioPlugin&) {},
       [](ZAudioPlugin& m) {
         ZLimiter& l = As<ZLimiter>(m);
         return Moves{{&l.LimitThreshold, 0.3}, {&l.KneeSize, 0.8}, {&l.Character, 1.0}};
       },
       [](ZAudioPlugin& m) { return As<ZLimiter>(m).Processor.OutputGain; }},
      {"SurgePress", ZSurgePress::Create,
       [](ZAudioPlugin& m) { moduletest::SetKnob(As<ZSurgePress>(m).Processors[0].Panel, 1.0); },
       [](ZAudioPlugin& m) {
         ZSurgePress& p = As<ZSurgePress>(m);
         Moves moves{{&p.Maximize, 1.0}};
         for (int32_t k = 0; k < ZSurgePress::kProcessors; ++k) {
           moves.push_back({&p.Processors[k].Panel, 1.0});
           moves.push_back({&p.Processors[k].Threshold, 0.2 + 0.2 * k});
           moves.push_back({&p.Processors[k].Range, 0.05});
         }
         moves.push_back({&p.Processors[3].Expander, 1.0});
         return moves;
       },
       [](ZAudioPlugin& m) { return As<ZSurgePress>(m).TransferCurve().ValueAt(0.1); }},
  };
  for (const ResetupRow& row : rows) {
    SCOPED_TRACE(row.name);
    const std::unique_ptr<ZAudioPlugin> module =
        row.create(ZPluginCreationContext{nullptr, ZString::FromCString(row.name), ZString()});
    SetUpModule(*module);
    row.prepare(*module);
    BlockRunner runner(*module);
    runner.Blocks();
    const double before = row.probe(*module);
    const Moves moves = row.moves(*module);
    int64_t allocations = 0;
    {
      const ZAudioThreadScope block;
      const ZAllocationCounter counter;
      for (const auto& [parameter, position] : moves) moduletest::SetKnob(*parameter, position);
      // Listeners parked while a timer tick held the event lock run now.
      ZParkedEventSource::FlushAll();
      runner.Blocks();
      allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_NE(row.probe(*module), before) << "the change reached the curve";
    EXPECT_EQ(moduletest::FirstNonFinite(runner.Output()), -1);
    module->Uninitialize();
  }
}

TEST(ZTransferCurveResetup, ADrawnShapeBeyondTheRoomAppliesOnceTheDeferredGrowthHasRun) {
  ZDynamics module{ZPluginCreationContext{nullptr, ZString("Dynamics"), ZString()}};
  SetUpModule(module);
  moduletest::SetKnob(module.Stages[0].Panel, 1.0);
  BlockRunner runner(module);
  runner.Blocks();
  const double stages = module.Processor.CurveGain(0.01);

  DrawShape(module, kManyPoints, kHalvingGain);
  const auto gain = [&] { return module.Processor.CurveGain(0.01); };
  int64_t allocations = 0;
  {
    // Held as a host's block holds it, so that the growth's timer tick cannot run in between.
    const ZLockGuard processing(module.GetProcessingLock(), true, true);
    {
      const ZAudioThreadScope block;
      const ZAllocationCounter counter;
      module.EnabledCustomShape = true;
      module.RequestReset();
      runner.Blocks();
      allocations = counter.Count();
    }
    EXPECT_EQ(gain(), stages) << "the last curve stays until the room has grown";
  }
  if (ZAllocationCounter::Available()) {
    EXPECT_EQ(allocations, 0);
  }
  const auto locked = [&] {
    // The growth holds the processing lock while it applies the shape.
    const ZLockGuard processing(module.GetProcessingLock(), true, true);
    return gain();
  };
  module.RunPendingGrowth();
  EXPECT_NEAR(locked(), kHalvingGain, 1e-6);
  module.Uninitialize();
}

// The timer grows the room while blocks go on, each re-setting up under the processing lock as a
// host's block does: the growth waits for a gap between blocks, and the shape then applies.
TEST(ZTransferCurveGrowthThreads, TheTimerGrowsTheRoomBetweenBlocks) {
  SetGlobalEventLockEnabled(true);
  ShapedDynamics shaped(kManyPoints, kHalvingGain);
  std::atomic<bool> applied{false};
  std::thread audio([&] {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!applied.load() && std::chrono::steady_clock::now() < limit) {
      {
        const ZAudioThreadScope block;
        const ZTryLockGuard processing(shaped.module.GetProcessingLock(), true);
        if (processing.Held()) {
          shaped.module.RequestReset();
          shaped.runner.Blocks(1);
          applied.store(std::fabs(shaped.Gain() - kHalvingGain) < 1e-6);
        }
      }
      // The host's period: the gap in which the growth can take the lock.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  audio.join();
  EXPECT_TRUE(applied.load());
  EXPECT_EQ(moduletest::FirstNonFinite(shaped.runner.Output()), -1);
  SetGlobalEventLockEnabled(false);
}

// An editor holding the shape's lock never stalls a block: the re-setup keeps the curve in use
// and stays requested, and the first block after the edit applies the new shape.
TEST(ZTransferCurveResetup, ABlockKeepsTheLastCurveWhileAnEditorHoldsTheShape) {
  ShapedDynamics shaped(kFewPoints, kHalvingGain);
  ZDynamics& module = shaped.module;
  module.RequestReset();
  shaped.runner.Blocks(1);
  ASSERT_NEAR(shaped.Gain(), kHalvingGain, 1e-6);

  DrawShape(module, kFewPoints, kQuarterGain);
  module.RequestReset();
  int64_t allocations = 0;
  {
    const moduletest::BusyLock editor(*module.CustomShape.GetLock());
    const ZAudioThreadScope block;
    const ZAllocationCounter counter;
    shaped.runner.Blocks(2);
    allocations = counter.Count();
    EXPECT_NEAR(shaped.Gain(), kHalvingGain, 1e-6) << "the last curve stays while it is busy";
    EXPECT_TRUE(module.IsResetRequested());
  }
  if (ZAllocationCounter::Available()) {
    EXPECT_EQ(allocations, 0);
  }
  {
    const ZAudioThreadScope block;
    shaped.runner.Blocks(1);
  }
  EXPECT_NEAR(shaped.Gain(), kQuarterGain, 1e-6);
  EXPECT_FALSE(module.IsResetRequested());
  EXPECT_EQ(moduletest::FirstNonFinite(shaped.runner.Output()), -1);
}

// An editor reshapes the curve (points moved, added, taken out, the shape reset) while blocks
// re-set up from it: every read of the shape is under its lock, and once the editor is done its
// last shape applies.
TEST(ZTransferCurveShapeThreads, EditsOfTheShapeWhileBlocksReSetUpFromIt) {
  SetGlobalEventLockEnabled(true);
  ShapedDynamics shaped(kFewPoints, kHalvingGain);
  ZDynamics& module = shaped.module;
  std::atomic<bool> editing{true};
  std::thread editor([&] {
    ZEnvelope& shape = module.CustomShape;
    for (int32_t i = 0; i < 300; ++i) {
      if (i % 100 == 99) {
        module.ResetCustomShape();
      } else {
        const ZLockGuard guard(*shape.GetLock(), true, true);
        const int32_t count = shape.GetPointCount();
        if (i % 3 == 0) {
          shape.GetPoint(count / 2).y = 0.1 * (i % 10);
          shape.BumpRevision();
        } else if (i % 3 == 1 || count <= 2) {
          shape.AddPoint(0.01 * (i % 100), 0.3, ZControlPoint::kMode2, 0.0);
          shape.SortPoints();
        } else {
          shape.RemovePoint(count / 2, false);
          shape.BumpRevision();
        }
      }
      module.RequestReset();
    }
    DrawShape(module, kFewPoints, kQuarterGain);
    module.RequestReset();
    editing.store(false);
  });
  while (editing.load()) {
    const ZAudioThreadScope block;
    const ZTryLockGuard processing(module.GetProcessingLock(), true);
    if (processing.Held()) shaped.runner.Blocks(1);
  }
  editor.join();
  shaped.runner.Blocks(1);
  EXPECT_NEAR(shaped.Gain(), kQuarterGain, 1e-6);
  EXPECT_EQ(moduletest::FirstNonFinite(shaped.runner.Output()), -1);
  SetGlobalEventLockEnabled(false);
}

}  // namespace
