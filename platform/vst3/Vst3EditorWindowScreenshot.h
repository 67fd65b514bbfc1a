#pragma once

// The system's own interface on its editor views: one of the windows the editor opens, drawn
// off screen and written as a PNG file, for tools that have no display.

#include "platform/vst3/Vst3Base.h"

namespace platform::vst3 {

class IEditorWindowScreenshot : public FUnknown {
 public:
  // The window the editor knows by name (UTF-8) into the PNG file at path (UTF-8), as it opens
  // over the editor at the editor's own size. kResultFalse when it cannot be drawn or written
  // (nothing is left at path then), kInvalidArgument for a null argument or a name the editor
  // has no window for.
  virtual tresult writeWindowScreenshot(const char8* path, const char8* window) = 0;
  static constexpr Uid iid = Uid::FromWords(0x4C445753, 0x484F5433, 0x61C4E28B, 0x0F97D35A);
};

}  // namespace platform::vst3
