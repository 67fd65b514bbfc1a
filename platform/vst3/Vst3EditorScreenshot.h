#pragma once

// The system's own interface on its editor views: one frame of the editor drawn off screen and
// written as a PNG file, for tools that have no display.

#include "platform/vst3/Vst3Base.h"

namespace platform::vst3 {

class IEditorScreenshot : public FUnknown {
 public:
  // The editor at scale times its size into the PNG file at path (UTF-8); variant picks a face
  // variant (-1: the one the user chose). kResultFalse when it cannot be drawn or written or has
  // no such variant (nothing is left at path then), kInvalidArgument for a null path or a scale
  // that is not positive.
  virtual tresult writeScreenshot(const char8* path, double scale, int32 variant) = 0;
  static constexpr Uid iid = Uid::FromWords(0x4C445353, 0x43524E32, 0x9A2E61F0, 0x5D3B7C18);
};

}  // namespace platform::vst3
