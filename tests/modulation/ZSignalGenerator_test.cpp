#include "modulation/ZSignalGenerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "core/ZAllocationCounter.h"
#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "modulation/ZSignalShapes.h"
#include "tests/modulation/ZSignalGeneratorFixtures.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace {

constexpr int32_t kGenN = ZSignalGenerator::kTableSize;

std::vector<float> PublishedCycle(const ZSignalGenerator& generator) {
  const ZSignalTableView view = generator.ReadTable();
  return std::vector<float>(view.Points(), view.Points() + kGenN);
}

// Renders the live settings after the test changed them.
std::vector<float> Rendered(ZSignalGenerator& generator) {
  generator.Update();
  return PublishedCycle(generator);
}

const ZSignalShapes::Table& BuiltIn(int32_t index) { return ZSignalShapes::Get().GetTable(index); }

struct GenUpdateListener : ZEventLinks {
  void OnUpdated(ZSignalGeneratorEvent* event) { last = event->generator; }
  ZSignalGenerator* last = nullptr;
};

}  // namespace

TEST(ZSignalGenerator, StartsAsTheSineWithWrappingGuardPoints) {
  ZSignalGenerator generator;
  EXPECT_EQ(generator.Settings.Mode, ZSignalGeneratorSettings::kModeNormal);
  EXPECT_EQ(generator.LiveShape.Shape, 5.0);
  const ZSignalTableView view = generator.ReadTable();
  for (int32_t j = 0; j < kGenN; ++j) ASSERT_EQ(view.Points()[j], BuiltIn(5)[j]) << j;
  EXPECT_EQ(view.Points()[kGenN], view.Points()[0]);
  EXPECT_EQ(view.Points()[kGenN + 1], view.Points()[1]);
  EXPECT_EQ(view.Points()[-1], view.Points()[kGenN - 1]);
  EXPECT_EQ(generator.Lookup(1.0), view.Points()[0]);
  EXPECT_EQ(generator.Lookup(0.5), view.Points()[4096]);
  EXPECT_NEAR(generator.Lookup(0.25 + 0.5 / kGenN), 0.5 * (BuiltIn(5)[2048] + BuiltIn(5)[2049]), 1e-6);
  EXPECT_EQ(generator.Lookup(-0.75), view.Points()[2048]);
  EXPECT_TRUE(std::isfinite(generator.Lookup(std::nan(""))));
}

TEST(ZSignalGenerator, ClampedGuardPointsWithoutInterpolate10) {
  ZSignalGenerator generator;
  generator.Settings.Interpolate10 = false;
  generator.LiveShape.Shape = 13.0;  // the saw, whose ends differ
  generator.Update();
  const ZSignalTableView view = generator.ReadTable();
  EXPECT_EQ(view.Points()[-1], view.Points()[0]);
  EXPECT_EQ(view.Points()[kGenN], view.Points()[kGenN - 1]);
  EXPECT_EQ(view.Points()[kGenN + 1], view.Points()[kGenN - 1]);
}

TEST(ZSignalGenerator, ShapeTextNamesOrMixesTheNeighbours) {
  const struct {
    double shape;
    const char* text;
  } cases[] = {{5.25, "75% Sine, 25% Harmonics"}, {5.0, "Sine"},   {5.996, "Harmonics"},
               {20.0, "Mess"},                     {15.0, "Mess"}, {-2.0, "Exponential"},
               {14.5, "50% Noise, 50% Mess"},      {std::nan(""), "Exponential"}};
  for (const auto& c : cases)
    EXPECT_EQ(ZSignalGenerator::GetShapeText(c.shape), ZString::FromCString(c.text)) << c.shape;
}

