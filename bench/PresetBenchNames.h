#pragma once
// Numbered names for the preset databases the preset benchmarks build.

#include "core/ZString.h"

namespace detail {

inline ZString Numbered(const char* prefix, int n) {
  ZString text(ZString::FromCString(prefix));
  text.Append(ZString::FromInteger(n, 10, 0, u'0'));
  return text;
}

}  // namespace detail
