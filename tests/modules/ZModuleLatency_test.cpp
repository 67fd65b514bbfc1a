// A rack's latency follows its modules' set-up: after any parameter move, once the blocks have
// taken it and the rack has read its members' figures (as the host interface's check does), the
// rack reports what an impulse measures; in real time it does so from the block that takes the
// move, with no refresh. The audio thread's part of that never waits on a lock.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modules/autovolume/ZAutoVolume.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZSurgePress.h"
#include "tests/modules/ZBusyLock.h"
#include "tests/modules/ZModuleCases.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

using LatencyCase = moduletest::ModuleCase;

// Two blocks of quiet noise take the change (the second one a redesign that the first asked
// for); then the rack reads its members' figures as the host interface's check does. The rack's
// latency.
int32_t Settle(ModuleRack& rack) {
  const Stereo noise = moduletest::Noise(512, 0.01f);
  rack.Run(noise);
  rack.Run(noise);
  EXPECT_TRUE(rack.container.RefreshLatency());
  return rack.container.GetLatency();
}

class ModuleLatency : public ::testing::TestWithParam<LatencyCase> {};

TEST_P(ModuleLatency, EveryParameterMoveLeavesTheRackReportingTheMeasuredDelay) {
  const LatencyCase& c = GetParam();
  ModuleRack rack(c.type, c.factory, 512, c.inputs);
  rack.RenderOffline();
  int32_t reported = Settle(rack);
  for (ZParameter* parameter : rack.module->GetRegisteredParameters()) {
    const double start = parameter->GetNormalized();
    for (const double position : {1.0, 0.5, 0.0, start}) {
      const std::string label =
          moduletest::SweepLabel(*parameter) + " at " + std::to_string(position);
      moduletest::SetKnob(*parameter, position);
      const int32_t latency = Settle(rack);
      EXPECT_EQ(latency, rack.module->ComputeLatency()) << label;
      // Each change is measured: the impulse arrives where the rack says.
      if (latency != reported) {
        EXPECT_EQ(rack.MeasuredLatency(latency + 2048), latency) << label;
      }
      reported = latency;
    }
  }
}

// In real time the module's blocks take a move (its in-block set-up, then the redesign that the
// library's timer runs); the figures are read right after, with no refresh of the rack.
void TakeInRealTime(ModuleRack& rack) {
  const Stereo noise = moduletest::Noise(512, 0.01f);
  rack.Run(noise);
  rack.container.RunDeferredWork();
  rack.Run(noise);
}

// The impulse's arrival on the module's line and on the plain line beside it, each measured with
// the other line muted.
std::pair<int32_t, int32_t> MeasureBothLines(ModuleRack& rack,
                                             ZAudioPluginModular::Processor& beside,
                                             int32_t length) {
  beside.Mute = true;
  const int32_t own = rack.MeasuredLatency(length);
  beside.Mute = false;
  rack.record->Mute = true;
  const int32_t aligned = rack.MeasuredLatency(length);
  rack.record->Mute = false;
  return {own, aligned};
}

// Real time, a module beside the one under test: once the module has announced a change (one
// that names its latency ceiling, from the first routing), its stage has room, and from then on every move that changes the module's delay changes the
// stage's compensation and the rack's figure in the block that takes it, without a new
// routing; both lines arrive where the rack says.
TEST_P(ModuleLatency, InRealTimeTheStageFollowsInTheBlockThatTakesTheMove) {
  const LatencyCase& c = GetParam();
  ModuleRack rack(c.type, c.factory, 512, c.inputs);
  ZAudioPluginModular::Processor& beside = rack.AddBeside();
  TakeInRealTime(rack);
  int32_t reported = rack.container.GetLatency();
  for (ZParameter* parameter : rack.module->GetRegisteredParameters()) {
    const double start = parameter->GetNormalized();
    for (const double position : {1.0, 0.5, 0.0, start}) {
      const std::string label =
          moduletest::SweepLabel(*parameter) + " at " + std::to_string(position);
      const bool room = rack.record->LatencyRoom.load();
      const int32_t serial = rack.container.RoutingSerial.load();
      moduletest::SetKnob(*parameter, position);
      TakeInRealTime(rack);
      const int32_t latency = rack.container.GetLatency();
      EXPECT_EQ(latency, rack.module->GetLatencyInForce()) << label;
      // A ceiling too low would leave a stage without the room a first move needs.
      const int32_t ceiling = rack.module->GetLatencyCeiling();
      if (ceiling >= 0) {
        EXPECT_LE(latency, ceiling) << label;
      }
      if (latency == reported) continue;
      if (room) {
        EXPECT_EQ(rack.container.RoutingSerial.load(), serial) << label;
      }
      EXPECT_EQ(MeasureBothLines(rack, beside, latency + 2048), std::make_pair(latency, latency))
          << label;
      reported = latency;
    }
  }
}