TEST(ZSignalGenerator, ShapeMorphsBetweenNeighbouringTablesAndIsClamped) {
  ZSignalGenerator generator;
  generator.Settings.Normalize = false;
  generator.LiveShape.Shape = 15.0;
  std::vector<float> t = Rendered(generator);
  for (int32_t j = 0; j < kGenN; ++j) ASSERT_EQ(t[j], BuiltIn(15)[j]) << j;
  generator.LiveShape.Shape = 14.5;
  t = Rendered(generator);
  for (int32_t j = 0; j < kGenN; j += 97)
    ASSERT_FLOAT_EQ(t[j], 0.5f * BuiltIn(14)[j] + 0.5f * BuiltIn(15)[j]) << j;
  EXPECT_EQ(generator.GetShapeFrac(), 0.5);
  generator.LiveShape.Shape = -3.0;
  t = Rendered(generator);
  EXPECT_EQ(generator.LiveShape.Shape, 0.0);
  for (int32_t j = 0; j < kGenN; ++j) ASSERT_EQ(t[j], BuiltIn(0)[j]) << j;
}

TEST(ZSignalGenerator, PhaseDelaysTheCycle) {
  const struct {
    double phase;
    int32_t delay;
  } cases[] = {{0.25, 2048}, {1.0, 0}, {0.0, 0}, {-0.25, 6144}};
  for (const auto& c : cases) {
    ZSignalGenerator generator;
    generator.LiveShape.Shape = 13.0;
    generator.LiveShape.Phase = c.phase;
    const std::vector<float> t = Rendered(generator);
    const std::vector<float> saw(BuiltIn(13).begin(), BuiltIn(13).end());
    for (int32_t j = 0; j < kGenN; j += 31)
      ASSERT_EQ(t[j], saw[(j - c.delay + kGenN) % kGenN]) << c.phase << " at " << j;
  }
}

TEST(ZSignalGenerator, NormalisationFloorKeepsSilenceSilentAndLimitsTheGain) {
  ZSignalGenerator generator;
  generator.Settings.CustomSample = true;
  generator.LiveShape.Depth = 1.0;
  std::vector<float> t = Rendered(generator);
  for (float v : t) ASSERT_EQ(v, 0.0f);
  // A quiet cycle (peak 0.05) is raised by the gain limit of 10 only.
  generator.Settings.CustomSampleCycle.resize(kGenN);
  for (int32_t j = 0; j < kGenN; ++j)
    generator.Settings.CustomSampleCycle[j] = 0.05f * BuiltIn(5)[j];
  t = Rendered(generator);
  EXPECT_NEAR(t[2048], 0.5f, 1e-6);
}

TEST(ZSignalGenerator, PostProcessingWrapsOrClips) {
  const struct {
    bool wrap;
    float in;
    float out;
  } cases[] = {{true, 1.5f, -0.5f}, {true, -1.5f, 0.5f}, {false, 1.5f, 1.0f}, {false, -1.5f, -1.0f}};
  for (const auto& c : cases) {
    ZSignalGenerator generator;
    generator.Settings.Normalize = false;
    generator.Settings.CustomSample = true;
    generator.Settings.CustomSampleCycle.assign(kGenN, c.in);
    generator.LiveShape.Depth = 1.0;
    generator.LiveShape.PostEnable = true;
    generator.LiveShape.PostWrap = c.wrap;
    EXPECT_FLOAT_EQ(Rendered(generator)[100], c.out) << c.in << (c.wrap ? " wrapped" : " clipped");
  }
}

TEST(ZSignalGenerator, SourceWeightsMixOrReplace) {
  ZSignalGenerator generator;
  generator.Settings.Normalize = false;
  generator.LiveShape.Depth = 0.5;  // no custom sample: written back as 0
  std::vector<float> t = Rendered(generator);
  EXPECT_EQ(generator.LiveShape.Depth, 0.0);
  EXPECT_EQ(t[2048], BuiltIn(5)[2048]);

  // The custom shape alone: the default shape peaks at a quarter and three quarters.
  generator.LiveShape.EnvelopeDepth = 1.0;
  t = Rendered(generator);
  EXPECT_NEAR(t[0], 0.0f, 1e-6);
  EXPECT_NEAR(t[2048], 1.0f, 1e-6);
  EXPECT_NEAR(t[6144], -1.0f, 1e-6);

  // The steps alone at full weight, levels 1, -1, ... times 1.
  generator.LiveShape.EnvelopeDepth = 0.0;
  generator.LiveShape.StepDepth = 1.0;
  t = Rendered(generator);
  EXPECT_EQ(t[0], 1.0f);
  EXPECT_EQ(t[1023], 1.0f);
  EXPECT_EQ(t[1024], -1.0f);

  // Half weight: a level-1 step contributes 0.5 * 0.5 = 0.25 beside half the sine.
  generator.LiveShape.StepDepth = 0.5;
  t = Rendered(generator);
  EXPECT_FLOAT_EQ(t[512], 0.5f * BuiltIn(5)[512] + 0.25f);
}

