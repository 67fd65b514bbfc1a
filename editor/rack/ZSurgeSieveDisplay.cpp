#include "editor/rack/ZSurgeSieveDisplay.h"

#include "modules/surgesieve/ZSurgeSieve.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kSurgeSieveGraphSize{480, 200};
constexpr int32_t kResponseLevelPeriod = 10;

}  // namespace

ZSurgeSieveDisplay::ZSurgeSieveDisplay(ZControl& slot, ZSurgeSieve& sieve)
    : ZGraphDisplay(slot, "Response", kSurgeSieveGraphSize),
      layers_{ZResponseCurveLayer(sieve.ResponseGraphs[0]),
                ZResponseCurveLayer(sieve.ResponseGraphs[1])},
      frequencyScale_(20, 20000),
      levelScale_(-60.0, 20.0, kResponseLevelPeriod, ZString("dB")) {
  editor_->AddLayer(layers_[1], true);
  editor_->AddLayer(layers_[0], false);
  editor_->AxisScaleX = &frequencyScale_;
  editor_->AxisScaleY = &levelScale_;
}

// The layers leave the editor, which the slot tears down later and which outlives the scales.
ZSurgeSieveDisplay::~ZSurgeSieveDisplay() { editor_->AxisScaleX = editor_->AxisScaleY = nullptr; }

void ZSurgeSieveDisplay::Tick() { editor_->Invalidate(); }
