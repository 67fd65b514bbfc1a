#pragma once

// The system's own interface on its editor views: the editor's HTML help (page, stylesheet and
// pictures) written into a folder off screen, for tools that have no display.

#include "platform/vst3/Vst3Base.h"

namespace platform::vst3 {

class IEditorHelpExport : public FUnknown {
 public:
  // The help of the editor at scale times its size into folder (UTF-8, made when missing);
  // kResultFalse when it cannot be written, kInvalidArgument for a null folder or a scale that
  // is not positive.
  virtual tresult writeHelp(const char8* folder, double scale) = 0;
  static constexpr Uid iid = Uid::FromWords(0x4C444850, 0x454C5031, 0x7B3E19A4, 0xC2D06E51);
};

}  // namespace platform::vst3