TEST(ZSignalGenerator, StepBoundariesSplitTheCycleEvenly) {
  ZSignalGenerator generator;
  generator.Settings.Normalize = false;
  generator.Settings.StepItemCount = 3;
  generator.LiveShape.StepDepth = 1.0;
  std::vector<float> t = Rendered(generator);
  EXPECT_EQ(t[2729], 1.0f);
  EXPECT_EQ(t[2730], -1.0f);
  EXPECT_EQ(t[5460], -1.0f);
  EXPECT_EQ(t[5461], 1.0f);
  // A shaped step: "Linear up" from the lowest level to the step's level.
  generator.Settings.Types[0] = 1;
  t = Rendered(generator);
  EXPECT_EQ(t[0], -1.0f);
  EXPECT_NEAR(t[2729], 1.0f, 0.01f);
  // Out-of-range counts and types are limited to the arrays.
  generator.Settings.StepItemCount = 1000;
  generator.Settings.Types[1] = 99;
  t = Rendered(generator);
  EXPECT_EQ(t[kGenN - 1], -1.0f);
}

TEST(ZSignalGenerator, HalveMovesTheHalfCyclePoint) {
  ZSignalGenerator generator;
  generator.Settings.Normalize = false;
  generator.LiveShape.Halve = 0.5;
  const std::vector<float> t = Rendered(generator);
  EXPECT_EQ(t[6142], BuiltIn(5)[4095]);
  EXPECT_EQ(t[6143], BuiltIn(5)[4096]);
  EXPECT_NEAR(t[3071], 1.0f, 1e-3);  // the first half-cycle's peak, now at its middle
  EXPECT_EQ(t[8191], BuiltIn(5)[8191]);
}

// Full skew reads the cycle at 8191 t^e (rising) or 8191 - 8191 (1 - t)^e (falling), e =
// 10^|amount|, t = j / 8191.
TEST(ZSignalGenerator, FullSkewReadsTheCycleAtThePowerOfItsPhase) {
  for (const double amount : {0.3, -0.3, 1.0, -1.0, 0.01}) {
    ZSignalGenerator generator;
    generator.Settings.Normalize = false;
    generator.LiveShape.Shape = 3.0;
    const std::vector<float> plain = Rendered(generator);
    generator.LiveShape.FullSkew = amount;
    const std::vector<float> t = Rendered(generator);
    const double e = std::pow(10.0, std::fabs(amount));
    for (int32_t j = 0; j < kGenN; ++j) {
      const double x = j / 8191.0;
      const double p =
          amount > 0.0 ? 8191.0 * std::pow(x, e) : 8191.0 - 8191.0 * std::pow(1.0 - x, e);
      const auto i = static_cast<int32_t>(p);
      const double a = plain[static_cast<size_t>(i)];
      const double expected = a + (plain[static_cast<size_t>((i + 1) % kGenN)] - a) * (p - i);
      ASSERT_NEAR(t[static_cast<size_t>(j)], expected, 1e-5) << amount << " at " << j;
    }
  }
}

