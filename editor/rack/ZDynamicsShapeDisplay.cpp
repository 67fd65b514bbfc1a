#include "editor/rack/ZDynamicsShapeDisplay.h"

#include "io/ZXMLItem.h"
#include "modules/dynamics/ZDynamics.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kDynamicsShapeGraphSize{240, 240};
const char* const kDynamicsZoomKey = "Zoom";

void FormatDynamicsShapePoint(ZString& out, ZEnvelopeGraph&, const ZControlPoint& point) {
  out = ZDynamics::FormatCustomShapePoint(point.x, point.y);
}

}  // namespace

ZDynamicsShapeDisplay::ZDynamicsShapeDisplay(ZControl& slot, ZDynamics& dynamics)
    : ZGraphDisplay(slot, "Shape", kDynamicsShapeGraphSize), dynamics_(dynamics) {
  // The module keeps "Zoom" as it was loaded: read it through a scratch element.
  ZXMLItem kept;
  dynamics_.GraphViewRange.StoreSubItem(ZStoreContext{ZStoreContext::kStoring, &kept},
                                        ZString::FromCString(kDynamicsZoomKey));
  range_.Store(ZStoreContext{0, &kept}, ZString::FromCString(kDynamicsZoomKey));

  shape_.SetEnvelope(&dynamics_.CustomShape, false);
  shape_.PointFormatter = &FormatDynamicsShapePoint;
  editor_->AddLayer(shape_, true);
  editor_->LinkViewRange(range_);
  editor_->AxisScaleX = &inputScale_;
  editor_->AxisScaleY = &outputScale_;
  Tick();
}

ZDynamicsShapeDisplay::~ZDynamicsShapeDisplay() {
  ZXMLItem kept;
  range_.Store(ZStoreContext{ZStoreContext::kStoring, &kept}, ZString::FromCString(kDynamicsZoomKey));
  dynamics_.GraphViewRange.StoreSubItem(ZStoreContext{0, &kept}, ZString::FromCString(kDynamicsZoomKey));
  delete editor_;  // bound to range_, so it goes first
}

void ZDynamicsShapeDisplay::Tick() {
  const bool editable = dynamics_.EnabledCustomShape;
  if (shape_.HasFlags(ZGraphLayer::kInteractive) != editable) {
    shape_.Flags = static_cast<uint8_t>(editable ? shape_.Flags | ZGraphLayer::kInteractive
                                                 : shape_.Flags & ~ZGraphLayer::kInteractive);
  }
  // The computed curve changes with the parameters: repaint what the module left there.
  editor_->Invalidate();
}
