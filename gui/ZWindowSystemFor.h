#pragma once

// Where a new top-level window finds its window system.
//
// Threads: [main thread]

class ZControl;
class ZWindowSystem;

// The window system a window opened from owner lives on: the GUI module's, else, for a window
// opened from an editor a host embeds, the one of the owner's window. Null when neither offers
// one.
ZWindowSystem* FindWindowSystemFor(const ZControl* owner) noexcept;
