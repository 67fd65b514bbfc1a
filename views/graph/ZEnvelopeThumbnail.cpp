#include "views/graph/ZEnvelopeThumbnail.h"

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZPen.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"

void DrawEnvelopeThumbnail(const ZEnvelope& envelope, ZDrawer& drawer, ZBlendMode mode) {
  const int32_t w = drawer.GetWidth(), h = drawer.GetHeight();
  if (w < 3 || h < 3) return;
  uint32_t color = 0;
  const ZPen pen{drawer.GetColor(color, 1), 1, mode};
  ZEnvelopeCurve curve;
  curve.Build(envelope, true, false);
  const int32_t n = w - 2;
  const double spanY = envelope.MaxY - envelope.MinY;
  for (int32_t k = 0; k < n; ++k) {
    const double x = envelope.MinX + k * (envelope.MaxX - envelope.MinX) / n;
    const double v = curve.Evaluate(x);
    const double row = spanY != 0.0 ? (h - 2) * (1.0 - (v - envelope.MinY) / spanY) : h - 2.0;
    drawer.LineToF(ZDoublePoint{k + 1.0, row}, pen);
  }
  drawer.EndLineChain();
}

std::unique_ptr<ZBitmap> MakeEnvelopeThumbnail(const ZEnvelope& envelope, ZSize size,
                                               ZControl& control) {
  auto bitmap = std::make_unique<ZBitmap>();
  bitmap->SetSize(size);
  const uint32_t color = control.GetColor(4);
  const uint32_t rgb = color & 0x00FFFFFFu;
  bitmap->Fill(rgb);
  const uint32_t outline = rgb | ((((color >> 24) + 1) / 8) << 24);
  bitmap->RectangleCopy(ZRect{0, 0, size.width - 1, size.height - 1}, outline);
  ZDrawerToZBitmap drawer(bitmap.get(), control.GetPaintStyle(), &control,
                          static_cast<uint8_t>(control.GetPaintState()));
  DrawEnvelopeThumbnail(envelope, drawer, ZBlendModes::Overlay);
  return bitmap;
}