TEST(ZSignalGenerator, TransformsAndHarmonicsReshapeThePhase) {
  ZSignalGenerator generator;
  generator.Settings.Normalize = false;
  // The default transform reads point j at j 8192/8191: nearly unchanged.
  generator.Settings.TransformEnable = true;
  std::vector<float> t = Rendered(generator);
  for (int32_t j = 0; j < kGenN; j += 13) ASSERT_NEAR(t[j], BuiltIn(5)[j], 2e-3) << j;
  generator.Settings.TransformEnable = false;

  // Harmonic 2 alone (fundamental 0): the cycle played twice.
  generator.Settings.Fundamental = 0.0;
  generator.LiveShape.Harmonic[0] = 1.0;
  t = Rendered(generator);
  for (int32_t j = 0; j < kGenN; j += 7) ASSERT_EQ(t[j], BuiltIn(5)[(2 * j) % kGenN]) << j;
  // A quarter-cycle phase shifts the harmonic by 2048 of the original's points.
  generator.LiveShape.HarmonicPhase[0] = 0.25;
  t = Rendered(generator);
  for (int32_t j = 0; j < kGenN; j += 7)
    ASSERT_EQ(t[j], BuiltIn(5)[(2048 + 2 * j) % kGenN]) << j;
}

TEST(ZSignalGenerator, SmoothnessBelowOnePointIsOff) {
  ZSignalGenerator generator;
  generator.LiveShape.Shape = 11.0;  // the rectangle, whose edges smoothing rounds
  generator.LiveShape.Smoothness = 0.003;
  std::vector<float> t = Rendered(generator);
  EXPECT_EQ(t[100], 1.0f);
  generator.LiveShape.Smoothness = 1.0;
  t = Rendered(generator);
  EXPECT_LT(t[100], 0.9f);
  EXPECT_GT(t[2048], 0.5f);
}

TEST(ZSignalGenerator, AnySettingGivesAFiniteTable) {
  ZSignalGenerator generator;
  ZSignalGenerator::ShapeSettings& s = generator.LiveShape;
  const double nan = std::nan("");
  s.Shape = nan;
  s.Phase = nan;
  s.Skew = 1e300;
  s.FullSkew = -1e300;
  s.Halve = 7.0;
  s.Harmonic[3] = nan;
  s.HarmonicPhase[3] = nan;
  s.Smoothness = 1e9;
  s.PostEnable = true;
  s.PostScale = nan;
  generator.Settings.TransformEnable = true;
  generator.Settings.AmplitudeTransformEnable = true;
  for (float v : Rendered(generator)) ASSERT_TRUE(std::isfinite(v));
}

TEST(ZSignalGenerator, InvertNegatesTheTable) {
  ZSignalGenerator generator;
  generator.Settings.Invert = true;
  const std::vector<float> t = Rendered(generator);
  EXPECT_EQ(t[2048], -1.0f);
}

TEST(ZSignalGenerator, AnUnknownModeKeepsTheTableButStillReports) {
  ZSignalGenerator generator;
  GenUpdateListener listener;
  generator.EventUpdated.AddListener(&listener, &GenUpdateListener::OnUpdated);
  generator.Settings.Mode = 2;
  generator.LiveShape.Shape = 13.0;
  generator.Update();
  EXPECT_EQ(generator.EventUpdated.PendingCount(), 1);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(listener.last, &generator);
  EXPECT_EQ(PublishedCycle(generator)[2048], 1.0f);
}

TEST(ZSignalGenerator, ChangedEventWaitsOnceWhateverTheNumberOfChanges) {
  ZSignalGenerator generator;
  GenUpdateListener listener;
  generator.EventChanged.AddListener(&listener, &GenUpdateListener::OnUpdated);
  generator.MarkChanged(false);
  generator.OnPresetLoaded();
  EXPECT_EQ(generator.EventChanged.PendingCount(), 1);
  EXPECT_TRUE(generator.IsChanged());
  EXPECT_TRUE(generator.IsSpectrumChanged());
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(listener.last, &generator);
}

