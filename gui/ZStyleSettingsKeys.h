#pragma once
// The attribute keys of a style's settings ("StyleConfiguration" items, colour-scheme presets):
// shared by the style that reads them and the windows that write them.

#include <cstdint>

#include "core/ZString.h"
#include "io/ZXMLKey.h"

namespace ZStyleSettingsKeys {

inline const ZXMLKey kResize("Resize");
inline const ZXMLKey kColorScheme("ColorScheme");
inline const ZXMLKey kInvertColors("InvertColors");
inline const ZXMLKey kEnableUpperCase("EnableUpperCase");
inline const ZXMLKey kSetDefaultColors("SetDefaultColors");
inline const ZXMLKey kStyle("Style");

// "MainColor0" to "MainColor4".
inline ZXMLKey MainColor(int32_t i) {
  char key[] = "MainColor0";
  key[9] = static_cast<char>('0' + i);
  return ZXMLKey(ZString::FromCString(key));
}

}  // namespace ZStyleSettingsKeys
