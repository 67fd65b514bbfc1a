// The dynamics family's detector windows and follower delays: a host moving a time to the top
// of its range inside an audio block allocates nothing there. Short ranges find the room the
// set-up reserved and apply at once; long ones keep their last length until the module's
// deferred growth has run off the audio thread. A lengthened time allocates no more than a
// re-setup that lengthens nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "core/ZParkedEventSource.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZSurgePress.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

constexpr double kWindowRate = 48000.0;
constexpr int32_t kWindowBlock = 512;

// One time of a module: the parameter, the length it gave the window or line of channel 1 (the
// last one), that length at the top of the range in samples at 48 kHz, and whether the top is
// beyond the room reserved at set-up (applied only after the deferred growth).
template <class M>
struct WindowRow {
  const char* name;
  std::function<ZParameter&(M&)> parameter;
  std::function<int32_t(M&)> applied;
  int32_t longest;
  bool deferred = false;
};

int32_t HoldLength(const ZDetectorChannel& channel) { return channel.HoldWindow.GetCount(); }
int32_t RMSLength(const ZDetectorChannel& channel) { return channel.RMSWindow.GetLength(); }

// A stereo module outside any rack, set up at 48 kHz with its side-chain bus fed, prepared by
// `enable`; each row's parameter goes to the top of its range inside an audio block, and the
// blocks that follow (re-setup included) allocate no more than after a change that lengthens
// nothing (by default a re-setup that moved nothing).
// They run at the new length, or for a deferred row at the old one until the growth has run.
template <class M>
void ExpectLongestWindowsInPlace(const char* creationName, const std::function<void(M&)>& enable,
                                 const std::vector<WindowRow<M>>& rows,
                                 const std::function<void(M&, int)>& unrelatedChange =
                                     [](M& m, int) { m.RequestReset(); }) {
  SCOPED_TRACE(creationName);
  M module{ZPluginCreationContext{nullptr, ZString::FromCString(creationName), ZString()}};
  module.Initialize();
  module.SetSampleRate(kWindowRate);
  module.SetChannelCount(2);
  module.HostMaxBlockSize = kWindowBlock;
  module.Setup();
  enable(module);
  const moduletest::Stereo noise = moduletest::Noise(kWindowBlock, 0.5f);
  moduletest::Stereo out(2, std::vector<float>(kWindowBlock));
  float* inputs[4] = {const_cast<float*>(noise[0].data()), const_cast<float*>(noise[1].data()),
                      const_cast<float*>(noise[0].data()), const_cast<float*>(noise[1].data())};
  float* outputs[2] = {out[0].data(), out[1].data()};
  const auto blocks = [&] {
    for (int b = 0; b < 3; ++b) {
      if (module.TakeResetRequest()) module.ResetProcessing();
      module.ProcessBasicPlugin(inputs, outputs, kWindowBlock);
    }
  };
  const auto allocations = [&](const std::function<void()>& change) {
    const ZAudioThreadScope block;
    const ZAllocationCounter counter;
    change();
    // Listeners parked while a timer tick held the event lock run now.
    ZParkedEventSource::FlushAll();
    blocks();
    return counter.Count();
  };
  blocks();
  int turn = 0;
  for (const WindowRow<M>& row : rows) {
    // The second time: a first change may size storage that later ones reuse.
    allocations([&] { unrelatedChange(module, ++turn); });
    const int64_t resetup = allocations([&] { unrelatedChange(module, ++turn); });
    const int32_t before = row.applied(module);
    {
      // Held as the host's block holds it: the timer, woken by a deferred growth, waits.
      const ZLockGuard held(module.GetProcessingLock(), true, true);
      const int64_t lengthened =
          allocations([&] { moduletest::SetKnob(row.parameter(module), 1.0); });
      EXPECT_EQ(lengthened, resetup) << row.name;
      EXPECT_NEAR(row.applied(module), row.deferred ? before : row.longest, 1) << row.name;
    }
    if constexpr (requires { module.RunPendingGrowth(); }) module.RunPendingGrowth();
    EXPECT_NEAR(row.applied(module), row.longest, 1) << row.name;
    blocks();
    EXPECT_EQ(moduletest::FirstNonFinite(out), -1) << row.name;
  }
  module.Uninitialize();
}

