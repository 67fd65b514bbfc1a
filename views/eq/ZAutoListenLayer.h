#pragma once
// ZAutoListenLayer: lets the user listen to one frequency region of an equaliser graph. A left
// press into the editor (with Shift, or plainly while the graph's auto-listen is on) starts the
// graph's audition band-pass at the frequency under the mouse, its width from the mouse's height
// (bottom narrow, top wide); moves retune it and the left release ends it. While it lasts the
// frequency and its note are the editor's tooltip. It draws nothing else.
//
// Threads: [GUI thread] everything; the audio side picks the audition up at its next rebuild.

#include <cstdint>

#include "views/graph/ZGraphLayer.h"

class ZEqualizerGraph;

class ZAutoListenLayer : public ZGraphLayer {
 public:
  explicit ZAutoListenLayer(ZEqualizerGraph* graph = nullptr) noexcept : Graph(graph) {}

  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  // 1 for the presses, moves and releases of an audition; 0 for every other event.
  int32_t OnEvent(ZGraphEditor& editor, ZInputEvent& event) override;

  ZEqualizerGraph* Graph;

 private:
  int32_t Audition(ZGraphEditor& editor, ZPoint point);
};
