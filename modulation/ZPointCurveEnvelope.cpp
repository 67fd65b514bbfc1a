#include "modulation/ZPointCurveEnvelope.h"

#include <memory>

#include "values/ZValue.h"

void ZStoreCurveAsEnvelope(const ZStoreContext& context, ZPointCurve& curve) {
  if (context.IsStoring()) {
    ZEnvelope envelope;
    ZCopyCurveToEnvelope(curve, envelope);
    envelope.Store(context, false);
    return;
  }
  ZEnvelope loaded;
  loaded.MinX = curve.MinX();
  loaded.MaxX = curve.MaxX();
  loaded.MinY = curve.MinY();
  loaded.MaxY = curve.MaxY();
  loaded.Store(context, true);
  if (loaded.GetPointCount() >= 2) ZCopyEnvelopeToCurve(loaded, curve);
}

void ZCopyEnvelopeToCurve(const ZEnvelope& envelope, ZPointCurve& curve) {
  curve.RemoveAll();
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i) {
    const ZControlPoint& p = envelope.GetPoint(i);
    curve.Append({p.x, p.y, p.flags, p.smoothX1, p.smoothX2});
  }
  curve.SetRangeX(envelope.MinX, envelope.MaxX);
  curve.SetRangeY(envelope.MinY, envelope.MaxY);
  curve.BumpRevision();
}

void ZCopyCurveToEnvelope(const ZPointCurve& curve, ZEnvelope& envelope) {
  envelope.RemoveAllPoints();
  envelope.Reserve(curve.Count());
  for (int32_t i = 0; i < curve.Count(); ++i) {
    const ZCurvePoint& p = curve[i];
    auto point = std::make_unique<ZControlPoint>(p.x, p.y, 0.0);
    point->flags = p.flags;
    point->smoothX1 = p.smoothingX1;
    point->smoothX2 = p.smoothingX2;
    envelope.AppendPoint(std::move(point));
  }
  envelope.MinX = curve.MinX();
  envelope.MaxX = curve.MaxX();
  envelope.MinY = curve.MinY();
  envelope.MaxY = curve.MaxY();
  envelope.RefreshCachedPoints();
  envelope.BumpRevision();
}
