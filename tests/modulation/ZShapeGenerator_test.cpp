#include "modulation/ZShapeGenerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "core/ZParkedEventSource.h"
#include "dsp/curves/ZEnvelope.h"
#include "modulation/ZSignalShapes.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"
#include "plugin/base/ZHostParameterEntry.h"

namespace {

// Modulates exactly the parameters in its set.
class ZShapeGeneratorPlugin : public ZAudioPluginBase {
 public:
  ZShapeGeneratorPlugin() : ZAudioPluginBase({nullptr, "Shapes", "Tools"}) {}
  bool IsParameterModulated(const ZParameter* parameter) const override {
    return modulated.count(parameter) != 0;
  }
  std::set<const ZParameter*> modulated;
};

class ZShapeGroupListener : public ZEventLinks {
 public:
  void OnGroup(ZSignalGeneratorEvent*) {}
};

class ZShapeGeneratorTest : public ::testing::Test {
 protected:
  void Create() { shapes.CreateParameters(&plugin, &generator, ZString("Shape"), true); }
  ZShapeTransformationParameters& Block() { return *shapes.GetBlock(); }

  ZShapeGeneratorPlugin plugin;
  ZSignalGenerator generator;
  ZShapeGenerator shapes;
};

TEST_F(ZShapeGeneratorTest, AnAssignableGeneratorExposesEveryParameterToTheHost) {
  Create();
  ASSERT_NE(shapes.GetBlock(), nullptr);
  EXPECT_EQ(Block().Bound.size(), 224u);
  for (const auto& group : Block().PointGroups) EXPECT_EQ(group.GetProxyCount(), 128);
  plugin.Initialize();
  ASSERT_EQ(plugin.GetParameterEntryCount(), 4 + 224 + 3 * 128);
  EXPECT_EQ(generator.BoundShapeGenerator, &shapes);
  struct Entry {
    int32_t index;
    const char* name;
  };
  // Main four, Custom sample, the step sequence, transformations, point groups, shape
  // harmonics in pairs, post-processing, generator, post-processor, harmonics in pairs.
  const Entry entries[] = {
      {0, "Shape - Shape"},
      {3, "Shape - Smoothness"},
      {4, "Shape - Custom sample"},
      {5, "Shape - Step sequencer - Value 1"},
      {37, "Shape - Step sequencer - Shape 1"},
      {69, "Shape - Transformations - Phase"},
      {73, "Shape - Transformations - Invert"},
      {74, "Shape - Custom shape - Point 1 X"},
      {202, "Shape - Shape transformation - Point 1 X"},
      {330, "Shape - Shape amplitude transformation - Point 1 X"},
      {458, "Shape - Shape harmonics - Level 1"},
      {459, "Shape - Shape harmonics - Phase 1"},
      {472, "Shape - Shape post-processing - Scale"},
      {474, "Shape - Generator - Harmonicity"},
      {479, "Shape - Post-processor - Sharpen"},
      {484, "Shape - Harmonics - Level 1"},
      {611, "Shape - Harmonics - Phase 64"},
  };
  for (const Entry& e : entries)
    EXPECT_STREQ(plugin.GetParameterEntry(e.index).GetHostName(), e.name) << e.index;
}

TEST_F(ZShapeGeneratorTest, TheBlockExistsOnlyWhileTheGeneratorIsAssignable) {
  generator.Settings.Assignable = false;
  Create();
  EXPECT_EQ(shapes.GetBlock(), nullptr);
  EXPECT_FALSE(shapes.UpdateTransformationParameters());
  plugin.Initialize();
  EXPECT_EQ(plugin.GetParameterEntryCount(), 4);

  generator.Settings.Assignable = true;
  EXPECT_TRUE(shapes.UpdateTransformationParameters());
  ZShapeTransformationParameters* block = shapes.GetBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(shapes.UpdateTransformationParameters());
  EXPECT_EQ(shapes.GetBlock(), block) << "a second call changes nothing";

  // "ACM" keeps the block of a generator that is no longer assignable.
  generator.Settings.Assignable = false;
  const uint8_t acm = ZPluginOptions::Global().ACM;
  ZPluginOptions::Global().ACM = 1;
  EXPECT_TRUE(shapes.UpdateTransformationParameters());
  EXPECT_EQ(shapes.GetBlock(), block);
  ZPluginOptions::Global().ACM = acm;
  EXPECT_TRUE(shapes.UpdateTransformationParameters());
  EXPECT_EQ(shapes.GetBlock(), nullptr);
}

TEST_F(ZShapeGeneratorTest, TextsShowAndReadTheSettingsValues) {
  Create();
  EXPECT_EQ(shapes.Shape.NormalizedToText(5.0 / 15.0), ZSignalGenerator::GetShapeText(5.0));
  EXPECT_EQ(shapes.Shape.GetDefaultNormalized(), 5.0 / 15.0) << "a new generator's sine";
  EXPECT_EQ(Block().Invert.NormalizedToText(0.5), ZString("On"));
  EXPECT_EQ(Block().Invert.NormalizedToText(0.49), ZString("Off"));
  struct Case {
    const char* text;
    bool read;
    double normalized;
  };
  const Case cases[] = {
      {"0.5", true, 0.75}, {"-1", true, 0.0}, {"7", true, 1.0}, {"x", false, 0.0}};
  for (const Case& c : cases) {
    double n = -1.0;
    EXPECT_EQ(Block().Phase.ReadNormalizedText(ZString::FromCString(c.text), n), c.read) << c.text;
    if (c.read) {
      EXPECT_DOUBLE_EQ(n, c.normalized) << c.text;
    }
  }
  // The last step shape repeats an earlier one's name, so its text carries the count.
  EXPECT_EQ(Block().StepShapes[0].NormalizedToText(1.0), ZString("Wobble 4 mirror (2)"));
  double n = -1.0;
  EXPECT_TRUE(Block().StepShapes[0].ReadNormalizedText(ZString("Wobble 4 mirror (2)"), n));
  EXPECT_DOUBLE_EQ(n, 36.5 / 37.0);
  EXPECT_FALSE(Block().StepShapes[0].ReadNormalizedText(ZString("No such shape"), n));
}

// Host writes reach the stored copy only; the processing side moves the live copy and makes the
// generator render; a generator event brings the stored setting to the live side.
TEST_F(ZShapeGeneratorTest, ParametersAndSettingsFollowEachOtherBothWays) {
  Create();
  ZGeneratorNumericParameter& skew = Block().Skew;
  generator.ClearChanged();
  EXPECT_TRUE(skew.SetNormalized(0.75));
  EXPECT_DOUBLE_EQ(generator.Settings.Shape.Skew, 0.5);
  EXPECT_EQ(generator.LiveShape.Skew, 0.0);
  EXPECT_FALSE(generator.IsChanged());
  EXPECT_FALSE(skew.SetNormalized(0.75)) << "no change";
  // The editors hear of host writes through the group's event, one pending post at a time.
  ZShapeGroupListener editor;
  auto& group = generator.GroupEvents[ZSignalGenerator::kGroupTransformations];
  group.AddListener(&editor, &ZShapeGroupListener::OnGroup);
  EXPECT_TRUE(skew.SetNormalized(0.8));
  EXPECT_TRUE(Block().Invert.SetNormalized(1.0));
  EXPECT_EQ(group.PendingCount(), 1);
  group.CancelPendingEvents();
  EXPECT_TRUE(skew.SetNormalized(0.75));
  skew.Changed(0.25);
  EXPECT_DOUBLE_EQ(generator.LiveShape.Skew, -0.5);
  EXPECT_TRUE(generator.IsChanged());
  EXPECT_FALSE(generator.IsSpectrumChanged());

  generator.Settings.Shape.Skew = -1.0;
  ZSignalGeneratorEvent payload{nullptr, &generator, -1};
  generator.ShapeValueEvents[ZSignalGenerator::kEventSkew].ExecuteImmediately(&payload);
  EXPECT_EQ(generator.LiveShape.Skew, -1.0);
  EXPECT_EQ(skew.GetNormalized(), 0.0);

  // The harmonic parameters rebuild the spectrum (the stored one at once); the tables' entries
  // do not.
  const auto before = generator.Settings.Harmonics.Magnitudes;
  EXPECT_TRUE(Block().Generator[0].SetNormalized(1.0));
  EXPECT_EQ(generator.Settings.Harmonics.Harmonicity, 1.0);
  EXPECT_NE(generator.Settings.Harmonics.Magnitudes, before);
  Block().Generator[2].Changed(0.2);
  EXPECT_DOUBLE_EQ(generator.LiveHarmonics.Fullness, 0.2);
  EXPECT_TRUE(generator.IsSpectrumChanged());
  Block().HarmonicLevels[3].SetNormalized(0.5);
  EXPECT_EQ(generator.Settings.Harmonics.Magnitudes[3], 0.5f);
  Block().HarmonicLevels[3].Changed(0.5);
  EXPECT_EQ(generator.LiveHarmonics.Magnitudes[3], 0.5f);
  EXPECT_FALSE(generator.IsSpectrumChanged());

  // The step shapes choose among 37 names; the steps' types exist once.
  ZGeneratorChoiceParameter& type = Block().StepShapes[4];
  EXPECT_TRUE(type.SetNormalized(1.0));
  EXPECT_EQ(generator.Settings.Types[4], 36);
  EXPECT_EQ(type.NormalizedToText(0.0), ZString("Default"));
  double n = -1.0;
  ASSERT_TRUE(type.ReadNormalizedText(ZString("Linear up"), n));
  type.Changed(n);
  EXPECT_EQ(generator.Settings.Types[4], 1);
  Block().Invert.Changed(0.6);
  EXPECT_TRUE(generator.Settings.Invert);
}

TEST_F(ZShapeGeneratorTest, IndexedEventsRefreshOnlyTheirParameter) {
  Create();
  generator.Settings.Shape.Steps.fill(0.5);
  ZSignalGeneratorEvent step{nullptr, &generator, 5};
  generator.StepEvents[0].ExecuteImmediately(&step);
  for (size_t i = 0; i < 8; ++i)
    EXPECT_EQ(generator.LiveShape.Steps[i] == 0.5, i == 5) << i;
  generator.Settings.Shape.Harmonic = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
  ZSignalGeneratorEvent payload{nullptr, &generator, 5};
  generator.TransformHarmonicEvents[0].ExecuteImmediately(&payload);
  for (size_t i = 0; i < 7; ++i)
    EXPECT_DOUBLE_EQ(generator.LiveShape.Harmonic[i], i == 5 ? 0.6 : 0.0) << i;

  // Entry 64 has no parameter: the live table takes it and the generator renders.
  generator.Settings.Harmonics.Magnitudes[64] = 0.25f;
  generator.Settings.Harmonics.Magnitudes[63] = 0.5f;
  generator.ClearChanged();
  payload.index = 64;
  generator.HarmonicArrayEvents[0].ExecuteImmediately(&payload);
  EXPECT_EQ(generator.LiveHarmonics.Magnitudes[64], 0.25f);
  EXPECT_NE(generator.LiveHarmonics.Magnitudes[63], 0.5f);
  EXPECT_TRUE(generator.IsChanged());
  payload.index = 63;
  generator.HarmonicArrayEvents[0].ExecuteImmediately(&payload);
  EXPECT_EQ(generator.LiveHarmonics.Magnitudes[63], 0.5f);
}

// Only parameters that modulation can drive are asked about; when none is modulated the
// generator stops being assignable and the next update gives the block back.
TEST_F(ZShapeGeneratorTest, CheckModulatedPrunesAnUnmodulatedBlock) {
  Create();
  plugin.modulated = {&Block().Scale};
  EXPECT_TRUE(shapes.CheckModulated(plugin));
  plugin.modulated = {&Block().PointGroups[2].GetProxy(7)};
  EXPECT_TRUE(shapes.CheckModulated(plugin));
  EXPECT_TRUE(generator.Settings.Assignable);

  plugin.modulated = {&Block().HarmonicPhases[2], &Block().ShapeHarmonicPhases[0],
                      &shapes.Shape};
  EXPECT_FALSE(shapes.CheckModulated(plugin));
  EXPECT_FALSE(generator.Settings.Assignable);
  EXPECT_TRUE(shapes.UpdateTransformationParameters());
  EXPECT_EQ(shapes.GetBlock(), nullptr);
  EXPECT_FALSE(shapes.CheckModulated(plugin));
}

TEST_F(ZShapeGeneratorTest, VersionsAndFrontFlagsFollowTheOptions) {
  shapes.BlockFront = true;
  shapes.OptionBits = ZShapeGenerator::kGeneratorGroups;
  shapes.VersionFloor = 100;
  Create();
  auto front = [](const ZParameter& p) {
    return (p.GetFlagsA() & ZParameterBase::kHostFirst) != 0;
  };
  EXPECT_TRUE(front(Block().Phase));
  EXPECT_FALSE(front(Block().Scale)) << "without bit 3";
  EXPECT_FALSE(front(Block().ShapeHarmonicLevels[0]));
  EXPECT_FALSE(front(Block().CustomSample));
  EXPECT_FALSE(front(shapes.Shape));
  EXPECT_EQ(shapes.Shape.GetVersion(), 100);
  EXPECT_EQ(Block().Phase.GetVersion(), 100);
  EXPECT_EQ(Block().Invert.GetVersion(), 150000);
  EXPECT_EQ(Block().Scale.GetVersion(), 110500);
  EXPECT_EQ(Block().HarmonicLevels[0].GetVersion(), 90000);
  // Without bit 1 the point groups stay out of the host table.
  plugin.Initialize();
  EXPECT_EQ(plugin.GetParameterEntryCount(), 4 + 224);
}

// A point moved by modulation makes the generator render the new shape.
TEST_F(ZShapeGeneratorTest, PointGroupsMakeTheGeneratorRender) {
  Create();
  generator.ClearChanged();
  Block().PointGroups[0].GetProxy(5).Changed(0.9);
  EXPECT_TRUE(generator.IsChanged());
  // A point beyond the envelope's moves nothing, yet the generator still renders.
  generator.ClearChanged();
  const int32_t points = generator.Settings.CustomShape.GetPointCount();
  Block().PointGroups[0].GetProxy(4 * points + 1).Changed(0.9);
  EXPECT_EQ(generator.Settings.CustomShape.GetPointCount(), points);
  EXPECT_TRUE(generator.IsChanged());
}


using ZShapeGeneratorThreads = ZShapeGeneratorTest;

// The cells and the envelope points are written under the generator's lock, which a render
// elsewhere copies the settings under: a block that finds it busy keeps them as they are (the
// processing value waits for the next delivery of parked notifications), and writes them once
// it is free.
TEST_F(ZShapeGeneratorThreads, ABlockWritesNothingWhileTheGeneratorIsBusy) {
  Create();
  ZGeneratorNumericParameter& phase = Block().Phase;
  // Custom shape, point 2 Y.
  ZParameter& point = Block().PointGroups[0].GetProxy(5);
  const ZControlPoint& live = generator.Settings.CustomShape.GetPoint(1);
  const double stored = phase.GetStored();
  const double y = live.y;
  std::atomic<int32_t> stage{0};
  std::thread holder([&] {
    generator.GetLock()->Lock(true, true, false);
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
    generator.GetLock()->Unlock(true);
  });
  while (stage.load() != 1) std::this_thread::yield();
  {
    const ZAudioThreadScope block;
    EXPECT_FALSE(phase.SetNormalized(0.9));
    phase.Changed(0.9);
    EXPECT_FALSE(point.SetNormalized(0.1));
  }
  EXPECT_EQ(phase.GetStored(), stored);
  EXPECT_EQ(phase.GetLive(), stored);
  EXPECT_EQ(live.y, y);
  stage.store(2);
  holder.join();
  generator.ClearChanged();
  ZParkedEventSource::FlushAll();
  EXPECT_DOUBLE_EQ(phase.GetLive(), 0.8);
  EXPECT_TRUE(generator.IsChanged());
  EXPECT_EQ(phase.GetStored(), stored);
  const ZAudioThreadScope block;
  EXPECT_TRUE(phase.SetNormalized(0.3));
  EXPECT_TRUE(point.SetNormalized(0.1));
  EXPECT_DOUBLE_EQ(phase.GetStored(), -0.4);
  EXPECT_NE(live.y, y);
}

// A value parked by a busy block never overwrites a newer one that a later block wrote.
TEST_F(ZShapeGeneratorThreads, AParkedValueGivesWayToALaterWrite) {
  Create();
  ZGeneratorNumericParameter& phase = Block().Phase;
  generator.GetLock()->Lock(true, true, false);
  std::thread block([&] {
    const ZAudioThreadScope scope;
    phase.Changed(0.9);
  });
  block.join();
  generator.GetLock()->Unlock(true);
  {
    const ZAudioThreadScope scope;
    phase.Changed(0.25);
  }
  ZParkedEventSource::FlushAll();
  EXPECT_DOUBLE_EQ(phase.GetLive(), -0.5);
}

// An editor writes every cell and point while renders handed off copy the settings on another
// thread (under ThreadSanitizer a write outside the lock shows as a race); the last render then
// is the very cycle the settings make.
TEST_F(ZShapeGeneratorThreads, EditsNeverRaceAHandedOffRender) {
  Create();
  generator.RenderOffAudioThread(plugin);
  std::vector<ZParameter*> parameters(Block().Bound.begin(), Block().Bound.end());
  for (ZEnvelopeParameters& group : Block().PointGroups)
    for (int32_t i = 0; i < group.GetProxyCount(); i += 5) parameters.push_back(&group.GetProxy(i));
  std::atomic<bool> done{false};
  std::thread editor([&] {
    for (ZParameter* parameter : parameters) {
      const double v = parameter->GetNormalized() < 0.5 ? 0.7 : 0.3;
      if (parameter->SetNormalized(v)) parameter->Changed(v);
    }
    done.store(true);
  });
  const auto look = [&] {
    const ZAudioThreadScope block;
    generator.UpdateIfChanged();
  };
  while (!done.load()) {
    look();
    plugin.RunDeferredWork();
  }
  editor.join();
  look();
  plugin.RunDeferredWork();
  std::vector<float> cycle(ZSignalGenerator::kTableSize);
  generator.RenderPreview(cycle.data());
  const ZSignalTableView table = generator.ReadTable();
  EXPECT_EQ(cycle, std::vector<float>(table.Points(), table.Points() + cycle.size()));
}
}  // namespace
