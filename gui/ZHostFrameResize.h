#pragma once

// The fallback for hosts that do not follow an embedded editor's size: the host's windows
// around the editor are resized from the editor's parent outwards. Each one takes the editor's
// size plus one pixel and the borders gathered below it; the walk ends at a window without a
// parent, at a child of a multiple-document client (only the child is the editor's frame), once
// the gathered width border equals twice a dialog frame (the height border is not checked), or
// before a parent whose border around its child is too wide for a frame (more than 80 pixels:
// a host's own layout, not a frame).
//
// Threads: [main thread] the GUI thread.

#include <cstdint>

#include "platform/WindowServices.h"

class ZMessageLoopCounter;

// False when the editor has no native window; the walk holds the counter while it resizes.
bool ResizeHostFrames(platform::WindowServices& services, ZMessageLoopCounter& counter,
                      platform::WindowHandle editorWindow, int32_t width, int32_t height);