// The dynamics module's look-ahead counts only while a stage, the gate or the custom shape is
// on. Real time, look-ahead already at 5 ms: the rack's routing keeps room for the module's
// longest look-ahead before anything moved, so each switch that moves the module between idle
// and active moves the stage and the rack's figure in the block that takes it, with no new
// routing.
TEST(DynamicsSwitchLatency, EachSwitchMovesTheRackInTheBlockThatTakesIt) {
  struct SwitchCase {
    const char* name;
    bool firstOn;
    void (*flip)(ZDynamics&);
  };
  const SwitchCase cases[] = {
      {"gate on", false, [](ZDynamics& m) { moduletest::SetKnob(m.Gate, 1.0); }},
      {"processor 1 off", true, [](ZDynamics& m) { moduletest::SetKnob(m.Stages[0].Panel, 0.0); }},
      {"processor 2 on", false, [](ZDynamics& m) { moduletest::SetKnob(m.Stages[1].Panel, 1.0); }},
      {"custom shape loaded on", false,
       [](ZDynamics& m) {
         ZXMLItem item(ZString("Module"));
         item.SetAttribute(ZXMLKey("EnabledCustomShape"), ZVariant(true));
         m.StoreSettings(ZStoreContext{0, &item});
       }},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleRack rack("Dynamics", &ZDynamics::CreateDynamics, 512, 2);
    ZAudioPluginModular::Processor& beside = rack.AddBeside();
    auto& dynamics = static_cast<ZDynamics&>(*rack.module);
    dynamics.LookAhead.GetValue().Set(0.005);
    dynamics.LookAhead.ApplyNow();
    // The gate open on the noise before the impulse, so that the impulse arrives whole.
    dynamics.GateThreshold.GetValue().Set(0.01);
    dynamics.GateThreshold.ApplyNow();
    dynamics.Stages[0].Panel.SetOn(c.firstOn);
    rack.container.RebuildRoutingLocked();
    ASSERT_EQ(rack.container.GetLatency(), c.firstOn ? 240 : 0);
    ASSERT_TRUE(rack.record->LatencyRoom.load());
    const int32_t serial = rack.container.RoutingSerial.load();
    c.flip(dynamics);
    TakeInRealTime(rack);
    EXPECT_EQ(rack.container.RoutingSerial.load(), serial);
    const int32_t expected = c.firstOn ? 0 : 240;
    EXPECT_EQ(dynamics.GetLatencyInForce(), expected);
    EXPECT_EQ(rack.container.GetLatency(), expected);
    EXPECT_EQ(MeasureBothLines(rack, beside, 4096), std::make_pair(expected, expected));
  }
}