TEST(ZSignalGenerator, PreviewRendersTheStoredCopyOnly) {
  ZSignalGenerator generator;
  generator.Settings.Shape.Shape = 13.0;
  std::vector<float> preview(kGenN);
  generator.RenderPreview(preview.data());
  EXPECT_EQ(preview[100], BuiltIn(13)[100]);
  EXPECT_EQ(PublishedCycle(generator)[100], BuiltIn(5)[100]);
  generator.CopyBackSettings();
  EXPECT_EQ(generator.LiveShape.Shape, 13.0);
}

TEST(ZSignalGenerator, AudioThreadRendersWithoutAllocating) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "no sanitizer allocation hooks";
  ZSignalGenerator generator;
  SetEveryTransformation(generator);
  generator.Update();  // the curves take their final size once
  ZAllocationCounter counter;
  generator.MarkChanged(false);
  EXPECT_TRUE(generator.UpdateIfChanged());
  generator.Settings.Mode = ZSignalGeneratorSettings::kModeHarmonics;
  generator.MarkChanged(true);
  EXPECT_TRUE(generator.UpdateIfChanged());
  EXPECT_EQ(counter.Count(), 0);
}

// Without its working memory a generator renders nothing on the audio thread: it keeps the
// table and the changed flag, allocating nothing; Update makes the memory again and renders.
TEST(ZSignalGenerator, AGivenUpWorkingMemoryKeepsTheTableUntilUpdate) {
  ZSignalGenerator generator;
  generator.ReleaseRender();
  EXPECT_FALSE(generator.HasRenderRoom());
  generator.LiveShape.Shape = 13.0;
  generator.MarkChanged(false);
  {
    ZAllocationCounter counter;
    EXPECT_FALSE(generator.UpdateIfChanged());
    if (ZAllocationCounter::Available()) {
      EXPECT_EQ(counter.Count(), 0);
    }
  }
  EXPECT_TRUE(generator.IsChanged());
  EXPECT_EQ(PublishedCycle(generator)[100], BuiltIn(5)[100]);
  generator.Update();
  EXPECT_TRUE(generator.HasRenderRoom());
  EXPECT_EQ(PublishedCycle(generator)[100], BuiltIn(13)[100]);
}

