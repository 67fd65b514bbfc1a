#pragma once
// Detector shapes are point curves; documents and editors hold them as envelopes. The copies
// move a shape between the forms, and the store keeps a curve in an element as an envelope.

#include "dsp/curves/ZEnvelope.h"
#include "dsp/dynamics/ZPointCurve.h"

struct ZStoreContext;

// Points, flags, smoothing and ranges; the curve's revision moves. Keeps the curve's storage
// when it is large enough.
void ZCopyEnvelopeToCurve(const ZEnvelope& envelope, ZPointCurve& curve);
// Points (straight segments), flags, smoothing and ranges; the envelope's revision moves.
void ZCopyCurveToEnvelope(const ZPointCurve& curve, ZEnvelope& envelope);
// The curve as an envelope into the context's item, or loaded from it aside (in the curve's
// ranges) and taken only when it holds at least two points.
void ZStoreCurveAsEnvelope(const ZStoreContext& context, ZPointCurve& curve);
