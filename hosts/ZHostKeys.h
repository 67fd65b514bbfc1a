#pragma once

// The keys a VST2 or VST3 host hands to the editor, as the window system's key and character
// events. Both formats number their virtual keys alike (1 back, 2 tab, ...).
//
// Threads: [main thread]

#include <cstdint>

#include "platform/EmbeddedView.h"

// The virtual-key code of a host's virtual key, or 0 for one without a translation. Space (7)
// is a character, not a key: 0 too.
uint32_t TranslateHostVirtualKey(int32_t virtualKey) noexcept;

// One key down (down) or up into window: a character (with Shift applied from the window's
// modifiers, sent on key down only) and/or a key event. True when either was used.
bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, platform::EmbeddedView& window,
                       bool down);
