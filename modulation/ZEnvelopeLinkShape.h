#pragma once
// ZEnvelopeLinkShape: a link's shape curve, the envelope of its "Shape" element rendered over
// 0 .. 1 in both axes. Install makes it the creator that links use to build their curves.

#include <memory>

#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "plugin/parameters/ZParameterLink.h"

class ZEnvelopeLinkShape : public ZLinkShape {
 public:
  // The rendered envelope of document; null (the identity line) when it holds fewer than two
  // points. Throws what loading or rendering the envelope throws.
  static std::unique_ptr<ZLinkShape> Create(const ZXMLItem& document);
  static void Install() noexcept { ZLinkShape::Installed() = &Create; }

  double Evaluate(double u) override { return curve_.Evaluate(u); }

 private:
  ZEnvelopeCurve curve_;
};
