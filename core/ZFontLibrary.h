#pragma once
// The process-wide font library: FreeType, started with the first handle asked for while a
// reference is held (the first text drawn or measured) and shut down by the release of the last
// reference. Each library module holds one reference while it lives.

struct FT_LibraryRec_;

// Takes a reference. Throws ZException "Could not acquire lock." when the font list's lock
// cannot be taken.
void FontLibraryAddRef();
// Drops a reference; the last one runs the teardown (which empties the font cache) and shuts
// FreeType down.
void FontLibraryRelease();
// The font code above this library sets the teardown once, before it caches anything; it runs
// with the font list lock held.
void FontLibrarySetTeardown(void (*teardown)());
// The FreeType library while a reference is held, else null; the first call under a reference
// starts it. A FreeType that cannot start leaves the handle null and is not reported: text then
// draws nothing.
FT_LibraryRec_* FontLibraryHandle();
