#pragma once

// What particular hosts need of the editor, found by the host application's name: the one
// table of host quirks.

#include <cstdint>

#include "core/ZString.h"

enum class ZHostQuirk : uint8_t {
  // The host takes keyboard input away from plug-in windows: keyboard input off.
  NoPluginKeyboardInput,
  // The host's context menu for parameters is not offered.
  NoHostParameterMenu,
};

// Whether the host of this application name (its product text) has the quirk; names match at
// the start or anywhere as the table says, ASCII case and Latin accents ignored.
bool HostHasQuirk(const ZString& hostName, ZHostQuirk quirk);
