#pragma once
// cairo's image backend as the reference surface of the drawing benchmarks: an ARGB32 image
// and a context on it, freed together.

#include <cairo.h>

class CairoImageTarget {
 public:
  CairoImageTarget(int width, int height)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        cr_(cairo_create(surface_)) {}
  ~CairoImageTarget() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  CairoImageTarget(const CairoImageTarget&) = delete;
  CairoImageTarget& operator=(const CairoImageTarget&) = delete;

  cairo_t* cr() const { return cr_; }
  void Flush() const { cairo_surface_flush(surface_); }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};