// A generator whose room is reserved holds no working memory of its own until ReserveRender:
// renders off the audio thread borrow the shared memory (two threads at once included) and
// publish the very tables a generator with its own memory renders; the audio thread renders
// nothing meanwhile.
TEST(ZSignalGenerator, AReservedRoomBorrowsTheSharedMemoryUntilReserved) {
  const auto shape = [](ZSignalGenerator& generator, int32_t variant) {
    generator.LiveShape.Shape = 2.5 + variant;
    generator.LiveShape.Smoothness = 0.25;
    generator.LiveShape.Skew = 0.5;
    generator.LiveShape.FullSkew = -0.25;
    generator.LiveShape.Phase = 0.125;
    generator.LiveShape.Harmonic[1] = 0.5;
  };
  std::vector<std::vector<float>> expected;
  for (int32_t variant = 0; variant < 2; ++variant) {
    ZSignalGenerator held;
    shape(held, variant);
    expected.push_back(Rendered(held));
  }
  ZSignalGenerator reserved[2] = {ZSignalGenerator(ZSignalGenerator::RenderRoom::Reserved),
                                  ZSignalGenerator(ZSignalGenerator::RenderRoom::Reserved)};
  EXPECT_FALSE(reserved[0].HasRenderRoom());
  EXPECT_EQ(PublishedCycle(reserved[0]), PublishedCycle(ZSignalGenerator()));
  std::vector<std::thread> threads;
  for (int32_t variant = 0; variant < 2; ++variant) {
    threads.emplace_back([&, variant] {
      shape(reserved[variant], variant);
      for (int32_t i = 0; i < 20; ++i) reserved[variant].Update();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int32_t variant = 0; variant < 2; ++variant) {
    EXPECT_FALSE(reserved[variant].HasRenderRoom());
    EXPECT_EQ(PublishedCycle(reserved[variant]), expected[static_cast<size_t>(variant)]);
  }

  shape(reserved[0], 1);
  reserved[0].MarkChanged(false);
  {
    const ZAudioThreadScope block;
    EXPECT_FALSE(reserved[0].UpdateIfChanged());
  }
  EXPECT_EQ(PublishedCycle(reserved[0]), expected[0]);
  reserved[0].ReserveRender();
  EXPECT_TRUE(reserved[0].HasRenderRoom());
  {
    const ZAudioThreadScope block;
    EXPECT_TRUE(reserved[0].UpdateIfChanged());
  }
  EXPECT_EQ(PublishedCycle(reserved[0]), expected[1]);
}

// Without room a generator holds only the tables its renders needed; readers still keep theirs
// through later renders, and once reserved the audio thread finds a table free beside them.
TEST(ZSignalGenerator, AReservedGeneratorKeepsPinnedTablesWhileItsTablesAreMade) {
  ZSignalGenerator generator(ZSignalGenerator::RenderRoom::Reserved);
  std::vector<std::vector<float>> cycles{PublishedCycle(generator)};
  std::vector<ZSignalTableView> views;
  views.push_back(generator.ReadTable());
  for (int32_t variant = 1; variant <= 2; ++variant) {
    generator.LiveShape.Shape = 1.5 + variant;
    cycles.push_back(Rendered(generator));
    EXPECT_NE(cycles.back(), cycles[static_cast<size_t>(variant - 1)]);
    views.push_back(generator.ReadTable());
  }
  for (size_t i = 0; i < views.size(); ++i)
    EXPECT_EQ(std::vector<float>(views[i].Points(), views[i].Points() + kGenN), cycles[i]);

  // A table of its own pinned (the construction table is the process's, which no render
  // touches), then its other tables made.
  ZSignalGenerator fresh(ZSignalGenerator::RenderRoom::Reserved);
  fresh.LiveShape.Shape = 2.5;
  const std::vector<float> own = Rendered(fresh);
  EXPECT_NE(own, cycles[0]);
  const ZSignalTableView first = fresh.ReadTable();
  fresh.ReserveRender();
  fresh.LiveShape.Shape = 0.5;
  fresh.MarkChanged(false);
  {
    const ZAudioThreadScope block;
    EXPECT_TRUE(fresh.UpdateIfChanged());
  }
  EXPECT_NE(PublishedCycle(fresh), own);
  EXPECT_EQ(std::vector<float>(first.Points(), first.Points() + kGenN), own);
}

// Generators without room publish one construction table between them, the very cycle a
// generator with room renders for itself, and a render of one leaves the others' table alone.
TEST(ZSignalGenerator, ReservedGeneratorsShareTheConstructionTableUntilTheyRender) {
  ZSignalGenerator held;
  ZSignalGenerator first(ZSignalGenerator::RenderRoom::Reserved);
  ZSignalGenerator second(ZSignalGenerator::RenderRoom::Reserved);
  const ZSignalTableView own = held.ReadTable();
  const ZSignalTableView shared = second.ReadTable();
  EXPECT_EQ(first.ReadTable().Points(), shared.Points());
  EXPECT_NE(own.Points(), shared.Points());
  const std::vector<float> construction = PublishedCycle(held);
  for (int32_t i = -1; i <= kGenN + 1; ++i) EXPECT_EQ(shared.Points()[i], own.Points()[i]) << i;

  first.LiveShape.Shape = 2.5;
  EXPECT_NE(Rendered(first), construction);
  EXPECT_NE(first.ReadTable().Points(), shared.Points());
  EXPECT_EQ(PublishedCycle(second), construction);
  second.LiveShape.Shape = 2.5;
  EXPECT_EQ(Rendered(second), PublishedCycle(first));
}

// Handed off, the audio thread's look only takes the change aside (nothing allocated, the table
// kept); the owner's deferred work renders the very table a render here makes (custom-shape
// points that parameters moved included), the harmonics' rebuilt spectrum comes back to the live
// copy, and the next look reports the table once.
TEST(ZSignalGeneratorThreads, AHandedOffRenderMatchesARenderHere) {
  containertest::GainModule owner{containertest::Context("Owner")};
  for (const bool harmonics : {false, true}) {
    // Held by this thread around the audio thread's look: no tick renders before it is checked.
    ZCriticalSection lock;
    ZSignalGenerator here;
    ZSignalGenerator off;
    off.RenderOffAudioThread(owner);
    off.SetLock(&lock);
    for (ZSignalGenerator* generator : {&here, &off}) {
      SetEveryTransformation(*generator);
      ZEnvelope& custom = generator->Settings.CustomShape;
      custom.SetFlags(custom.GetFlags() | ZEnvelope::kBoundToParameters);
      custom.GetCachedPoint(1).y = -0.2;
      custom.BumpRevision();
      generator->Settings.Seed = 7;
      if (harmonics) {
        generator->Settings.Mode = ZSignalGeneratorSettings::kModeHarmonics;
        generator->Settings.Count = 256;
        generator->LiveHarmonics.Slope = 0.3;
      }
      generator->MarkChanged(harmonics);
    }
    EXPECT_TRUE(here.UpdateIfChanged());
    const std::vector<float> first = PublishedCycle(off);
    lock.Lock(true, true, false);
    {
      const ZAudioThreadScope block;
      ZAllocationCounter counter;
      EXPECT_FALSE(off.UpdateIfChanged());
      if (ZAllocationCounter::Available()) {
        EXPECT_EQ(counter.Count(), 0);
      }
    }
    EXPECT_FALSE(off.IsChanged());
    EXPECT_EQ(PublishedCycle(off), first);
    lock.Unlock(true);
    owner.RunDeferredWork();
    EXPECT_NE(PublishedCycle(off), first);
    EXPECT_EQ(PublishedCycle(off), PublishedCycle(here)) << harmonics;
    const ZAudioThreadScope block;
    EXPECT_TRUE(off.UpdateIfChanged());
    EXPECT_FALSE(off.UpdateIfChanged());
    EXPECT_EQ(off.LiveHarmonics.Magnitudes, here.LiveHarmonics.Magnitudes);
  }
}

TEST(ZSignalGeneratorThreads, AudioThreadKeepsTheTableWhileTheLockIsBusy) {
  ZSignalGenerator generator;
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread holder([&] {
    generator.GetLock()->Lock(true, true, false);
    held = true;
    while (!release) std::this_thread::yield();
    generator.GetLock()->Unlock(true);
  });
  while (!held) std::this_thread::yield();
  generator.LiveShape.Shape = 13.0;
  generator.MarkChanged(false);
  EXPECT_FALSE(generator.UpdateIfChanged());
  EXPECT_TRUE(generator.IsChanged());
  EXPECT_EQ(PublishedCycle(generator)[100], BuiltIn(5)[100]);
  release = true;
  holder.join();
  EXPECT_TRUE(generator.UpdateIfChanged());
  EXPECT_FALSE(generator.IsChanged());
  EXPECT_EQ(PublishedCycle(generator)[100], BuiltIn(13)[100]);
}

TEST(ZSignalGeneratorThreads, ReadersNeverSeeAHalfRenderedTable) {
  ZSignalGenerator generator;
  std::atomic<bool> stop{false};
  std::atomic<int32_t> torn{0};
  std::thread reader([&] {
    while (!stop) {
      const ZSignalTableView view = generator.ReadTable();
      // Every published table is the whole sine or the whole saw.
      const bool sine = view.Points()[100] == BuiltIn(5)[100];
      const ZSignalShapes::Table& expected = BuiltIn(sine ? 5 : 13);
      for (int32_t j = 0; j < kGenN; j += 64)
        if (view.Points()[j] != expected[j]) ++torn;
    }
  });
  for (int32_t i = 0; i < 200; ++i) {
    generator.LiveShape.Shape = i % 2 == 0 ? 13.0 : 5.0;
    generator.Update();
  }
  stop = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}
