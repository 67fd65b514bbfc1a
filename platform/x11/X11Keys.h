#pragma once

// Key symbols of X11 as the toolkit's virtual-key codes and characters. Takes and gives plain
// numbers, so that code above it needs no X11 header.

#include <cstdint>

namespace platform::x11 {

// The virtual-key code of a key symbol; 0 for a symbol without one.
uint32_t VirtualKeyFromKeySym(uint32_t keySym) noexcept;
// The Unicode character a key symbol types; 0 for none (function and modifier keys).
uint32_t CharacterFromKeySym(uint32_t keySym) noexcept;
// A character as UTF-16: writes one or two units, returns their count.
int32_t ToUtf16(uint32_t character, char16_t units[2]) noexcept;

}  // namespace platform::x11