TEST(ZDetectorWindows, LengtheningATimeInsideABlockAllocatesNothingThere) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";

  const auto dynamicsChannel = [](ZDynamics& m) -> const ZDetectorChannel& {
    return m.GetChannelState(1);
  };
  ExpectLongestWindowsInPlace<ZDynamics>(
      "Dynamics", [](ZDynamics& m) { m.Stages[0].Panel.SetOn(true); },
      {{"peak hold", [](ZDynamics& m) -> ZParameter& { return m.PeakHold; },
        [&](ZDynamics& m) { return HoldLength(dynamicsChannel(m)); }, 48001},
       {"RMS length", [](ZDynamics& m) -> ZParameter& { return m.RMSLength; },
        [&](ZDynamics& m) { return RMSLength(dynamicsChannel(m)); }, 4800}});

  ExpectLongestWindowsInPlace<ZLimiter>(
      "Limiter", [](ZLimiter&) {},
      {{"peak hold", [](ZLimiter& m) -> ZParameter& { return m.PeakHold; },
        [](ZLimiter& m) { return HoldLength(m.GetChannelState(1)); }, 2401}});

  // The last follower, switched on: every follower has its own windows and delay lines.
  ExpectLongestWindowsInPlace<ZSurgePress>(
      "SurgePress", [](ZSurgePress& m) { m.Followers[3].Panel.SetOn(true); },
      {{"peak hold", [](ZSurgePress& m) -> ZParameter& { return m.Followers[3].PeakHold; },
        [](ZSurgePress& m) { return HoldLength(m.FollowerChannels(3)[1]); }, 480001, true},
       {"RMS length", [](ZSurgePress& m) -> ZParameter& { return m.Followers[3].RMSLength; },
        [](ZSurgePress& m) { return RMSLength(m.FollowerChannels(3)[1]); }, 480000, true},
       {"delay", [](ZSurgePress& m) -> ZParameter& { return m.Followers[3].Delay; },
        [](ZSurgePress& m) { return m.FollowerDelay(3, 1).GetLength(); }, 480000, true}});

  const auto sieveEnable = [](ZSurgeSieve& m) {
    moduletest::SetKnob(m.Followers[1].Enable, 1.0);
  };
  ExpectLongestWindowsInPlace<ZSurgeSieve>(
      "SurgeSieve", sieveEnable,
      {{"peak hold", [](ZSurgeSieve& m) -> ZParameter& { return m.Followers[1].PeakHold; },
        [](ZSurgeSieve& m) { return HoldLength(m.Followers[1].GetDetectorChannel(1)); }, 480001,
        true},
       {"RMS length", [](ZSurgeSieve& m) -> ZParameter& { return m.Followers[1].RMSLength; },
        [](ZSurgeSieve& m) { return RMSLength(m.Followers[1].GetDetectorChannel(1)); }, 480000,
        true},
       {"delay", [](ZSurgeSieve& m) -> ZParameter& { return m.Followers[1].Delay; },
        [](ZSurgeSieve& m) { return m.Followers[1].GetDelayLine(1).GetLength(); }, 480000,
        true}});

  // Band 1 with dynamics: each band instance has its own detector windows and delay line.
  const auto eqBand = [](ZDynamicEq& m) -> EqBandParameterSet& {
    return *m.Equalizer.BandParameters.Sets[0];
  };
  const auto eqChannel = [](ZDynamicEq& m) -> ZDetectorChannel& {
    return m.Equalizer.States[1].DetectorChannels[0];
  };
  ExpectLongestWindowsInPlace<ZDynamicEq>(
      "DynamicEq",
      [&](ZDynamicEq& m) {
        moduletest::SetKnob(eqBand(m).Enable, 1.0);
        moduletest::SetKnob(eqBand(m).Dynamics, 0.0);
      },
      {{"peak hold", [&](ZDynamicEq& m) -> ZParameter& { return eqBand(m).PeakHold; },
        [&](ZDynamicEq& m) { return HoldLength(eqChannel(m)); }, 48001},
       {"RMS length", [&](ZDynamicEq& m) -> ZParameter& { return eqBand(m).RMSLength; },
        [&](ZDynamicEq& m) { return RMSLength(eqChannel(m)); }, 48000},
       {"detector delay", [&](ZDynamicEq& m) -> ZParameter& { return eqBand(m).DetectorDelay; },
        [](ZDynamicEq& m) { return m.Equalizer.States[1].DetectorDelays[0].GetRequestedLength(); },
        48000, true}},
      // The band's filters are redesigned on any band change (with allocations of their own).
      [&](ZDynamicEq& m, int turn) { moduletest::SetKnob(eqBand(m).Attack, 0.05 * turn); });

  // Band 2 switched on with dynamics inside a block: its detector had no windows, so they keep
  // their lengths until the deferred growth has run.
  const auto secondBand = [](ZDynamicEq& m) -> EqBandParameterSet& {
    return *m.Equalizer.BandParameters.Sets[1];
  };
  ExpectLongestWindowsInPlace<ZDynamicEq>(
      "DynamicEq", [](ZDynamicEq&) {},
      {{"band with dynamics", [&](ZDynamicEq& m) -> ZParameter& { return secondBand(m).Enable; },
        [&](ZDynamicEq& m) {
          ZDetectorChannelList& list = m.Equalizer.States[1].DetectorChannels;
          return list.Count() > 0 ? HoldLength(list[list.Count() - 1]) : 1;
        },
        48001, true}},
      [&](ZDynamicEq& m, int turn) {
        moduletest::SetKnob(secondBand(m).Dynamics, 0.0);
        moduletest::SetKnob(secondBand(m).PeakHold, 1.0);
        moduletest::SetKnob(secondBand(m).Attack, 0.05 * turn);
      });
}

}  // namespace
