#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ZParameterTestOwner.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

// The host writes, the audio thread reads the processing side and ramps, the GUI drains the
// posted changes: the numbers they share are atomics, so none of them waits and none races.
TEST(ZParameterThreads, HostAudioAndGuiShareANumberWithoutLocks) {
  // The library context switches the event lock on at start-up; posting from one thread while
  // another drains the queue relies on it.
  SetGlobalEventLockEnabled(true);
  std::atomic<double> processing{0.0};
  ZDecibelParameter gain(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  gain.BindProcessing(processing);
  ZParameter::SetupSimple(gain, nullptr, ZString("Gain"), ZString(), ZString());
  static const char* const kNames[] = {"A", "B", "C"};
  ZSwitchParameter mode(ZValueRef<int32_t>::Own(0), 3, kNames);
  ZOnOffParameter enable;

  struct TextReader : ZEventLinks {
    void Read(ZParameterEvent* event) {
      lengths += static_cast<ZParameterBase*>(event->sender)->GetValueText().Length();
    }
    int64_t lengths = 0;
  } gui;
  gain.OnChangePosted.AddListener(&gui, &TextReader::Read);

  constexpr int kRounds = 2000;
  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int i = 0; i < kRounds; ++i) {
      const double n = (i % 97) / 96.0;
      gain.SetNormalized(n);
      gain.NotifyChanged(false, false, true);
      mode.SetNormalized(n);
      enable.SetNormalized(n);
    }
    done = true;
  });
  std::thread audio([&] {
    float block[32];
    double start = 0, step = 0;
    while (!done) {
      gain.ComputeGainRamp(32, start, step, 1.0);
      gain.SetRamp(gain.GetLastApplied(), gain.GetProcessing());
      gain.ComputeBlockRamp(nullptr, 32, block);
      (void)mode.GetNormalized();
      (void)enable.IsOn();
    }
  });
  std::thread guiThread([&] {
    while (!done) ZEventQueue::Global().ExecutePendingEvents();
  });
  host.join();
  audio.join();
  guiThread.join();
  ZEventQueue::Global().ExecutePendingEvents();

  EXPECT_EQ(processing.load(), gain.GetValue().Get());
  EXPECT_GT(gui.lengths, 0);
  SetGlobalEventLockEnabled(false);
}

}  // namespace
