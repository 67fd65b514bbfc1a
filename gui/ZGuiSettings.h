#pragma once

// ZGuiSettings: the global GUI settings kept in "GPU.xml" in the user data folder. Each value
// has a start value (in force while no file was read) and a default (taken when the file lacks
// the key; a value equal to it is not written). The values read off the GUI thread are atomics.
//
// Threads: [main thread] Load, Save and Serialize; [any thread] reading the atomics.

#include <atomic>
#include <cstdint>

#include "core/ZString.h"

class ZXMLItem;

class ZGuiSettings {
 public:
  static constexpr char kFileName[] = "GPU.xml";
  static constexpr char kRootName[] = "GPU";

  // The start values.
  ZGuiSettings();

  // Store: writes every value that differs from its default onto root and removes the others'
  // attributes; load: takes each attribute found, the default for each one missing. Both make
  // the sample root absolute; a loaded sample root that names no folder becomes the default.
  void Serialize(ZXMLItem& root, bool store);
  // Reads the file; a missing or unreadable one leaves every value as it is. True when read.
  bool Load(const ZString& path);
  // Writes the file as XML text, keeping the attributes of the old file it does not know.
  void Save(const ZString& path);
  // The process-wide switches of the readers below the GUI take the loaded values, and so do
  // the engine switches.
  void Apply() const;
  // The switches of layers above the GUI that follow "PluginSleepOnSilence" and
  // "SaturationAntialiasing"; the product puts them in place at load (null: none).
  using EngineSwitches = void (*)(bool sleepOnSilence, bool saturationAntialiasing);
  static void SetEngineSwitches(EngineSwitches switches) noexcept;

  std::atomic<int32_t> enable{2};
  bool hdpi = true;
  std::atomic<int32_t> fps{40};
  std::atomic<bool> enablePluginKeyboardInput{false};
  std::atomic<bool> forwardPluginKeyboardInput{true};
  std::atomic<bool> pluginSleepOnSilence{true};
  bool checkForUpdates = true;
  std::atomic<bool> saturationAntialiasing{true};
  int32_t samplePreloadingLength = 1;
  int32_t sampleMaxMemory = 10000;
  bool sampleMinimizeSize = true;
  std::atomic<bool> disableZBX{false};
  int32_t parallelLoadingThreads = 4;
  ZString sampleRoot;
  bool tabletMode = false;
};
