#pragma once
// ZSettingsLoad: the one way settings are loaded into a plug-in, shared by the plug-in base's
// host state, the group presets of panel headers and the plug-in's own presets. (The full
// plug-in's host state, ZAudioPlugin::StoreLock, takes the same locks in the same order around
// its own rollback and nested module loads.)
//
// Before the load the top-level plug-in's state becomes an undo step (when asked) and its undo
// recording is suspended, and the plug-in's load counter is raised: what the load changes is
// neither echoed to the host nor recorded value by value. The load runs under the plug-in's
// parameter-list, processing and automation locks, taken in that order as every load takes them
// (the audio thread passes blocks through meanwhile). A load that throws runs the rollback under
// the same locks, so that it puts back what it had changed, and its error passes on. The history
// is emptied, the hooks run and the host hears of the load only after the locks are released, so
// that their calls back into the plug-in never meet a block held up by the load; a failed load
// skips them.
//
// [main thread]

#include <cstdint>
#include <functional>

class ZAudioPluginBase;

class ZSettingsLoad {
 public:
  // What the load does besides its body.
  static constexpr uint8_t kUndoStep = 0x01;      // the state before it becomes an undo step
  static constexpr uint8_t kNoMerge = 0x02;       // never merged with an identical last step
  static constexpr uint8_t kClearHistory = 0x04;  // the undo history emptied afterwards
  static constexpr uint8_t kSettingsHooks = 0x08;  // OnSettingsLoaded, RefreshEditorIfPending
  static constexpr uint8_t kSendValues = 0x10;     // every changed value sent to the host
  static constexpr uint8_t kPresetChanged = 0x20;  // a top-level plug-in's host told of a preset

  using Body = std::function<void()>;

  // The undo step, when asked, is recorded here: what the caller keeps for its rollback is
  // taken after it.
  ZSettingsLoad(ZAudioPluginBase& plugin, uint8_t steps);
  ZSettingsLoad(const ZSettingsLoad&) = delete;
  ZSettingsLoad& operator=(const ZSettingsLoad&) = delete;

  // Runs load as the settings load, with the other steps. rollback may be empty (the caller
  // puts a failed load back itself).
  void Run(const Body& load, const Body& rollback);

 private:
  ZAudioPluginBase& plugin_;
  ZAudioPluginBase& top_;
  uint8_t steps_;
};
