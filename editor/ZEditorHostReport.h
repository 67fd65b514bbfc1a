#pragma once
// What the editor's own actions (random values, the A/B switch and copy, undo, redo) change in the public
// controls, told to the host as edits of its parameters: one gesture per changed control, as a
// drag of the control sends it, so that the host's automation, undo and "modified" mark see it.
//
// Threads: [main thread] everything.

#include <functional>

class ZAudioPlugin;

// Runs the action, then reports every macro control that it moved and that no edit has told the
// host of yet, and has the host mark its project modified when a control moved or when the
// action changes the state in any case (changesState: the A/B slots).
void ZRunReportedToHost(ZAudioPlugin& plugin, const std::function<void()>& action,
                        bool changesState = false);
