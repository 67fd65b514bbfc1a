#pragma once
// The skin at a glance: the standard controls painted with the built-in style at a zoom, every
// control type in every paint state, then contact sheets of the standard icons (both sets) and of the editor images (first frames).
// While a gallery lives, every style takes its standard icons and cursors from its outputs.

#include <vector>

#include "draw/ZBitmap.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "tools/lowdrift-artwork/ZArtworkOutputs.h"
#include "widgets/styles/ZTexturedStyle.h"

class ZArtworkGallery {
 public:
  // The outputs must outlive the gallery.
  ZArtworkGallery(const ZArtworkOutputs& art, double scale);
  ~ZArtworkGallery();
  ZArtworkGallery(const ZArtworkGallery&) = delete;
  ZArtworkGallery& operator=(const ZArtworkGallery&) = delete;

  // Paints the whole picture again.
  const ZBitmap& Paint();

 private:
  int32_t S(int32_t length) { return style_.ScaleX(length); }
  void Place(ZControl* control, int32_t x, int32_t y, int32_t w, int32_t h);
  int32_t AddControls(int32_t top);
  int32_t AddStateSamples(int32_t top);
  void Heading(ZDrawer& drawer, int32_t top, const char* text);
  void PaintIcons(ZDrawer& drawer, int32_t top);
  void PaintImages(ZDrawer& drawer, int32_t top);
  void PaintControl(ZDrawer& target, ZControl& control);

  const ZArtworkOutputs& art_;
  ZStdImageData images_;
  const ZStdImageData* previousImages_;
  ZTexturedStyle style_;
  ZControl window_;
  std::vector<ZControl*> controls_;   // owned by the window
  std::vector<ZBitmap> firstFrames_;  // of the editor images
  int32_t statesTop_ = 0;
  int32_t iconsTop_ = 0;
  int32_t imagesTop_ = 0;
  ZBitmap picture_;
};
