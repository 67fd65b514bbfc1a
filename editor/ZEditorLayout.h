#pragma once

// The arithmetic of the editor window's layout: the picture's reference size scaled to the
// window (by its width, or by its height in a window wider than the picture, so that the whole
// picture shows), each control's design rectangle scaled by the same factor, the remembered unscaled
// size, and interactive resizing locked to the picture's aspect ratio. Rounding is to the
// nearest integer, ties to even.

#include <cstdint>
#include <vector>

#include "draw/ZGeometry.h"

struct ZEditorPlacement {
  // Inclusive corners, in pixels of the reference picture.
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ZEditorLayoutInput {
  ZPoint client;            // the window's size
  double styleScale = 1.0;  // the scale of the window's style
  bool resizable = true;    // the plug-in follows the host's size
  ZPoint reference;         // the reference picture's size; (0, 0) without a picture
  double scaleX = 1.0, scaleY = 1.0;
  std::vector<ZEditorPlacement> placements;
};

struct ZEditorLayoutResult {
  ZPoint editorSize;       // the unscaled size the plug-in stores
  bool fixedSize = false;  // the window takes `size` as its fixed size
  ZPoint size;             // (d, e): the laid-out window size
  ZRect background;        // where the picture is drawn
  double childScale = 1.0;
  std::vector<ZRect> controls;  // each placement in window pixels (inclusive)
};

ZEditorLayoutResult ComputeEditorLayout(const ZEditorLayoutInput& input);
// A dragged size kept to the picture's aspect: a portrait picture keeps the height, any other
// the width. Unchanged without a picture.
ZPoint FitEditorSize(ZPoint reference, ZPoint proposed);
