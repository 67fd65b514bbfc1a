#pragma once

// The words of GUI descriptions and configurations, compared as the editor compares them.

#include "core/ZString.h"

namespace detail {

// text equals word, case ignored.
inline bool IsEditorWord(const ZString& text, const char* word) {
  return ZString::CompareNoCase(text.Ref(), ZString::FromCString(word).Ref()) == 0;
}

}  // namespace detail
