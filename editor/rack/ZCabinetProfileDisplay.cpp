#include "editor/rack/ZCabinetProfileDisplay.h"

#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kCabinetProfileGraphSize{480, 200};
constexpr int32_t kProfileLevelPeriod = 10;

}  // namespace

ZCabinetProfileDisplay::ZCabinetProfileDisplay(ZControl& slot, ZCabinet& cabinet)
    : ZGraphDisplay(slot, "Profile", kCabinetProfileGraphSize),
      view_(cabinet),
      frequencyScale_(20, 20000),
      levelScale_(-80.0, 0.0, kProfileLevelPeriod, ZString("dB")) {
  editor_->AddLayer(view_, true);
  editor_->AxisScaleX = &frequencyScale_;
  editor_->AxisScaleY = &levelScale_;
}

// The view leaves the editor, which the slot tears down later and which outlives the scales.
ZCabinetProfileDisplay::~ZCabinetProfileDisplay() {
  editor_->AxisScaleX = editor_->AxisScaleY = nullptr;
}

void ZCabinetProfileDisplay::Tick() { editor_->Invalidate(); }
