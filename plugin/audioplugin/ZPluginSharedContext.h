#pragma once
// The context record shared down a plug-in tree: a module adopts its container's record when it
// is attached with shared records, so the whole tree sees one set of values. Plug-ins that have
// no record of their own point at the process's default record.

#include <array>
#include <cstdint>

class ZAudioPlugin;

struct ZPluginSharedContext {
  // The plug-in whose record this is; null in the default record.
  ZAudioPlugin* owner = nullptr;
  // Set while modulation is suspended for the tree.
  bool modulationDisabled = false;
  // The control step, in samples, of the modulated gain helpers.
  int32_t controlStep = 16;
  // The frequency of MIDI note n in equal temperament, note 69 at 440 Hz.
  std::array<double, 128> noteFrequency{};

  // The process's default record. [any thread] Built on first use, never changed.
  static ZPluginSharedContext& Default() noexcept;
};
