#pragma once
// Framework texts into the host's fixed-width UTF-16 fields.

#include <string>

#include "core/ZString.h"
#include "platform/vst3/Vst3Base.h"

// Copies text into a String128: at most 127 units and a terminator.
inline void ZVST3CopyText(platform::vst3::String128 field, const ZString& text) {
  int32_t length = 0;
  while (length < 127 && text[length] != 0) ++length;
  for (int32_t i = 0; i < length; ++i) field[i] = text[i];
  field[length] = 0;
}

// The text's units as a standard string, for the platform's bus and parameter records.
inline std::u16string ZVST3Text16(const ZString& text) {
  std::u16string units;
  for (int32_t i = 0; text[i] != 0; ++i) units.push_back(text[i]);
  return units;
}
