#pragma once
// ZGuiRightClickSwap: the process-wide choice of what a right click on an editable value does.
// Clear (the default): Ctrl + right click resets the value and a plain right click opens the
// context menu; set: the other way round.
//
// Threads: [main thread] read and written.

#include <cstdint>

inline uint8_t ZGuiRightClickSwap = 0;
