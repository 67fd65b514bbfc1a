#include "modulation/ZEnvelopeLinkShape.h"

#include "io/ZXMLItem.h"
#include "values/ZValue.h"

std::unique_ptr<ZLinkShape> ZEnvelopeLinkShape::Create(const ZXMLItem& document) {
  // Loading reads a copy: the link keeps its element as stored.
  ZXMLItem copy(document.GetName());
  copy.Assign(document);
  ZEnvelope envelope;
  envelope.Store(ZStoreContext{0, &copy}, true);
  if (envelope.GetPointCount() < 2) return nullptr;
  auto shape = std::make_unique<ZEnvelopeLinkShape>();
  shape->curve_.Build(envelope, false, true);
  return shape;
}
