#pragma once
// ZStdIcons: the numbers of the style's standard icons by name ("left" 0 ... "stepsequencer"
// 137), for descriptions, captions and markup. The table is the "stdicon" value's own.

#include <cstdint>

#include "core/ZString.h"

class ZStdIcons {
 public:
  static constexpr int32_t kCount = 138;

  // [GUI thread] The icon number, ignoring case and accents; -1 for any other text.
  static int32_t FindByName(const ZString& name);
};
