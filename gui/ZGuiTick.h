#pragma once

// The body of a GUI tick, one for every way a tick comes: the process GUI object's timer, the
// host's timer through an embedded editor and the modal loops. In order: the tick's own work
// (its listeners), the events other code posted since the last tick, the invalidations other
// threads queued, and each window's collected dirty region handed to the window system.
//
// Threads: [main thread] (the GUI thread).

#include <functional>
#include <vector>

class ZControl;

// windows names the windows to flush once the work and the events ran (they may close windows).
// A ZException ends the tick where it is: what was not done waits for the next tick (dirty
// regions stay collected).
void RunGuiTick(const std::function<void()>& work,
                const std::function<std::vector<ZControl*>()>& windows);
