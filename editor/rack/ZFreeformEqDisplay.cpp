#include "editor/rack/ZFreeformEqDisplay.h"

#include "modules/equalizer/ZFreeformEqualizer.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kFreeformGraphSize{480, 200};
constexpr int32_t kFreeformGainPeriod = 6;

// The curve's layer, whose point texts are the module's tooltips ("Frequency : ...").
class ZFreeformCurveGraph final : public ZEnvelopeGraph {
 public:
  explicit ZFreeformCurveGraph(const ZFreeformEqualizer& owner) : owner_(owner) {
    PointFormatter = &FormatPoint;
  }

 private:
  static void FormatPoint(ZString& out, ZEnvelopeGraph& layer, const ZControlPoint& point) {
    out = static_cast<ZFreeformCurveGraph&>(layer).owner_.PointTooltip(point.x, point.y);
  }

  const ZFreeformEqualizer& owner_;
};

}  // namespace

ZFreeformEqDisplay::ZFreeformEqDisplay(ZControl& slot, ZFreeformEqualizer& equalizer)
    : ZGraphDisplay(slot, "Matching", kFreeformGraphSize),
      equalizer_(equalizer),
      frequencyScale_(20, 20000) {
  // First, so that the spectrum lies under the curves.
  analysis_ = std::make_unique<ZEqAnalysisLayers>(*editor_, equalizer_.Analysis, 1.0);
  curve_ = std::make_unique<ZFreeformCurveGraph>(equalizer_);
  curve_->SetEnvelope(&equalizer_.Curve, false);
  curve_->Name = ZString("Curve");
  editor_->AddLayer(*curve_, true);
  editor_->AxisScaleX = &frequencyScale_;
  editor_->AxisScaleY = &gainScale_;
  FollowRange();
  analysis_->Layer().Follow();
}

ZFreeformEqDisplay::~ZFreeformEqDisplay() {
  // Each layer leaves the editor as it goes; the editor outlives the scales.
  curve_.reset();
  analysis_.reset();
  editor_->AxisScaleX = editor_->AxisScaleY = nullptr;
}

void ZFreeformEqDisplay::FollowRange() {
  const double range = equalizer_.Range.GetValue().Get();
  if (range == range_) return;
  range_ = range;
  gainScale_.BuildLinearTicks(-range, range, kFreeformGainPeriod, ZString("dB"));
  analysis_->Layer().SetRange(range);
  editor_->Invalidate();
}

void ZFreeformEqDisplay::Tick() {
  analysis_->Analyzer().Tick();
  FollowRange();
  if (analysis_->Layer().Follow()) editor_->Invalidate();
}
