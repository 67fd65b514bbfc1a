#pragma once
// ZModuleDisplay: a display of a module panel (a graph, an analyser, meters) over the seams its
// module leaves for the editor. A display attaches to its sources when it is made, refreshes
// from the GUI tick, and detaches in its destructor, so that a closed panel leaves nothing for
// the audio side to feed.
//
// ZModuleDisplay::Create makes the displays of a plug-in by its class (or of a modulator), in
// the display slot of its panel; a plug-in without displays gets none. The rack's root plug-in
// also shows its macro controls.
//
// Threads: [main thread] everything.

#include <memory>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"

class ZControl;
class ZGraphEditor;

class ZModuleDisplay {
 public:
  ZModuleDisplay() = default;
  ZModuleDisplay(const ZModuleDisplay&) = delete;
  ZModuleDisplay& operator=(const ZModuleDisplay&) = delete;
  virtual ~ZModuleDisplay() = default;

  // The control that shows the display (a child of the slot, owned by it).
  virtual ZControl& View() const = 0;
  // Takes what the sources gave since the last tick and repaints.
  virtual void Tick() = 0;
  // Whether the display is registered with a source of the module now.
  virtual bool IsAttached() const = 0;

  static std::vector<std::unique_ptr<ZModuleDisplay>> Create(ZAudioPlugin& plugin, ZControl& slot);
  // A graph axis position 0..1 in whole percent ("100%"), narrow enough for the label column.
  static void FormatWholePercent(ZString& out, ZGraphEditor& editor, double position);
  // A modulator's: the meters of its follower and envelope sections, their transfer graphs,
  // the envelope's ADSR shapes, then its shape's editor.
  static std::vector<std::unique_ptr<ZModuleDisplay>> Create(ZAudioPlugin::ZLFO& modulator,
                                                             ZControl& slot);
};
