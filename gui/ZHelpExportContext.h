#pragma once

// ZHelpExportContext: the state of one HTML help export run. A run walks an editor's windows and
// controls, writes a help section for every documented control to the page and saves the
// pictures of the sections as PNG files in an images folder that the page reaches as "images/".
// The starter owns the context; every function of the export receives it.
//
// Threads: [main thread] everything, on the GUI thread.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "core/ZStringMap.h"

class ZBitmap;
class ZStream;

// 0: no export runs. Any other value: a run is under way; controls take part through
// ZControl::ExportHelp and tool buttons through their help-export events, and each sub-window
// is reset and repainted before it is captured. Some controls leave parts of their help out at
// 2. Only the starter of a run sets it.
extern int32_t HelpExportMode;

class ZHelpExportContext {
 public:
  // True when the name is in the exported-windows set already (ASCII case and accents of Latin
  // letters ignored); otherwise adds it at its sorted place and returns false.
  bool MarkWindowExported(const ZString& name);
  const std::vector<ZString>& ExportedWindows() const noexcept { return exportedWindows_; }

  // The page being written, not owned.
  ZStream* page = nullptr;
  // The screenshot of the window being exported, not owned; each image of a section is cut
  // out of it. A sub-window export puts its own in for its sections.
  ZBitmap* screenshot = nullptr;
  ZString imagesFolder;
  // Title of a control type -> the HTML block describing it, one entry per title.
  ZStringDictionary controlTypes;
  // The titles in the order they were added, for the page's chapter on control types.
  std::vector<ZString> controlTypeTitles;
  // ExportControlHelp calls under way.
  int32_t depth = 0;
  // Heading nesting: headings use min(level, 5).
  int32_t level = 1;
  // Set while the first section of a sub-window is written inside its "subwindow" div.
  bool inSubWindow = false;

 private:
  std::vector<ZString> exportedWindows_;
};

// Puts the context's level and depth back at the end of the scope, however it ends, so that a
// failed export inside a run (contained by an event dispatch) leaves the run's nesting whole.
class ZHelpNestingScope {
 public:
  explicit ZHelpNestingScope(ZHelpExportContext& context)
      : context_(context), level_(context.level), depth_(context.depth) {}
  ~ZHelpNestingScope() {
    context_.level = level_;
    context_.depth = depth_;
    context_.inSubWindow = false;
  }
  ZHelpNestingScope(const ZHelpNestingScope&) = delete;
  ZHelpNestingScope& operator=(const ZHelpNestingScope&) = delete;

 private:
  ZHelpExportContext& context_;
  int32_t level_;
  int32_t depth_;
};

// One heading level deeper for the scope, however it ends: the sections of a control's parts
// nest under the control's own.
class ZHelpLevelScope {
 public:
  explicit ZHelpLevelScope(ZHelpExportContext& context) : context_(context) { ++context_.level; }
  ~ZHelpLevelScope() { --context_.level; }
  ZHelpLevelScope(const ZHelpLevelScope&) = delete;
  ZHelpLevelScope& operator=(const ZHelpLevelScope&) = delete;

 private:
  ZHelpExportContext& context_;
};