// Every look-ahead at its longest reaches the ceiling the module names, exactly (a rack's room
// would otherwise be sized for less or more than the module can ask), real time, with no new
// routing: the stage already had the room.
TEST(ModuleLatencyCeiling, TheLongestSettingsReachTheCeilingInTheRoomTheRackKept) {
  struct CeilingCase {
    const char* type;
    ZModuleFactory factory;
    int32_t inputs;
    void (*longest)(ZAudioPlugin&);
  };
  const CeilingCase cases[] = {
      {"Dynamics", &ZDynamics::CreateDynamics, 2,
       [](ZAudioPlugin& m) { moduletest::SetKnob(static_cast<ZDynamics&>(m).LookAhead, 1.0); }},
      {"Limiter", &ZLimiter::CreateLimiter, 1,
       [](ZAudioPlugin& m) {
         auto& limiter = static_cast<ZLimiter&>(m);
         moduletest::SetKnob(limiter.Attack, 1.0);
         moduletest::SetKnob(limiter.PeakHold, 1.0);
         moduletest::SetKnob(limiter.LookAhead, 1.0);
       }},
      {"SurgePress", &ZSurgePress::Create, 2,
       [](ZAudioPlugin& m) { moduletest::SetKnob(static_cast<ZSurgePress&>(m).LookAhead, 1.0); }},
      {"AutoVol", &ZAutoVolume::Create, 2,
       [](ZAudioPlugin& m) {
         auto& volume = static_cast<ZAutoVolume&>(m);
         moduletest::SetKnob(volume.SpeedModeParameter, 1.0);
         moduletest::SetKnob(volume.Speed, 0.0);
         moduletest::SetKnob(volume.LookAhead, 1.0);
       }},
  };
  for (const CeilingCase& c : cases) {
    SCOPED_TRACE(c.type);
    ModuleRack rack(c.type, c.factory, 512, c.inputs);
    TakeInRealTime(rack);
    const int32_t ceiling = rack.module->GetLatencyCeiling();
    ASSERT_TRUE(rack.record->LatencyRoom.load());
    const int32_t serial = rack.container.RoutingSerial.load();
    c.longest(*rack.module);
    TakeInRealTime(rack);
    EXPECT_EQ(rack.module->GetLatencyInForce(), ceiling);
    EXPECT_EQ(rack.container.GetLatency(), ceiling);
    EXPECT_EQ(rack.container.RoutingSerial.load(), serial);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, ModuleLatency,
                         ::testing::ValuesIn(moduletest::EveryModuleType()),
                         moduletest::ModuleCaseName);

// An editor holds the module's processing lock while 40 blocks run past the quarter-second
// check of a look-ahead change: every block takes the try-lock's other path (the module passes
// its input through), the check marks the figures for a fresh read instead of waiting for the
// lock, the refresh leaves a module held elsewhere marked rather than read it mid-set-up, and
// once the lock is free the rack reports the new delay.
TEST(ModuleLatencyCheck, AModuleLockHeldElsewhereNeverStallsABlock) {
  ModuleRack rack("AutoVol", &ZAutoVolume::Create, 512, 2);
  auto& volume = static_cast<ZAutoVolume&>(*rack.module);
  moduletest::SetKnob(volume.LookAhead, 0.5);
  ASSERT_GT(volume.GetLatencyCountdown(), 0);
  ASSERT_LT(volume.GetLatencyCountdown(), 40 * 512);
  const Stereo noise = moduletest::Noise(40 * 512, 0.5f);
  {
    const moduletest::BusyLock editor(volume.GetProcessingLock());
    EXPECT_EQ(rack.Run(noise), noise);
    EXPECT_EQ(volume.GetLatencyCountdown(), -1);
    EXPECT_TRUE(rack.container.IsLatencyStale());
    EXPECT_FALSE(rack.container.RefreshLatency());
    EXPECT_TRUE(rack.container.IsLatencyStale());
    EXPECT_TRUE(volume.IsLatencyStale());
  }
  EXPECT_EQ(Settle(rack), 600);
  EXPECT_EQ(rack.MeasuredLatency(), 600);
}

// A rack busy on another thread is left marked, and the next refresh reads it.
TEST(ModuleLatencyCheck, ABusyRackStaysMarkedForTheNextRefresh) {
  ModuleRack rack("AutoVol", &ZAutoVolume::Create, 512, 2);
  auto& volume = static_cast<ZAutoVolume&>(*rack.module);
  moduletest::SetKnob(volume.LookAhead, 0.5);
  rack.Run(Stereo(2, std::vector<float>(512)));
  EXPECT_TRUE(rack.container.IsLatencyStale());
  {
    const moduletest::BusyLock editor(rack.container.GetProcessingLock());
    EXPECT_FALSE(rack.container.RefreshLatency());
    EXPECT_TRUE(rack.container.IsLatencyStale());
    // The block that took the look-ahead already put the rack's new figure in force.
    EXPECT_EQ(rack.container.GetLatency(), 600);
  }
  EXPECT_TRUE(rack.container.RefreshLatency());
  EXPECT_FALSE(rack.container.IsLatencyStale());
  EXPECT_EQ(rack.container.GetLatency(), 600);
}

}  // namespace
