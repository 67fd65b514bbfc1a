#pragma once
// The settings record shared down a plug-in tree: every plug-in has its own, and a module
// attached with shared records uses its container's instead, so that the modules of one tree
// share one rate per sync group, one replacement log and one set of engine options.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/ZString.h"
#include "plugin/audioplugin/ZAnalysisTaps.h"
#include "plugin/audioplugin/ZRateSync.h"

struct ZSharedSettings {
  // A stored LFO block size outside 1 ... this is corrupt: below 1 the modulator steps would
  // never advance, and no host block comes near the upper end.
  static constexpr int32_t kMaxLFOBlockSizeLimit = 65536;

  bool Sinc = false;
  // Product options that the product class sets for its whole tree; modules read the bits they
  // know (the chorus: bit 0 no default saturation, bit 1 rates up to 100 Hz; the bits below).
  // Read when a module creates its parameters.
  uint8_t ProductOptions = 0;
  // The dynamics module offers its custom shape's points, and its side-chain equaliser's bands
  // (as the limiter does its own), to the host.
  static constexpr uint8_t kDynamicsAutomateCustomShape = 0x04;
  static constexpr uint8_t kDynamicsAutomateEq = 0x08;
  // The large compressor offers its followers' side-chain equalisers' bands, and the points of
  // their transformation curves, to the host.
  static constexpr uint8_t kSurgePressAutomateFollowerEq = 0x10;
  static constexpr uint8_t kSurgePressAutomateFollowerTransform = 0x20;
  ZRateSyncRecord RateSync[kRateSyncGroupCount];
  // Puts every plug-in of the tree into sync group 0.
  bool AllInSyncGroupZero = false;
  bool SynchronizePhase = false;
  // Set by the host's GUI thread, read by the audio thread's block set-up.
  std::atomic<bool> EditorOpen{false};
  int32_t LoadedVersion = 0;
  // The load report: the problems container loads found, shown to the user after the load
  // under its title. A module's growth on the timer thread adds the settings the memory budget
  // refused: the plug-in reads and writes both under LoadMessagesLock.
  ZString LoadMessages;
  ZString LoadMessagesTitle;
  std::mutex LoadMessagesLock;
  // One line per stored parameter name that a load had to replace.
  ZString ReplacementLog;
  // Read by the audio thread at every block, while a save or a load may run.
  std::atomic<int32_t> MaxLFOBlockSize{256};
  std::atomic<int32_t> MaxLFOBlockSizeOffline{2048};
  // Set while modulation depth is suspended for the tree.
  bool ModulationSuspended = false;
  // The mid/side state of the root's channel mode.
  uint8_t MidSide = 0;
  // Module processing takes no locks (ZAudioPlugin::ProcessChildLocked).
  bool NoLock = false;
  // Written by the modules of a container, read by the root's FeedAnalysisTaps; null until the
  // container creates them.
  std::unique_ptr<ZAnalysisTapBuffers> AnalysisTaps;
};
