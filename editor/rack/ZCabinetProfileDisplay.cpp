#include "editor/rack/ZCabinetProfileDisplay.h"

#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kCabinetProfileGraphSize{480, 200};

}  // namespace

ZCabinetProfileDisplay::ZCabinetProfileDisplay(ZControl& slot, ZCabinet& cabinet)
    : ZGraphDisplay(slot, "Profile", kCabinetProfileGraphSize), view_(cabinet) {
  editor_->AddLayer(view_, true);
}

// The view leaves the editor, which the slot tears down later.
ZCabinetProfileDisplay::~ZCabinetProfileDisplay() = default;

void ZCabinetProfileDisplay::Tick() { editor_->Invalidate(); }
