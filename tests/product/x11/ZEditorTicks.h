#pragma once
// The host's ticks of an open editor until a condition holds or the time is up, as the x11
// product tests wait on another program.

#include <poll.h>

#include <chrono>

#include "gui/ZEmbeddedEditor.h"

template <class Done>
bool TickEditorUntil(ZEmbeddedEditor& editor, std::chrono::steady_clock::duration longest,
                     Done done) {
  const auto end = std::chrono::steady_clock::now() + longest;
  while (!done() && std::chrono::steady_clock::now() < end) {
    editor.Tick();
    poll(nullptr, 0, 5);
  }
  return done();
}
