#pragma once

// The font folders of the system as fontconfig's configuration names them: the system folders
// and the user's own ("~/.local/share/fonts", "~/.fonts"). The configuration is read afresh on
// every call (FONTCONFIG_FILE and the usual files), without scanning any font. Paths are UTF-8;
// empty when fontconfig has no configuration or cannot be loaded.

#include <string>
#include <vector>

namespace platform {

std::vector<std::string> GetSystemFontFolders();

}  // namespace platform
