#pragma once
// ZProductStyle: the product's editor style, the textured style over the built-in "Neon"
// library of the product's resource block. Its library is its own, so the style settings (the
// configuration's main colours, the size) go straight into it.
//
// Threads: [main thread] everything.

#include "widgets/styles/ZTexturedStyle.h"

class ZProductStyle final : public ZTexturedStyle {
 public:
  // Throws ZException when the resource block holds no "zstyle" (the library has not started,
  // or the product was built without its skin).
  ZProductStyle();

  // The base style's settings (main colours, colour scheme, size), into the built-in library.
  void ApplySettings(const ZXMLItem& settings) override;
};
