#include "editor/rack/ZModulatorShapeDisplay.h"

#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "modulation/ZSignalGenerator.h"
#include "views/shapes/ZSignalGeneratorEditor.h"

ZModulatorShapeDisplay::ZModulatorShapeDisplay(ZControl& slot, ZSignalGenerator& shape)
    : shape_(shape), othersListening_(shape.EventChanged.ListenerCount()) {
  editor_ = new ZSignalGeneratorEditor(&slot, ZString("SignalGeneratorEditor"), &shape);
  editor_->SetFlag(ZControlFlag::Visible, true);
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*editor_);
}

ZControl& ZModulatorShapeDisplay::View() const { return *editor_; }

bool ZModulatorShapeDisplay::IsAttached() const {
  return shape_.EventChanged.ListenerCount() > othersListening_;
}
